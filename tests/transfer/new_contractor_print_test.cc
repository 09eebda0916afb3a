// The demo installation's new contractors: the contractor update adds them
// to FIR, and their print goes to the file of the station's variant 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "../console/headless_console.h"
#include "console/error_handler.h"
#include "demo_fixture.h"
#include "report/report_functions.h"
#include "storage/codepage.h"
#include "transfer/contractors/contractor_update.h"
#include "transfer/startup.h"

namespace demo_test {
namespace {

using storage::Value;
using namespace storage::literals;

TEST(NewContractorPrint, TheDemosNewContractorsPrintToTheVariantsFile) {
  DemoWork demo;
  for (const auto& e : std::filesystem::directory_iterator(demo.layout().source))
    demo.copy(e.path().filename().string());
  demo.enterProgram();
  // T to the review question, Esc leaves the browser; WYDRUK from the print
  // menu that follows, then KONIEC when the menu comes back.
  testing_support::HeadlessConsole hc("T{Esc}{Enter}K");
  storage::Runtime rt{storage::DriveMap{}};
  console::ErrorSystem es(hc.console, rt);
  console::ERRORSYS(es);
  report::registerReportFunctions(hc.console, rt);
  transfer::setConventions(rt);
  transfer::createPublics(rt);
  loadConfiguration(rt, demo.layout());
  rt.variables.setPublic("_SC", Value::character(demo.layout().ledger + "#01/"));

  ASSERT_TRUE(transfer::contractors::updateContractors(hc.console, rt, storage::Date::fromYmd(2026, 5, 1),
                                                       storage::Date::fromYmd(2026, 5, 31)));
  rt.workspace.select(0);
  ASSERT_EQ(rt.workspace.use(demo.layout().work + "FIR", storage::OpenOptions{true, false}, "FIR"),
            storage::OpenStatus::Ok);
  storage::WorkArea& fir = *rt.workspace.current();
  ASSERT_EQ(fir.lastRec(), 3u);
  std::vector<std::string> added;
  for (fir.goTop(); !fir.eof(); fir.skip(1)) added.push_back(trimmed(fir.get("NR_KON")) + "  ");
  rt.workspace.closeAll();

  const std::string printed = testing_support::readFile(demo.layout().station + "NOWI.prn");
  EXPECT_NE(printed.find("Wydruk danych o nowych kontrahentach "_cp.view()), std::string::npos) << hc.framesFile();
  for (const std::string& number : added) EXPECT_NE(printed.find(number), std::string::npos) << number;
  // Frame 1 of the variant: box lines; the operator closes the list.
  EXPECT_NE(printed.find("<COM>"), std::string::npos);
  EXPECT_NE(hc.framesFile().find("WYDRUK  DRUKARKA  EXPORT DBF  KONIEC"), std::string::npos);
}

}  // namespace
}  // namespace demo_test
