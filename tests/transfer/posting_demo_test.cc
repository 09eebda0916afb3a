// The demo installation's purchase rules posted by the purchase generator:
// variables loaded from its CONFIPO as start-up loads them, the source
// tables copied into the work directory as the run copies them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../console/headless_console.h"
#include "demo_fixture.h"
#include "posting_fixture.h"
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

}  // namespace
