// Start-up, network copying, the advance values and the step table, run in
// process on small installations with a headless console.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "console/boxes.h"
#include "console/error_handler.h"
#include "console/headless_console.h"
#include "demo_fixture.h"
#include "run_fixture.h"
#include "storage/codepage.h"
#include "transfer/advance_values.h"
#include "transfer/network_copy.h"
#include "transfer/period_dialog.h"
#include "transfer/run_helpers.h"
#include "transfer/startup.h"
#include "transfer/transfer_run.h"

namespace {

using run_test::MiniInstall;
using run_test::TableWriter;
using run_test::txt;
using storage::Value;

// A started program: console from a key script, runtime, error system.
struct Started {
  // Members are built in declaration order, not initializer order, so in, con and rt all exist
  // before es takes con.console and rt by reference; moving es above them would hand it unbuilt
  // objects.
  explicit Started(const MiniInstall& inst, const std::string& keys = "")
      : in(inst.program()), con(keys), es(con.console, rt) {
    // ERRORSYS gets the error system before STARTUP runs, and ok keeps only STARTUP's started
    // flag.
    console::ERRORSYS(es);
    ok = transfer::STARTUP(es).started;
  }
  // Declared first so that it is built from the program directory before the console, runtime and
  // error system.
  run_test::InDirectory in;
  testing_support::HeadlessConsole con;
  storage::Runtime rt{storage::DriveMap{}};
  console::ErrorSystem es;
  bool ok = false;

  // Reads a runtime variable as text through varText, so the spacing can be checked character by
  // character.
  std::string text(const char* name) { return transfer::varText(rt, name); }
};

// Each configuration entry is checked against the variable it fills, showing which values STARTUP
// trims and which it pads or keeps as written.
TEST(StartUp, LoadsTheConfigurationFieldByField) {
  MiniInstall inst({{"NR_REJ_ZAK", "3"},
                    {"SCIE_VAT", "  ..\\FAKTURO\\  "},
                    {"NAZWA_S1", "  HURT "},
                    {"NAZ_Z1", " TOWARY"},
                    {"SYM_2", "T"},
                    {"OSOBNO_S2", "T"},
                    {"ILE_KAS", "3"},
                    {"RODZ_RW", " RW"}});
  Started s(inst);
  ASSERT_TRUE(s.ok);
  // The one-character value "3" comes back padded to three characters, while the next two values
  // lose their spaces on both sides.
  EXPECT_EQ(s.text("_NR_REJ_Z"), "3  ");
  EXPECT_EQ(s.text("_SCIE"), "..\\FAKTURO\\");
  EXPECT_EQ(s.text("_NAZ1_SPR"), "HURT");
  EXPECT_EQ(s.text("_NAZWA1_Z").substr(0, 8), " TOWARY ");  // not trimmed
  EXPECT_EQ(s.text("_RODZ_RW").substr(0, 3), " RW");
  // SYM_2 set to "T" yields 2; the next test shows that a blank SYM_2 yields 1.
  EXPECT_EQ(transfer::varNumber(s.rt, "_SYM_DOK2"), 2);
  EXPECT_FALSE(transfer::varLogical(s.rt, "_OSOB_S1"));
  EXPECT_TRUE(transfer::varLogical(s.rt, "_OSOB_S2"));
  EXPECT_EQ(transfer::varNumber(s.rt, "_ILE_KAS"), 3);
  // The station directory appears both in _SC and on the error system's station record.
  EXPECT_EQ(s.text("_SC"), "..\\LEDGO\\#01\\");
  EXPECT_EQ(s.es.station.stationDir, "..\\LEDGO\\#01\\");
  EXPECT_EQ(s.text("_KONTA_ROZ"), "|201|202");
  EXPECT_EQ(s.text("_OPERATOR"), "COM");
  EXPECT_EQ(s.text("_UWAGA"), "A     ");
  EXPECT_EQ(s.text("_FIRMA"), "***");
  EXPECT_TRUE(s.rt.variables.find("APOLAVR")->isArray());
  // Start-up leaves EDIT.NTX in the program directory.
  EXPECT_TRUE(std::filesystem::exists(inst.program() + "/EDIT.NTX"));
  EXPECT_EQ(s.rt.workspace.firstFreeArea(), 1) << "every table closed";
}

// Without the optional settings, all four _OSOB_S switches must still exist, and each reads false
// rather than being absent.
TEST(StartUp, OptionalSwitchesMissingAndBlankSymbolLength) {
  MiniInstall inst({{"SYM_2", " "}}, /*withOptional=*/false);
  Started s(inst);
  ASSERT_TRUE(s.ok);
  for (const char* v : {"_OSOB_S1", "_OSOB_S2", "_OSOB_S3", "_OSOB_S4"}) {
    ASSERT_NE(s.rt.variables.find(v), nullptr) << v;
    EXPECT_FALSE(transfer::varLogical(s.rt, v)) << v;
  }
  EXPECT_EQ(transfer::varNumber(s.rt, "_SYM_DOK2"), 1);
}

// A chart holding only account 100, marked N, leaves _KONTA_ROZ empty; the notice is checked on
// both sides of its boundary, shown on 29 June 2018 and not on 30 June.
TEST(StartUp, ChartWithoutSettlementAccountsAndTheDatedNotice) {
  MiniInstall inst;
  {
    TableWriter plan(inst.rt, inst.ledger(), transfer::tables::chartOfAccounts());
    plan.add({{"KONTO_SYN", txt("100")}, {"ROZLICZANE", txt("N")}});
    plan.finish();
  }
  Started s(inst);
  EXPECT_EQ(s.text("_KONTA_ROZ"), "");
  EXPECT_TRUE(transfer::showsDatedNotice(storage::Date::fromYmd(2018, 6, 29)));
  EXPECT_FALSE(transfer::showsDatedNotice(storage::Date::fromYmd(2018, 6, 30)));
}

// The cases cover 31- and 30-day months, a leap 2024, a common 2025, 2000 (divisible by 400, so
// leap) and 2100 (divisible by 100 only, so not leap).
TEST(PeriodDialog, LastDayOfMonth) {
  struct Case {
    int year, month, day;
  } cases[] = {{2026, 12, 31}, {2024, 2, 29}, {2025, 2, 28}, {2000, 2, 29},
               {2100, 2, 28},  {2026, 4, 30}, {2026, 1, 31}};
  for (const auto& c : cases)
    EXPECT_EQ(transfer::lastDayOfMonth(c.year, c.month), storage::Date::fromYmd(c.year, c.month, c.day))
        << c.year << "-" << c.month;
}

// Warehouse 001 is copied before 002 even though the dictionary lists 002 first. SL_MAG appears
// twice in the expected order, and ZAP comes last.
TEST(NetworkCopy, CopiesTheEnabledGroupsInOrderAndReportsMissingRegisters) {
  using namespace transfer::tables;
  MiniInstall inst({{"SPRZEDAZ", "1"},
                    {"SPR_Z_ZAL", "T"},
                    {"ZAKUPY", "1"},
                    {"DOK_PZ", "T"},
                    {"KASA", "T"},
                    {"DUZO_KAS", "T"},
                    {"ILE_KAS", "2"},
                    {"NR_KAS1", "01"},
                    {"NR_KAS2", "02"},
                    {"WYCIAGI", "1"}});
  for (const auto& def :
       {salesDocuments(), salesLines(), goods(), purchases(), payments(), salesAdvanceLines(), cashHeaders("KP", "01"),
        cashLines("KP", "01"), cashHeaders("KW", "01"), cashLines("KW", "01"), cashReports("01"),
        warehouseHeaders("001"), warehouseLines("001"), warehouseHeaders("002"), warehouseLines("002")})
    inst.sourceTable(def);
  // Only registers 01 are given source tables, so register 02, enabled by ILE_KAS 2, has none and
  // produces the missing-reports message.
  inst.sourceTable(warehouseDictionary(), {{{"NR_MAG", txt("002")}}, {{"NR_MAG", txt("001")}}});
  // salesDocuments is written again, this time with two rows, and the copied SPR_N is expected to
  // hold exactly those two.
  inst.sourceTable(salesDocuments(), {{{"RODZAJ_DOK", txt("FV")}}, {{"RODZAJ_DOK", txt("FK")}}});

  // The single Enter key dismisses the one missing-register notice.
  Started s(inst, "{Enter}");
  ASSERT_TRUE(s.ok);
  std::vector<std::string> copied;
  ASSERT_TRUE(transfer::copySourceTables(s.con.console, s.rt, &copied));
  const std::vector<std::string> expected = {"SL_MAG", "TOW",     "SPR_N",   "SPR_P",    "SPR_T",   "DOS_N",
                                             "SL_MAG", "DOK001N", "DOK001P", "DOK002N",  "DOK002P", "KP01_N",
                                             "KP01_P", "KW01_N",  "KW01_P",  "RAPKAS01", "ZAP"};
  EXPECT_EQ(copied, expected);
  EXPECT_NE(s.con.framesFile().find("Brak zbiorów dot.RAPORTÓW KASOWYCH - KASA Nr 02 !"), std::string::npos)
      << s.con.framesFile();
  EXPECT_EQ(transfer::varNumber(s.rt, "_ILE_MAGAZYNOW"), 2);
  // The copy must not leave SL_RR.NTX in the work directory.
  EXPECT_FALSE(std::filesystem::exists(inst.work() + "/SL_RR.NTX"));
  // Opens a copied table in a separate runtime, so the count does not depend on the test runtime's
  // open areas.
  auto rows = [&](const std::string& f) {
    storage::Runtime rt{storage::DriveMap{}};
    rt.workspace.use(inst.work() + "/" + f, storage::OpenOptions{false, true});
    return rt.workspace.current()->lastRec();
  };
  EXPECT_EQ(rows("SPR_N.DBF"), 2u);
  EXPECT_EQ(rows("SL_MAG.DBF"), 2u);
  EXPECT_EQ(s.rt.workspace.firstFreeArea(), 1) << "every table closed";
}

// In all four combinations of blank and set sales and purchase codes, with cash and KOMPEN on,
// SPR_N and DOS_N are each copied exactly once and ZAP stays last.
TEST(NetworkCopy, SalesAndPurchasesTablesAreCopiedOnceForCashAndPayments) {
  using namespace transfer::tables;
  struct Case {
    std::string sales, purchases;
  } cases[] = {{" ", " "}, {"2", " "}, {" ", "1"}, {"4", "2"}};
  for (const auto& c : cases) {
    MiniInstall inst({{"SPRZEDAZ", c.sales},
                      {"ZAKUPY", c.purchases},
                      {"KASA", "T"},
                      {"DUZO_KAS", "T"},
                      {"ILE_KAS", "1"},
                      {"NR_KAS1", "01"},
                      {"KOMPEN", "T"}});
    for (const auto& def : {salesDocuments(), salesLines(), goods(), purchases(), payments(), warehouseDictionary(),
                            cashHeaders("KP", "01"), cashLines("KP", "01"), cashHeaders("KW", "01"),
                            cashLines("KW", "01"), cashReports("01")})
      inst.sourceTable(def);
    Started s(inst);
    std::vector<std::string> copied;
    ASSERT_TRUE(transfer::copySourceTables(s.con.console, s.rt, &copied));
    EXPECT_EQ(std::count(copied.begin(), copied.end(), "SPR_N"), 1) << c.sales << "/" << c.purchases;
    EXPECT_EQ(std::count(copied.begin(), copied.end(), "DOS_N"), 1) << c.sales << "/" << c.purchases;
    EXPECT_EQ(copied.back(), "ZAP");
  }
}

// Builds a fixed-column advance line: "|ZAL", the invoice padded or cut to 16 characters, an
// 8-character date, a 2-character rate code, then net, VAT and paid, each formatted as "%12.2f"
// (10 gives "       10.00"), for 66 characters in all.
std::string advanceLine(const std::string& invoice, const std::string& date, const std::string& rate, double net,
                        double vat, double paid) {
  auto amount = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%12.2f", v);
    return std::string(buf);
  };
  std::string inv = invoice;
  inv.resize(16, ' ');
  return "|ZAL" + inv + date + rate + amount(net) + amount(vat) + amount(paid);
}

// Document 00001: rate " 7" goes to NET1/VAT1, "22" to NET2/VAT2, " 0" to NET0, "ZW" to NET_, and
// "XX" adds only to WART_ZAP, giving 107+244+50+30+5 = 436. Document 00002: " 3" goes to NET3,
// "12" to NET4, and 10.3+22.4 = 32.7.
TEST(AdvanceValues, SumsTheZalLinesPerDocumentAndRateCode) {
  MiniInstall inst;
  {
    TableWriter w(inst.rt, inst.work(), transfer::tables::salesAdvanceLines());
    auto line = [&](const char* nr, const std::string& linia) {
      w.add({{"RODZAJ_DOK", txt("FV")},
             {"SERIA_FAK", txt("FA")},
             {"NR_DOK", txt(nr)},
             {"ROK_DOK", txt("2026")},
             {"LINIA", txt(linia)}});
    };
    line("00002", advanceLine("FZ-2", "03.05.26", " 3", 10, 0.3, 10.3));
    line("00001", advanceLine("FZ-1", "20.04.26", " 7", 100, 7, 107));
    // Not a ZAL line, so it adds nothing.
    line("00001", "|UWA Zaliczka wpłacona");
    line("00001", advanceLine("FZ-9", "21.04.26", "22", 200, 44, 244));
    line("00001", advanceLine("FZ-9", "21.04.26", " 0", 50, 0, 50));
    line("00001", advanceLine("FZ-9", "21.04.26", "ZW", 30, 0, 30));
    line("00001", advanceLine("FZ-9", "21.04.26", "XX", 9, 9, 5));
    // Starts with " ZAL" instead of "|ZAL", so its 1070 is left out of 436.
    line("00001", " ZAL" + advanceLine("FZ-8", "21.04.26", " 7", 1000, 70, 1070).substr(4));
    line("00002", advanceLine("FZ-2", "03.05.26", "12", 20, 2.4, 22.4));
    // The "|ZAX" prefix is not counted, so document 00003 gets no row and only two rows result.
    line("00003", "|ZAX" + advanceLine("FZ-3", "03.05.26", " 7", 1, 1, 1).substr(4));
    w.finish();
  }
  testing_support::HeadlessConsole con("");
  storage::Runtime rt{storage::DriveMap{}};
  // The work path ends with a slash, so the table names can be appended to it directly.
  rt.variables.setPublic("_SCIEZKA", txt(inst.work() + "/"));
  transfer::prepareAdvanceValues(con.console, rt);
  EXPECT_EQ(rt.workspace.firstFreeArea(), 1) << "every table closed";

  // The rows come out in document order, 00001 before 00002, although a line of 00002 was written
  // first.
  auto rows = demo_test::readRows(inst.work() + "/ZAL_RR.DBF");
  ASSERT_EQ(rows.size(), 2u);
  struct Expect {
    const char* field;
    double first, second;
  } sums[] = {{"WART_NET1", 100, 0}, {"WART_VAT1", 7, 0},   {"WART_NET2", 200, 0},  {"WART_VAT2", 44, 0},
              {"WART_NET3", 0, 10},  {"WART_VAT3", 0, 0.3}, {"WART_NET4", 0, 20},   {"WART_VAT4", 0, 2.4},
              {"WART_NET0", 50, 0},  {"WART_NET_", 30, 0},  {"WART_ZAP", 436, 32.7}};
  for (const auto& e : sums) {
    EXPECT_NEAR(rows[0][e.field].num(), e.first, 0.001) << e.field;
    EXPECT_NEAR(rows[1][e.field].num(), e.second, 0.001) << e.field;
  }
  EXPECT_EQ(rows[0]["NR_DOK"].text(), "00001");
  // FAK_ZAL and DATA_ZAL come from the document's first counted line, and the text date "20.04.26"
  // is read as 2026-04-20.
  EXPECT_EQ(demo_test::trimmed(rows[0]["FAK_ZAL"]), "FZ-1");
  EXPECT_EQ(rows[0]["DATA_ZAL"].dateValue(), storage::Date::fromYmd(2026, 4, 20));
  EXPECT_EQ(rows[1]["NR_DOK"].text(), "00002");
  EXPECT_EQ(demo_test::trimmed(rows[1]["FAK_ZAL"]), "FZ-2");
  EXPECT_EQ(rows[1]["DATA_ZAL"].dateValue(), storage::Date::fromYmd(2026, 5, 3));

  // A second run replaces the tables instead of adding to them.
  transfer::prepareAdvanceValues(con.console, rt);
  rows = demo_test::readRows(inst.work() + "/ZAL_RR.DBF");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0]["WART_ZAP"].num(), 436, 0.001);
}

// With no source table in the work directory, the missing-file message is shown, dismissed with
// Enter, and no file is created.
TEST(AdvanceValues, MissingSprTIsReportedAndNothingWritten) {
  MiniInstall inst;
  testing_support::HeadlessConsole con("{Enter}");
  storage::Runtime rt{storage::DriveMap{}};
  rt.variables.setPublic("_SCIEZKA", txt(inst.work() + "/"));
  transfer::prepareAdvanceValues(con.console, rt);
  EXPECT_NE(con.framesFile().find("Brak zbioru dot. FAKTUR ZALICZKOWYCH SPRZEDAŻY !"), std::string::npos);
  EXPECT_TRUE(inst.workFiles().empty());
}

TEST(AdvanceValues, ParsesTheFixedColumns) {
  auto l = transfer::parseAdvanceLine(advanceLine("FZ-00033/FA/26", "20.04.26", "22", 500, 110, 610.5));
  // The invoice column keeps its padding: 14 characters plus two spaces.
  EXPECT_EQ(l.invoice, "FZ-00033/FA/26  ");
  EXPECT_EQ(l.dateText, "20.04.26");
  EXPECT_EQ(l.rate, "22");
  EXPECT_DOUBLE_EQ(l.net, 500);
  EXPECT_DOUBLE_EQ(l.vat, 110);
  EXPECT_DOUBLE_EQ(l.paid, 610.5);
  // When the columns are missing, the rate reads as two spaces and the amounts as 0.
  auto shortLine = transfer::parseAdvanceLine("|ZALFZ-1");
  EXPECT_EQ(shortLine.rate, "  ");
  EXPECT_DOUBLE_EQ(shortLine.paid, 0);
}

}  // namespace
