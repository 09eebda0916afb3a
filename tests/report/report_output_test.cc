// WYDRUK printing to a file destination: golden raw reports (frames 0 and 1,
// totals carried across a page break), the "(cd.)" title, callbacks, the
// page setup strings and the messages of a report that cannot print.
#include <gtest/gtest.h>

#include "report/printer_codes.h"
#include "report/wydruk.h"
#include "report_fixture.h"
#include "storage/expr/evaluator.h"

namespace report_test {
namespace {

using namespace storage::literals;

// Builds set T1 with four columns, one of them numbered 0, plus a one-column set T2, and opens
// DANE on its first record.
class ReportOutput : public ReportFixture {
 protected:
  // frame and length go into the single variant, and port WYN sends the delivered report to the
  // station file WYN.prn.
  void install(int frame, int rows, int length, const std::string& keys = "") {
    start(keys);
    writeEdit({{"T1", 1, 0, 0, "NAZWA", std::string(20, 'X'), "Nazwa;pozycji"},
               {"T1", 2, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"},
               {"T1", 3, 0, 0, "ILOSC", "99999", "Ilo\x98\x86;sztuk"},
               {"T1", 0, 0, 0, "DATA", "", "Data"},
               {"T2", 1, 0, 0, "NAZWA", "XXXX", "N"}});
    writeData(rows);
    VariantRow v;
    v.frame = frame;
    v.length = length;
    v.port = "WYN";
    writeVariants({v});
    open("DANE");
    rt().workspace.current()->goTop();
  }

  // Prints through the function table, as a report definition would.
  void print(const std::string& extraArgs = "") {
    // Arguments after the title are positional. In the calls below, 5, 6 and 7 are the header,
    // footer and extra-lines blocks, 11 is always 0, and an optional twelfth lists the columns
    // whose totals are carried over page breaks.
    storage::expr::evaluate(rt(), "WYDRUK('T1', 'V1', 1, 'Zestawienie pozycji', " + extraArgs + ")");
  }
};

// Expected reports live in the source tree under report/golden, named by the test case.
std::string golden(const std::string& name) {
  return testing_support::readFile(std::string(TEST_SOURCE_DIR) + "/report/golden/" + name);
}

struct GoldenCase {
  const char* name;
  int frame;
};

class GoldenReport : public ReportOutput, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenReport, MatchesByteForByte) {
  // Fourteen rows on pages of 16 lines force a page break, so carried totals appear.
  install(GetParam().frame, 14, 16);
  print(",,,,,, 0, {'KWOTA', 'ILOSC'}");
  ASSERT_TRUE(stationHas("WYN.prn")) << allFrames();
  const std::string out = stationFile("WYN.prn");
  // With REPORT_GOLDEN_WRITE set, this run's output replaces the golden file before the
  // comparison, so the comparison then passes by construction.
  if (std::getenv("REPORT_GOLDEN_WRITE"))
    testing_support::writeFile(std::string(TEST_SOURCE_DIR) + "/report/golden/" + GetParam().name, out);
  EXPECT_EQ(out, golden(GetParam().name));
  // Totals were carried: the first page ends with them, the second starts with them.
  EXPECT_NE(out.find("Do przeniesienia"), std::string::npos);
  EXPECT_NE(out.find("Z przeniesienia"), std::string::npos);
  EXPECT_NE(out.find("- koniec -"), std::string::npos);
  // The raw report stays in the station directory until the next one.
  EXPECT_EQ(stationFile("PLIK.TXT"), out);
}

// Test names come from the frame number: Frame0 and Frame1.
INSTANTIATE_TEST_SUITE_P(Frames, GoldenReport,
                         ::testing::Values(GoldenCase{"frame0.prn", 0}, GoldenCase{"frame1.prn", 1}),
                         [](const auto& info) { return std::string("Frame") + std::to_string(info.param.frame); });

TEST_F(ReportOutput, CarriedTotalsAreTheSumsOfThePrintedRows) {
  // Only KWOTA is totalled here, so the carried line holds a single sum.
  install(0, 14, 16);
  print(",,,,,, 0, {'KWOTA'}");
  const std::string out = stationFile("WYN.prn");
  // Rows on the first page: 1..n; the carried sum is 10.25 * n(n+1)/2.
  int lastOnFirstPage = 0;
  const std::size_t carry = out.find("Do przeniesienia");
  ASSERT_NE(carry, std::string::npos);
  // The trailing space in "Pozycja i " keeps row 1 from matching rows 10 to 14. The last row found
  // before the carried line is the last one on the first page.
  for (int i = 1; i <= 14; ++i)
    if (out.find("Pozycja " + std::to_string(i) + " ") < carry) lastOnFirstPage = i;
  ASSERT_GT(lastOnFirstPage, 0);
  char expected[32];
  // Example: if five rows fit on the first page, 10.25 × 5 × 6 / 2 = 153.75, which is printed as
  // 153,75.
  const double sum = 10.25 * lastOnFirstPage * (lastOnFirstPage + 1) / 2;
  std::snprintf(expected, sizeof expected, "%.2f", sum);
  std::string text(expected);
  // The report prints amounts with a decimal comma, so the point from %.2f is swapped for one.
  text.replace(text.find('.'), 1, ",");
  // Only the carried line itself, up to its CR LF, is searched for the sum.
  const std::string carriedLine = out.substr(carry, out.find("\r\n", carry) - carry);
  EXPECT_NE(carriedLine.find(text), std::string::npos) << carriedLine << " expected " << text;
}

TEST_F(ReportOutput, StartingOnALaterRowPrefixesTheTitle) {
  install(0, 5, 50);
  // Starting on record 3 of 5 skips rows 1 and 2 and puts "(cd.)" before the title.
  rt().workspace.current()->goTo(3);
  print(",,,,,, 0");
  const std::string out = stationFile("WYN.prn");
  EXPECT_NE(out.find("(cd.)    Zestawienie pozycji"), std::string::npos);
  EXPECT_EQ(out.find("Pozycja 2 "), std::string::npos);
  EXPECT_NE(out.find("Pozycja 3 "), std::string::npos);
  // The caller's record is where it was.
  EXPECT_EQ(rt().workspace.current()->recno(), 3u);
}

TEST_F(ReportOutput, HeaderAndFooterCallbacksPrintInsteadOfTitleAndEnd) {
  install(0, 3, 50);
  // The header and footer blocks replace the title and the "- koniec -" line. The footer prints
  // RMARG, which comes to 41 for this column set and variant.
  print(
      "{|| DEVPOS(PROW()+1, 0), DEVOUT('NAGLOWEK WLASNY')}, {|| DEVPOS(PROW()+1, 0), DEVOUT('STOPKA ' + "
      "LTRIM(STR(RMARG)))},,,,, 0");
  const std::string out = stationFile("WYN.prn");
  EXPECT_NE(out.find("NAGLOWEK WLASNY"), std::string::npos);
  EXPECT_EQ(out.find("Zestawienie pozycji"), std::string::npos);
  EXPECT_NE(out.find("STOPKA 41"), std::string::npos);
  EXPECT_EQ(out.find("- koniec -"), std::string::npos);
}

TEST_F(ReportOutput, ExtraLinesFollowEveryRow) {
  install(0, 2, 50);
  // The extra-lines block writes an indented "opis" line with the row's trimmed name.
  print(",, {|| DEVPOS(PROW()+1, 2), DEVOUT('opis ' + TRIM(NAZWA))},,,, 0");
  const std::string out = stationFile("WYN.prn");
  // " Pozycja 1 " with its trailing space matches the row's own NAZWA column, not the trimmed
  // "opis" text.
  EXPECT_LT(out.find("opis Pozycja 1"), out.find(" Pozycja 1 "));
  EXPECT_LT(out.find("opis Pozycja 2"), out.find(" Pozycja 2 "));
}

TEST_F(ReportOutput, AnEmptyTableSaysThereIsNothingToPrint) {
  // Zero rows: the Enter key dismisses the message, and nothing is delivered.
  install(0, 0, 50, "{Enter}");
  print(",,,,,, 0");
  EXPECT_NE(lastFrame().find("Brak danych do wydruku !"), std::string::npos);
  EXPECT_FALSE(stationHas("WYN.prn"));
}

TEST_F(ReportOutput, AMissingColumnSetIsAnInternalError) {
  install(0, 2, 50, "{Enter}");
  // NIEMA is not a set in EDIT, so WYDRUK reports an internal error instead of printing.
  storage::expr::evaluate(rt(), "WYDRUK('NIEMA', 'V1', 1, 'X',,,,,,, 0)");
  EXPECT_NE(lastFrame().find("Błąd wewnętrzny - brak BAZY w kartotece EDIT"), std::string::npos);
}

TEST_F(ReportOutput, OperatorsLayoutGivesTheColumnsOfVL) {
  install(0, 2, 50);
  // The template of the temporary column set.
  writeEdit({}, "EDIT_WZ");
  // APOLAVR names the view V1 and then the columns in the order the operator chose: ILOSC before
  // NAZWA.
  auto layout = std::make_shared<storage::Array>();
  layout->push_back(storage::Value::character("V1"));
  layout->push_back(storage::Value::character("ILOSC"));
  layout->push_back(storage::Value::character("NAZWA"));
  rt().variables.setPublic("APOLAVR", storage::Value::array(layout));
  rt().workspace.select("DANE");
  rt().workspace.current()->goTop();
  storage::expr::evaluate(rt(), "WYDRUK('T1', 'VL', 1, 'Lista',,,,,,, 0)");
  const std::string out = stationFile("WYN.prn");
  // The VL layout adds an "Lp." head and a right-aligned row number, and its columns follow the
  // array's order.
  const std::size_t head = out.find("Lp.");
  ASSERT_NE(head, std::string::npos) << out;
  EXPECT_LT(head, out.find("Ilo\x98\x86"));
  EXPECT_LT(out.find("Ilo\x98\x86"), out.find("Nazwa"));
  EXPECT_NE(out.find("   1 "), std::string::npos);
  // The temporary column set built for VL is gone once the print ends.
  EXPECT_FALSE(stationHas("EDIT_R.DBF"));
}

TEST_F(ReportOutput, MenuEndWithoutPrinting) {
  // Mode 2 with the key K: the menu with EXPORT DBF is shown, and KONIEC leaves without printing.
  start("K");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", "XXXX", "N"}});
  writeData(2);
  writeVariants({VariantRow{}});
  open("DANE");
  report::WydrukRequest q;
  q.set = "T1";
  q.view = "V1";
  q.variant = 1;
  q.mode = 2;
  const auto r = report::WYDRUK(c(), rt(), q, true, false);
  EXPECT_FALSE(r.continueLoop);
  EXPECT_FALSE(stationHas("WYN.prn"));
  EXPECT_NE(allFrames().find("WYDRUK  DRUKARKA  EXPORT DBF  KONIEC"), std::string::npos);
}

// One print variant's language, density, left margin, reset flag and orientation, with the page
// setup bytes expected for them.
struct SetupCase {
  const char* name;
  std::string language;
  int density, margin;
  bool reset;
  char orientation;
  std::string expected;
};

class PageSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(PageSetup, ByPrinterLanguage) {
  const SetupCase& k = GetParam();
  report::PrintVariant v;
  v.language = k.language;
  v.density = k.density;
  v.leftMargin = k.margin;
  v.reset = k.reset;
  v.orientation = k.orientation;
  // The expected strings show the group before '/' ending the page setup as bytes 27 and 48, and
  // the group after it coming back as the end codes.
  v.codes = "27,48/27,50";
  EXPECT_EQ(report::pageSetup(v), k.expected);
  EXPECT_EQ(report::endCodes(v), "\x1b\x32");
}

// The explicit lengths keep embedded zero bytes such as the margin in "\x1bl\x00". The HPPCL
// literal is split so that "E" is not read as more hex digits of "\x1b".
INSTANTIATE_TEST_SUITE_P(
    Languages, PageSetup,
    ::testing::Values(SetupCase{"EscP", "ESC/P", 4, 3, true, ' ', std::string("\x1b@\x1bl\x03\x0f\x1bM\x1b\x30", 10)},
                      SetupCase{"EscPDensity1", "ESC/P", 1, 0, false, ' ',
                                std::string("\x1bl\x00\x12\x1bP\x1b\x30", 8)},
                      SetupCase{"Ibm", "IBM", 3, 2, true, ' ', std::string("\x1bX\x02\xff\x12\x0f\x1b\x30", 8)},
                      SetupCase{"Hppcl", "HPPCL", 2, 5, true, 'E',
                                "\x1b"
                                "E\x1b&l1O\x1b&a05L\x1b(s12H\x1b(s4102T\x1b\x30"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report_test
