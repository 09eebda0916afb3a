// Underlined and double-struck report rows: the codes of each printer
// language around the row and its values, and the row's columns still
// under the head's separators on paper.
#include <gtest/gtest.h>

#include "report/wydruk.h"
#include "report_fixture.h"

namespace report_test {
namespace {

// One printer language with the underline and bold codes expected around rows and struck values.
// underline turns the variant's row underlining on.
struct CodesCase {
  const char* name;
  const char* language;
  bool underline;
  std::string underOn, underOff, boldOn, boldOff;
};

const std::string kEsc = "\x1b";

// The line of the report holding `text`, without its CR LF.
std::string lineWith(const std::string& report, const std::string& text) {
  // Returns the whole line around the first match. It is empty when there is no match, and runs to
  // the end of the report when no CR LF follows.
  const std::size_t at = report.find(text);
  if (at == std::string::npos) return {};
  std::size_t begin = report.rfind("\r\n", at);
  begin = begin == std::string::npos ? 0 : begin + 2;
  return report.substr(begin, report.find("\r\n", at) - begin);
}

// Removes every occurrence of each code. Empty codes are skipped because find("") matches at 0, so
// the erase loop would never end.
std::string without(std::string s, const std::vector<std::string>& codes) {
  for (const std::string& c : codes) {
    if (c.empty()) continue;
    for (std::size_t i; (i = s.find(c)) != std::string::npos;) s.erase(i, c.size());
  }
  return s;
}

// Byte offsets of each separator character in the line, for comparing column positions.
std::vector<std::size_t> separators(const std::string& line) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '\xB3') at.push_back(i);
  return at;
}

class RowCodes : public ReportFixture, public ::testing::WithParamInterface<CodesCase> {};

TEST_P(RowCodes, WrapTheRowAndTheStruckValues) {
  const CodesCase& k = GetParam();
  start("");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", std::string(12, 'X'), "Nazwa"}, {"T1", 2, 0, 0, "ILOSC", "99999", "Sztuk"}});
  writeData(3);
  VariantRow v;
  v.language = k.language;
  v.underline = k.underline ? 1 : 0;
  v.frame = 1;
  writeVariants({v});
  open("DANE");
  rt().workspace.current()->goTop();
  // Starts false; the extra-lines callback sets it true only for the row whose ILOSC is 2.
  rt().variables.setPublic("_DOUBLESTRIKE", storage::Value::logical(false));
  // The extra-lines callback marks the second row for double strike; it
  // prints nothing itself.
  report::WydrukRequest q;
  q.set = "T1";
  q.view = "V1";
  q.variant = 1;
  q.title = "Wiersze";
  q.mode = 0;
  q.extra = storage::Value::character("_DOUBLESTRIKE := (ILOSC == 2)");
  ASSERT_TRUE(report::WYDRUK(c(), rt(), q, true, false).delivered) << allFrames();
  const std::string text = stationFile("WYN.prn");

  const std::string plain = lineWith(text, "Pozycja 1 ");
  const std::string struck = lineWith(text, "Pozycja 2 ");
  ASSERT_FALSE(plain.empty()) << text;
  ASSERT_FALSE(struck.empty()) << text;
  const std::string under = k.underline ? k.underOn : "";
  const std::string underOff = k.underline ? k.underOff : "";
  // The underline codes, when used, wrap the whole row. NAZWA's 12-character value is followed by
  // one padding space and ILOSC's 5-character value by none.
  EXPECT_EQ(plain, under + "\xB3Pozycja 1    \xB3    1\xB3" + underOff);
  // Bold wraps only the 12 value characters, "Pozycja 2" plus three spaces, and leaves the padding
  // space outside.
  EXPECT_EQ(struck, under + "\xB3" + k.boldOn + "Pozycja 2   " + k.boldOff + " \xB3" + k.boldOn + "    2" + k.boldOff +
                        "\xB3" + underOff);
  // The flag is cleared after its row: no other value is struck.
  EXPECT_EQ(lineWith(text, "Pozycja 3 "), under + "\xB3Pozycja 3    \xB3    3\xB3" + underOff);
  std::size_t struckValues = 0;
  // Counts every bold-on code in the whole output: exactly two, both in the second row.
  for (std::size_t i = 0; (i = text.find(k.boldOn, i)) != std::string::npos; i += k.boldOn.size()) ++struckValues;
  EXPECT_EQ(struckValues, 2u);

  // On paper the columns stand under the head's separators.
  const std::string head = lineWith(text, "Nazwa");
  const std::vector<std::string> codes{k.underOn, k.underOff, k.boldOn, k.boldOff};
  // With all codes removed, the separators of both rows fall at the same offsets as in the head
  // line.
  EXPECT_EQ(separators(without(struck, codes)), separators(head));
  EXPECT_EQ(separators(without(plain, codes)), separators(head));
}

// Without underlining the underline codes are empty. IBM expects the same codes as ESC/P.
INSTANTIATE_TEST_SUITE_P(Languages, RowCodes,
                         ::testing::Values(CodesCase{"EscP", "ESC/P", false, "", "", kEsc + "G", kEsc + "H"},
                                           CodesCase{"EscPUnderlined", "ESC/P", true, kEsc + "-\x01",
                                                     kEsc + "-" + std::string(1, '\0'), kEsc + "G", kEsc + "H"},
                                           CodesCase{"IbmUnderlined", "IBM", true, kEsc + "-\x01",
                                                     kEsc + "-" + std::string(1, '\0'), kEsc + "G", kEsc + "H"},
                                           CodesCase{"HppclUnderlined", "HPPCL", true, kEsc + "&d0D", kEsc + "&d@",
                                                     kEsc + "(s3B", kEsc + "(s0B"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report_test
