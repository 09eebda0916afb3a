// The bottom-row menu of WYDRUK by mode, with and without the option
// callback ("OPCJA"), and mode 4: a PDF export whatever the variant says.
#include <gtest/gtest.h>

#include <filesystem>

#include "golden_report.h"
#include "pdf_peers.h"
#include "report/print_settings.h"
#include "report/wydruk.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using namespace storage::literals;

// Sets up one two-column set T1, three data rows and one print variant, with DANE open on its
// first record.
class ReportMenu : public ReportFixture {
 protected:
  // keys is the console's key script; the WYDRUK menu reads its choices from it.
  void install(const std::string& keys, const VariantRow& v = VariantRow{}) {
    start(keys);
    writeEdit(
        {{"T1", 1, 0, 0, "NAZWA", std::string(12, 'X'), "Nazwa"}, {"T1", 2, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"}});
    writeData(3);
    writeVariants({v});
    open("DANE");
    rt().workspace.current()->goTop();
    // Counts the runs of the option callback: the text set by request() adds 1 to it on each run.
    rt().variables.setPublic("_OPCJE", storage::Value::number(0));
  }
  // The mode chooses the menu. The option callback is set only when asked for, so without it no
  // OPCJA item is expected.
  report::WydrukRequest request(int mode, bool option) {
    report::WydrukRequest q;
    q.set = "T1";
    q.view = "V1";
    q.variant = 1;
    // The Polish letters of this title are looked for in the exported PDF's text below.
    q.title = "Zestawienie: zażółć gęślą jaźń"_cp;
    q.mode = mode;
    if (option) q.option = storage::Value::character("_OPCJE := _OPCJE + 1");
    return q;
  }
};

// One menu mode, with or without the option callback, and the start of the bottom-row text
// expected for it.
struct MenuCase {
  const char* name;
  int mode;
  bool option;
  const char* items;
};

class MenuItems : public ReportMenu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuItems, FollowTheModeAndTheOption) {
  const MenuCase& k = GetParam();
  // The single key K ends the menu at once, so nothing is printed and continueLoop stays false.
  install("K");
  const auto r = report::WYDRUK(c(), rt(), request(k.mode, k.option), true, false);
  EXPECT_FALSE(r.continueLoop);
  const auto frames = hc_->frames();
  ASSERT_FALSE(frames.empty());
  // Only the prefix as long as the expected items is compared, on row 24 of the first frame shown.
  EXPECT_EQ(testing_support::HeadlessConsole::row(frames.front(), 24).substr(0, std::string(k.items).size()), k.items);
  EXPECT_FALSE(stationHas("WYN.prn"));
}

// In mode 4 the items are EXPORT PDF and KONIEC only, so OPCJA does not appear even when the
// callback is given.
INSTANTIATE_TEST_SUITE_P(Modes, MenuItems,
                         ::testing::Values(MenuCase{"Once", 1, false, "WYDRUK  DRUKARKA  KONIEC"},
                                           MenuCase{"OnceWithOption", 1, true, "WYDRUK  DRUKARKA  OPCJA  KONIEC"},
                                           MenuCase{"Repeated", 2, false, "WYDRUK  DRUKARKA  EXPORT DBF  KONIEC"},
                                           MenuCase{"RepeatedWithOption", 2, true,
                                                    "WYDRUK  DRUKARKA  OPCJA  EXPORT DBF  KONIEC"},
                                           MenuCase{"Pdf", 4, false, "EXPORT PDF  KONIEC"},
                                           MenuCase{"PdfWithOption", 4, true, "EXPORT PDF  KONIEC"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportMenu, OptionRunsItsCallbackAndTheMenuComesBack) {
  // O twice and then K: the callback runs twice and the menu returns after each run, so _OPCJE
  // ends at 2 without any print.
  install("OOK");
  const auto r = report::WYDRUK(c(), rt(), request(1, true), true, false);
  EXPECT_FALSE(r.continueLoop);
  EXPECT_EQ(rt().variables.find("_OPCJE")->num(), 2);
  EXPECT_FALSE(stationHas("WYN.prn"));
}

TEST_F(ReportMenu, OptionThenPrint) {
  // One run of the option and then Enter, which prints, so the counter is 1 and the report reaches
  // WYN.prn.
  install("O{Enter}");
  const auto r = report::WYDRUK(c(), rt(), request(1, true), true, false);
  EXPECT_TRUE(r.delivered);
  EXPECT_EQ(rt().variables.find("_OPCJE")->num(), 1);
  EXPECT_NE(stationFile("WYN.prn").find("Pozycja 3 "), std::string::npos);
}

TEST_F(ReportMenu, ModeFourExportsAPdfWhateverTheVariantSays) {
  // An HPPCL variant with box frames, extra codes and no conversion,
  // printing to a file.
  VariantRow v;
  // Every setting of this variant differs from what the PDF export uses, so the assertions below
  // show that they were ignored.
  v.language = "HPPCL";
  v.frame = 1;
  v.codes = "27,69";
  v.port = "WYN";
  install("{Enter}{Enter}{Enter}", v);
  // The export writes into ST/PDF, so the directory is created first.
  std::filesystem::create_directories(path("ST/PDF"));
  const auto r = report::WYDRUK(c(), rt(), request(4, false), true, false);
  EXPECT_TRUE(r.delivered) << allFrames();
  // The caller repeats the menu in mode 4.
  EXPECT_TRUE(r.continueLoop);
  // The variant's port WYN is not written to: the only output is the PDF.
  EXPECT_FALSE(stationHas("WYN.prn"));
  const std::string pdf = path("ST/PDF/D_20240517_090500.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << allFrames();
  EXPECT_EQ(pdfPages(pdf), 1);
  const auto lines = pdfLines(pdf);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  // Converted to Windows-1250 on the way: the letters come out right.
  EXPECT_NE(all.find("Zestawienie: zażółć gęślą jaźń"), std::string::npos) << all;
  // Row 3's amount is 3 × 10.25 = 30.75, written with a decimal comma.
  EXPECT_TRUE(hasTextLine(lines, "Pozycja 3", "30,75")) << all;
  // Frame 0 and ESC/P: dashes and no HPPCL code left as text.
  EXPECT_NE(all.find("====="), std::string::npos) << all;
  // The HPPCL page codes would leave these sequences in the text, and they must be absent.
  EXPECT_EQ(all.find("&l"), std::string::npos) << all;
  EXPECT_EQ(all.find("(s"), std::string::npos) << all;
  // The variant itself is as it was.
  const auto stored = report::readPrintVariant(c(), rt(), 1);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->port, "WYN");
  EXPECT_EQ(stored->language, "HPPCL");
  EXPECT_EQ(stored->frame, 1);
}

}  // namespace
}  // namespace report_test
