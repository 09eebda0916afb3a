// The cash step of the pobranie program run headless on the demo
// installation: a register whose tables are missing is reported and the
// next one still offered; a register that stops ends the cash step.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo_fixture.h"
#include "posting_fixture.h"
#include "run_fixture.h"
#include "support/temp_dir.h"

namespace {

using run_test::count;
using run_test::runPobranie;

std::string installDemo(const testing_support::TempDir& dir) {
  std::string out;
  EXPECT_EQ(testing_support::runCommand(
                std::string(DEMO_INSTALL_PATH) + " " + dir.file("demo") + " --date 2026-05-14 2>&1", &out),
            0)
      << out;
  return dir.file("demo") + "/";
}

// The demo offers six warehouse and four sales kinds between purchases and
// cash, then three bank statements and the nettings: all answered N here.
const std::string kWarehouseAndSalesNo = "NNNNNNNNNN";
const std::string kPaymentsNo = "NNNN";

std::vector<std::string> journals(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& r : demo_test::readRows(root + "LEDGO/DOK_05.DBF")) out.push_back(r["SYM_DOK"].text());
  return out;
}

TEST(CashRun, ARegisterWithMissingTablesIsSkippedAndTheNextOffered) {
  testing_support::TempDir dir;
  const std::string root = installDemo(dir);
  std::filesystem::remove(root + "FAKTURO/KW01_P.DBF");
  // Period; the copy's notice; contractors; purchases no; cash yes:
  // register 01 yes (its notice), register 02 yes (a key for the pause);
  // the run report not printed; the closing message.
  auto r = runPobranie(root + "PROGRAM",
                       "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}NNN" + kWarehouseAndSalesNo + "TT{Enter}Tx" +
                           kPaymentsNo + "{Enter}{Enter}",
                       "2026-05-14", "DEMO");
  EXPECT_EQ(r.status, 0) << r.output << r.lastFrame();
  EXPECT_NE(r.frames.find("Brak zbiorów dot.RAPORTÓW KASOWYCH - KASA Nr 01 !"), std::string::npos) << r.frames;
  EXPECT_NE(r.frames.find("W podanym katalogu brak plików z danymi dot.raportów - KASA Nr 01 !"), std::string::npos);
  EXPECT_NE(r.frames.find("Wytworzyć dekrety dot. raportów kasowych dla KASY nr 02 ?"), std::string::npos);
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  EXPECT_EQ(journals(root), (std::vector<std::string>{"2/00013", "2/00014", "2/00015"}));
  const auto dkr = demo_test::readRows(root + "LEDGO/DKR_05.DBF");
  EXPECT_EQ(dkr.size(), 9u);
  for (const auto& p : dkr) EXPECT_EQ(demo_test::trimmed(p["KOD_OPE"]), "COM");
  posting_test::expectLedgerIndexesConsistent(root + "LEDGO/");
}

TEST(CashRun, ARegisterThatStopsEndsTheCashStep) {
  testing_support::TempDir dir;
  const std::string root = installDemo(dir);
  // From the 2nd: no report of register 01 starts then.
  auto r = runPobranie(
      root + "PROGRAM",
      "{Enter}{Enter}02{Enter}{Enter}{Enter}NNN" + kWarehouseAndSalesNo + "TTx{Enter}" + kPaymentsNo + "{Enter}{Enter}",
      "2026-05-14", "DEMO");
  EXPECT_EQ(r.status, 0) << r.output << r.lastFrame();
  // Too wide for the screen: the box breaks it before the "!".
  EXPECT_NE(r.frames.find("║ Żaden z raportów kasowych - KASA Nr 01 nie rozpoczyna się od daty 02.05.26 ║\n║ !"),
            std::string::npos)
      << r.frames;
  EXPECT_EQ(r.frames.find("KASY nr 02"), std::string::npos);
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  EXPECT_TRUE(journals(root).empty());
  EXPECT_FALSE(std::filesystem::exists(root + "ROBOCZY/RAP_RR.NTX"));
  posting_test::expectLedgerIndexesConsistent(root + "LEDGO/");
}

void setConfiguration(const std::string& root, const std::string& field, const std::string& value) {
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(root + "PROGRAM/CONFIPO.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  storage::WorkArea& conf = *rt.workspace.current();
  conf.goTop();
  conf.put(field, storage::Value::character(value));
  rt.workspace.closeAll();
}

// Giving up on a cash header table that another station holds stops the
// register and the cash step (its first report: nothing written).
TEST(CashRun, GivingUpOnAHeaderTableEndsTheCashStep) {
  testing_support::TempDir dir;
  const std::string root = installDemo(dir);
  // Outside network mode the work directory holds the tables already.
  setConfiguration(root, "SIEC", "N");
  for (const auto& e : std::filesystem::directory_iterator(root + "FAKTURO"))
    std::filesystem::copy_file(e.path(), root + "ROBOCZY/" + e.path().filename().string());
  storage::Runtime other{storage::DriveMap{}};
  ASSERT_EQ(other.workspace.use(root + "ROBOCZY/KW01_N.DBF", storage::OpenOptions{true, false}),
            storage::OpenStatus::Ok);
  // The contractor update waits for the held table first: Esc passes it
  // over there.
  auto r = runPobranie(root + "PROGRAM",
                       "{Enter}{Enter}{Enter}{Enter}{Enter}{Esc}NNN" + kWarehouseAndSalesNo + "TTx{Esc}" + kPaymentsNo +
                           "{Enter}{Enter}",
                       "2026-05-14", "DEMO");
  other.workspace.closeAll();
  EXPECT_EQ(r.status, 0) << r.output << r.lastFrame();
  EXPECT_NE(r.frames.find("Oczekiwanie na dostęp do danych ...   <Esc> - rezygnacja"), std::string::npos) << r.frames;
  EXPECT_EQ(r.frames.find("KASY nr 02"), std::string::npos);
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  EXPECT_TRUE(journals(root).empty());
  for (const char* f : {"RAP_RR.NTX", "DOS_RR.NTX", "RAP_P_R.NTX", "KP01PRR.NTX", "KW01PRR.NTX"})
    EXPECT_FALSE(std::filesystem::exists(root + "ROBOCZY/" + f)) << f;
  posting_test::expectLedgerIndexesConsistent(root + "LEDGO/");
}

// The demo's single-register variant: DUZO_KAS switched off in CONFIPO.
TEST(CashRun, TheDemoSingleRegisterVariantPostsUnderKindK) {
  testing_support::TempDir dir;
  const std::string root = installDemo(dir);
  setConfiguration(root, "DUZO_KAS", "N");
  // Period; contractors; purchases no; cash yes (no pause); the closing message.
  auto r = runPobranie(
      root + "PROGRAM",
      "{Enter}{Enter}{Enter}{Enter}{Enter}NNN" + kWarehouseAndSalesNo + "T" + kPaymentsNo + "{Enter}{Enter}",
      "2026-05-14", "DEMO");
  EXPECT_EQ(r.status, 0) << r.output << r.lastFrame();
  EXPECT_EQ(r.frames.find("KASY nr"), std::string::npos);
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  EXPECT_EQ(journals(root), (std::vector<std::string>{"K/00013", "K/00014", "K/00015"}));
  const auto dok = demo_test::readRows(root + "LEDGO/DOK_05.DBF");
  EXPECT_EQ(demo_test::trimmed(dok[0]["TRESC_DOK"]), "RK 00013/2026");
  const auto dkr = demo_test::readRows(root + "LEDGO/DKR_05.DBF");
  EXPECT_EQ(dkr.size(), 7u);
  for (const auto& p : dkr) {
    EXPECT_EQ(demo_test::trimmed(p["KOD_OPE"]), "");
    EXPECT_TRUE(demo_test::trimmed(p["WN"]) == "100-00" || demo_test::trimmed(p["MA"]) == "100-00");
  }
  EXPECT_FALSE(std::filesystem::exists(root + "ROBOCZY/RAP_P_R.DBF"));
  posting_test::expectLedgerIndexesConsistent(root + "LEDGO/");
}

}  // namespace
