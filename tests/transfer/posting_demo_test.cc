// The demo installation's purchase rules posted by the purchase generator:
// variables loaded from its CONFIPO as start-up loads them, the source
// tables copied into the work directory as the run copies them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../console/headless_console.h"
#include "demo_fixture.h"
#include "posting_fixture.h"
#include "transfer/generators/bank.h"
#include "transfer/generators/netting.h"
#include "transfer/generators/purchases.h"
#include "transfer/tables/program_tables.h"

namespace {

using demo_test::readRows;
using demo_test::trimmed;
using storage::Value;

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Start-up's part: CONFIPO into its variables, _KONTA_ROZ from the chart.
void loadConfiguration(storage::Runtime& rt, const transfer::demo::DemoLayout& layout) {
  const auto conf = readRows(layout.program + "CONFIPO.DBF");
  ASSERT_EQ(conf.size(), 1u);
  for (const auto& f : transfer::tables::configFields()) {
    Value v = conf[0][f.field.name];
    using L = transfer::tables::ConfigLoad;
    if (f.load == L::Trimmed) v = Value::character(trim(v.text()));
    if (f.load == L::Flag) {
      const bool on = v.text() == "T";
      v = f.variable == "_SYM_DOK2" ? Value::number(on ? 2 : 1) : Value::logical(on);
    }
    rt.variables.setPublic(f.variable, v);
  }
  std::string settled;
  for (const auto& r : readRows(layout.ledger + "PLAN.DBF"))
    if (r["ROZLICZANE"].text() == "T" || r["ROZLICZANE"].text() == "t") settled += "|" + r["KONTO_SYN"].text();
  rt.variables.setPublic("_KONTA_ROZ", Value::character(settled));
  rt.variables.setPublic("_OPERATOR", Value::character("COM"));
  rt.variables.setPublic("_TMIES", Value::character("05"));
  rt.variables.setPublic("_BLAD", Value::logical(false));
}

class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST(PostingDemo, DemoPurchasesPostUnderBothKinds) {
  testing_support::TempDir dir;
  const auto inst = transfer::demo::installDemo(dir.file("demo"), demo_test::installDay());
  const auto& l = inst.layout;
  for (const char* t : {"DOS_N.DBF", "KON.DBF"}) std::filesystem::copy_file(l.source + t, l.work + t);
  CurrentDirectory cd(l.program);

  std::map<char, std::string> names;
  for (char kind : {'Z', 'Y'}) {
    SCOPED_TRACE(std::string(1, kind));
    testing_support::HeadlessConsole hc("{Enter}" + std::string(40, '\n') + "{Enter}{Enter}{Enter}{Enter}");
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    names[kind] = rt.variables.find(kind == 'Z' ? "_NAZWA1_Z" : "_NAZWA2_Z")->text();
    ASSERT_TRUE(transfer::generators::ZAKUPY(hc.console, rt,
                                             {"05", storage::Date::fromYmd(2026, 5, 1),
                                              storage::Date::fromYmd(2026, 5, 31), ""},
                                             kind, names[kind]));
  }

  const auto invoices = readRows(l.work + "DOS_N.DBF");
  const auto dok = readRows(l.ledger + "DOK_05.DBF");
  const auto dkr = readRows(l.ledger + "DKR_05.DBF");
  ASSERT_FALSE(dok.empty());
  ASSERT_FALSE(dkr.empty());
  // Each journal document agrees with its postings; both kinds wrote some.
  std::map<std::string, std::pair<double, double>> sums;
  std::map<std::string, int> counts;
  for (const auto& p : dkr) {
    const std::string sym = p["SYM_DOK"].text();
    if (!trimmed(p["WN"]).empty()) sums[sym].first += p["KWOTA"].num();
    if (!trimmed(p["MA"]).empty()) sums[sym].second += p["KWOTA"].num();
    ++counts[sym];
    EXPECT_NE(p["KWOTA"].num(), 0) << sym;
  }
  std::map<char, int> perKind;
  for (const auto& d : dok) {
    const std::string sym = d["SYM_DOK"].text();
    SCOPED_TRACE(sym);
    ++perKind[sym[0]];
    EXPECT_EQ(d["LICZBA_DKR"].num(), counts[sym]);
    EXPECT_NEAR(d["OBROTY_WN"].num(), sums[sym].first, 0.001);
    EXPECT_NEAR(d["OBROTY_MA"].num(), sums[sym].second, 0.001);
    EXPECT_NEAR(d["OBROTY_WN"].num(), d["OBROTY_MA"].num(), 0.001);
    EXPECT_EQ(trimmed(d["TRESC_DOK"]), trim(names[sym[0]]));
  }
  EXPECT_GT(perKind['Z'], 0);
  EXPECT_GT(perKind['Y'], 0);
  // Every invoice with a receipt date in May is in one register entry.
  std::size_t received = 0;
  for (const auto& i : invoices) received += i["DATA_WPL"].dateValue().month() == 5 ? 1 : 0;
  const auto rej = readRows(l.ledger + "REJ_05.DBF");
  EXPECT_EQ(rej.size(), received);
  posting_test::expectLedgerIndexesConsistent(l.ledger);
}

// The demo's bank statements and nettings: every journal document balances
// (the bank side completes each position), and each bank account carries
// exactly the month's transfers of its statement.
TEST(PostingDemo, DemoPaymentsAndNettingsPostUnderTheirStatements) {
  testing_support::TempDir dir;
  const auto inst = transfer::demo::installDemo(dir.file("demo"), demo_test::installDay());
  const auto& l = inst.layout;
  for (const char* t : {"ZAP.DBF", "DOS_N.DBF", "SPR_N.DBF", "KON.DBF"})
    std::filesystem::copy_file(l.source + t, l.work + t);
  CurrentDirectory cd(l.program);
  const transfer::generators::GeneratorPeriod may{"05", storage::Date::fromYmd(2026, 5, 1),
                                                  storage::Date::fromYmd(2026, 5, 31), ""};
  // Enters to spare acknowledge the accounts of contractors the ledger's
  // dictionary does not know before the contractor update.
  auto enters = [] {
    std::string k;
    for (int i = 0; i < 10; ++i) k += "{Enter}";
    return k;
  };
  for (char kind : {'A', 'B', 'C'}) {
    SCOPED_TRACE(std::string(1, kind));
    testing_support::HeadlessConsole hc(enters());
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    rt.variables.setPublic("_MM", Value::character("DEMO"));
    const std::string n(1, static_cast<char>('1' + (kind - 'A')));
    ASSERT_TRUE(transfer::generators::BANK(
        hc.console, rt, may,
        {kind, rt.variables.find("_NAZ" + n + "_WYC")->text(), rt.variables.find("_NR_B" + n)->text(),
         rt.variables.find("_BANK" + n)->text()}));
  }
  {
    testing_support::HeadlessConsole hc(enters());
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    ASSERT_TRUE(transfer::generators::KOMPENSATA(hc.console, rt, may, 'J', "KOMPENSATY"));
  }

  const auto dok = readRows(l.ledger + "DOK_05.DBF");
  const auto dkr = readRows(l.ledger + "DKR_05.DBF");
  std::map<std::string, std::pair<double, double>> sums;
  std::map<std::string, int> counts;
  std::map<std::string, std::pair<double, double>> bank;
  for (const auto& p : dkr) {
    const std::string sym = p["SYM_DOK"].text();
    const std::string wn = trimmed(p["WN"]), ma = trimmed(p["MA"]);
    if (!wn.empty()) sums[sym].first += p["KWOTA"].num();
    if (!ma.empty()) sums[sym].second += p["KWOTA"].num();
    if (wn.rfind("130-", 0) == 0) bank[wn].first += p["KWOTA"].num();
    if (ma.rfind("130-", 0) == 0) bank[ma].second += p["KWOTA"].num();
    ++counts[sym];
  }
  std::map<char, int> perKind;
  for (const auto& d : dok) {
    const std::string sym = d["SYM_DOK"].text();
    SCOPED_TRACE(sym);
    ++perKind[sym[0]];
    EXPECT_EQ(d["LICZBA_DKR"].num(), counts[sym]);
    EXPECT_NEAR(d["OBROTY_WN"].num(), sums[sym].first, 0.001);
    EXPECT_NEAR(d["OBROTY_MA"].num(), sums[sym].second, 0.001);
    EXPECT_NEAR(d["OBROTY_WN"].num(), d["OBROTY_MA"].num(), 0.001);
    EXPECT_GT(d["LICZBA_DKR"].num(), 0);
  }
  EXPECT_EQ(perKind, (std::map<char, int>{{'A', 4}, {'B', 3}, {'C', 1}, {'J', 2}}));
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "PKO BP DEMO");
  // Receipts on the debit side of the bank, disbursements on the credit side;
  // the run of 19 May nets 500 received against 2000 paid.
  EXPECT_NEAR(bank["130-01"].first, 1587.45 + 250.00, 0.001);
  EXPECT_NEAR(bank["130-01"].second, 1800.00 + 900.00 + 1500.00, 0.001);
  EXPECT_NEAR(bank["130-02"].first, 1020.00 + 2100.00, 0.001);
  EXPECT_NEAR(bank["130-02"].second, 1450.00, 0.001);
  EXPECT_NEAR(bank["130-03"].first, 0, 0.001);
  EXPECT_NEAR(bank["130-03"].second, 1464.00 + 783.67, 0.001);
  // The purchase payment without a contractor was posted to its purchase's
  // contractor, in one position with that contractor's receipt.
  int run19 = 0;
  for (const auto& p : dkr)
    if (p["SYM_DOK"].text() == "A/00003") {
      ++run19;
      EXPECT_EQ(p["POZ_DKR"].text(), "0001");
    }
  EXPECT_EQ(run19, 3);
  // Separate dictionaries: the source contractor 00001 reaches the ledger's
  // 00101 through KON's tax identifier.
  ASSERT_FALSE(dkr.empty());
  EXPECT_EQ(dkr[0]["SYM_DOK"].text(), "A/00001");
  EXPECT_EQ(trimmed(dkr[0]["MA"]), "201-00101");
  EXPECT_EQ(trimmed(dkr[0]["WN"]), "130-01");
  posting_test::expectLedgerIndexesConsistent(l.ledger);
}

}  // namespace
