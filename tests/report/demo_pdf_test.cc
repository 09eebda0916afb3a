// A report printed from the demo installation to a "PDF" destination: the
// contractor dictionary in the demo's column set FIR, through dbtool
// report with a print variant whose destination the operator set to "PDF".
// The file is read back by poppler's tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../console/headless_console.h"
#include "golden_report.h"
#include "pdf_peers.h"
#include "report/destination_check.h"
#include "report/print_settings.h"
#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace report_test {
namespace {

namespace fs = std::filesystem;
using testing_support::shellQuoted;

struct Contractor {
  std::string number, name;  // UTF-8
};

// The dictionary as our table reader gives it, in record order.
std::vector<Contractor> contractors(const std::string& table) {
  storage::Runtime rt{storage::DriveMap{}};
  std::vector<Contractor> out;
  EXPECT_EQ(rt.workspace.use(table, storage::OpenOptions{false, true}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *rt.workspace.current();
  auto text = [&](const char* field) {
    std::string s = a.get(field).text();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return storage::cp852::toUtf8(s);
  };
  for (a.goTop(); !a.eof(); a.skip(1)) out.push_back({text("NR_KON"), text("NAZWA_KON")});
  rt.workspace.closeAll();
  return out;
}

class DemoPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("POBRANIE_NOW", "2024-03-15T10:15", 1);
    std::string out;
    ASSERT_EQ(testing_support::runCommand(
                  shellQuoted(DEMO_INSTALL_PATH) + " " + shellQuoted(demo_) + " --date 2024-03-15 2>&1", &out),
              0)
        << out;
  }
  void TearDown() override { unsetenv("POBRANIE_NOW"); }

  // Variant 2 of the station's PARADRUK, added with the defaults and sent
  // to "PDF" as the settings dialog would (PLIK sets what goes with it), in
  // landscape: the list is wider than a portrait page at 20 characters an
  // inch.
  void sendVariantToPdf(int number) {
    testing_support::HeadlessConsole hc("");
    storage::Runtime rt{storage::DriveMap{}};
    rt.variables.setPublic("_SC", storage::Value::character(station_ + "/"));
    auto v = report::readPrintVariant(hc.console, rt, number);
    ASSERT_TRUE(v.has_value()) << hc.framesFile();
    v->port = "PDF";
    v->orientation = 'E';
    ASSERT_TRUE(report::PLIK(hc.console, rt, *v));
    ASSERT_TRUE(report::savePrintVariant(hc.console, rt, *v));
    rt.workspace.closeAll();
  }

  testing_support::TempDir root_;
  const std::string demo_ = root_.file("demo");
  const std::string station_ = demo_ + "/LEDGO/#01";
};

TEST_F(DemoPdf, TheContractorListOpensAsAPdfWithItsPolishLetters) {
  sendVariantToPdf(2);
  fs::create_directories(station_ + "/PDF");
  // The default file name, then the notice of where the file goes.
  testing_support::writeFile(root_.file("keys"), "{Enter}{Enter}");
  const auto run = testing_support::runProgram(
      "cd " + shellQuoted(demo_ + "/PROGRAM") + " && " + shellQuoted(DBTOOL_PATH),
      "--keys " + shellQuoted(root_.file("keys")) + " --frames " + shellQuoted(root_.file("frames")) +
          " report ../LEDGO/FIRMY/FIRMY --set FIR --view V1 --variant 2 --title " +
          shellQuoted("Słownik kontrahentów") + " --station " + shellQuoted("..\\LEDGO\\#01"),
      root_.path());
  const std::string frames = testing_support::readFile(root_.file("frames"));
  ASSERT_EQ(run.status, 0) << run.err << frames;
  EXPECT_NE(frames.find("Dokument będzie zapisany w pliku ..\\LEDGO\\#01\\PDF\\D_20240315_101500.pdf"),
            std::string::npos)
      << frames;

  const std::string pdf = station_ + "/PDF/D_20240315_101500.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << frames;
  EXPECT_EQ(testing_support::readFile(pdf).substr(0, 5), "%PDF-");
  // The raw report and the rewritten one are gone once the file is made.
  EXPECT_FALSE(fs::exists(station_ + "/PLIK.TXT"));
  EXPECT_FALSE(fs::exists(station_ + "/PFILE_X"));

  // One landscape A4 page for the nine contractors, fonts embedded.
  EXPECT_EQ(pdfPages(pdf), 1);
  EXPECT_EQ(pdfPageSize(pdf).substr(0, 16), "841.89 x 595.276");
  const auto fonts = pdfFonts(pdf);
  ASSERT_FALSE(fonts.empty());
  for (const auto& f : fonts) EXPECT_TRUE(f.embedded) << f.name;

  // Every contractor on a line of its own: number, then name, letters intact.
  const auto lines = pdfLines(pdf);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  const auto list = contractors(demo_ + "/LEDGO/FIRMY/FIRMY.DBF");
  ASSERT_GE(list.size(), 9u);
  for (const Contractor& k : list) EXPECT_TRUE(hasTextLine(lines, k.number, k.name)) << k.name << "\n" << all;
  EXPECT_TRUE(hasTextLine(lines, "Mleczarnia Łowicz S.A.", "Łowicz")) << all;
  EXPECT_TRUE(hasTextLine(lines, "Zakład Ubezpieczeń Społecznych", "Kraków")) << all;
  EXPECT_NE(all.find("Słownik kontrahentów"), std::string::npos) << all;
  EXPECT_NE(all.find("Nazwa kontrahenta"), std::string::npos) << all;
  EXPECT_NE(all.find("- koniec -"), std::string::npos) << all;
  // The whole width is on the page: the last column and the operator's
  // closing line.
  EXPECT_TRUE(hasTextLine(lines, "Przedsiębiorstwo Handlowe SEZAM", "PKO BP S.A. O/Kraków")) << all;
  EXPECT_NE(all.find("---<COM>---"), std::string::npos) << all;
}

}  // namespace
}  // namespace report_test
