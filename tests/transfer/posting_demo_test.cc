// The demo installation's purchase rules posted by the purchase generator:
// variables loaded from its CONFIPO as start-up loads them, the source
// tables copied into the work directory as the run copies them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "../console/headless_console.h"
#include "storage/codepage.h"
#include "demo_fixture.h"
#include "posting_fixture.h"
#include "transfer/advance_values.h"
#include "transfer/generators/purchases.h"
#include "transfer/generators/sales.h"
#include "transfer/tables/program_tables.h"

namespace {

using demo_test::readRows;
using namespace storage::literals;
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

// The demo's sales under the four kinds: wholesale "S" (series FA, types
// FV and FK, settling last month's advance), retail "G" (receipts RA of
// series DE, summed apart when paid in full), export "R" (series FE) and
// services "H" (series FU), each with the day's summary postings.
TEST(PostingDemo, DemoSalesPostUnderTheFourKinds) {
  testing_support::TempDir dir;
  const auto inst = transfer::demo::installDemo(dir.file("demo"), demo_test::installDay());
  const auto& l = inst.layout;
  for (const char* t : {"SPR_N.DBF", "SPR_T.DBF", "SL_MAG.DBF", "KON.DBF"})
    std::filesystem::copy_file(l.source + t, l.work + t);
  // The contractor update's part: the two customers the source system
  // added this month get their numbers in the ledger's dictionary.
  {
    storage::Runtime rt{storage::DriveMap{}};
    ASSERT_EQ(rt.workspace.use(l.firms + "FIRMY.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    for (const auto& index : transfer::tables::contractorDictionary().indexes)
      rt.workspace.openIndex(l.firms + index.file);
    storage::WorkArea& firmy = *rt.workspace.current();
    for (const auto& [nr, name, id] : {std::tuple{"00108", "Delikatesy ZABKA-MAX Sp. j.", "873-222-11-09"},
                                       std::tuple{"00109", "BALTICA Export-Import GmbH", "DE123456789"}}) {
      firmy.append();
      firmy.put("NR_KON", Value::character(nr));
      firmy.put("NAZWA_KON", Value::character(name));
      firmy.put("ID_KON", Value::character(id));
      firmy.flush();
    }
    rt.workspace.closeAll();
  }
  CurrentDirectory cd(l.program);

  struct Kind {
    char letter;
    const char *name, *series, *sums, *types, *separate;
  };
  const Kind kinds[] = {{'S', "_NAZ1_SPR", "_SERIE1", "_SUMY1_SPR", "_RO_DOK1", "_OSOB_S1"},
                        {'G', "_NAZ2_SPR", "_SERIE2", "_SUMY2_SPR", "_RO_DOK2", "_OSOB_S2"},
                        {'R', "_NAZ3_SPR", "_SERIE3", "_SUMY3_SPR", "_RO_DOK3", "_OSOB_S3"},
                        {'H', "_NAZ4_SPR", "_SERIE4", "_SUMY4_SPR", "_RO_DOK4", "_OSOB_S4"}};
  std::map<char, std::string> names;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(std::string(1, k.letter));
    testing_support::HeadlessConsole hc("{Enter}");
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    if (k.letter == 'S') transfer::prepareAdvanceValues(hc.console, rt);
    rt.workspace.closeAll();
    auto text = [&](const char* v) { return rt.variables.find(v)->text(); };
    names[k.letter] = text(k.name);
    ASSERT_TRUE(transfer::generators::SPRZEDAZ(
        hc.console, rt, {"05", storage::Date::fromYmd(2026, 5, 1), storage::Date::fromYmd(2026, 5, 31), ""},
        {k.letter, text(k.name), text(k.series), text(k.sums), text(k.types),
         rt.variables.find(k.separate)->logicalValue()}))
        << hc.framesFile();
    EXPECT_FALSE(rt.variables.find("_BLAD")->logicalValue()) << hc.framesFile();
  }

  const auto dok = readRows(l.ledger + "DOK_05.DBF");
  const auto dkr = readRows(l.ledger + "DKR_05.DBF");
  std::map<std::string, std::pair<double, double>> sums;
  std::map<std::string, int> counts;
  for (const auto& p : dkr) {
    const std::string sym = p["SYM_DOK"].text();
    if (!trimmed(p["WN"]).empty()) sums[sym].first += p["KWOTA"].num();
    if (!trimmed(p["MA"]).empty()) sums[sym].second += p["KWOTA"].num();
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
    // Every day of sales balances, summaries included.
    EXPECT_NEAR(d["OBROTY_WN"].num(), d["OBROTY_MA"].num(), 0.001);
    EXPECT_EQ(trimmed(d["TRESC_DOK"]), trim(names[sym[0]]));
  }
  // One journal document per day of each kind's documents.
  EXPECT_EQ(perKind, (std::map<char, int>{{'S', 9}, {'G', 7}, {'R', 2}, {'H', 2}}));

  // What the documents hold, per kind by series, against what was posted.
  struct Totals {
    double vat = 0, net = 0, cost = 0;
    int documents = 0;
  };
  const std::map<std::string, char> kindOfSeries = {{"FA", 'S'}, {"DE", 'G'}, {"FE", 'R'}, {"FU", 'H'}};
  std::map<char, Totals> source;
  double advanceVat = 0;
  for (const auto& d : readRows(l.work + "SPR_N.DBF")) {
    if (d["RODZAJ_DOK"].text() == "FZ") continue;
    Totals& t = source[kindOfSeries.at(d["SERIA_FAK"].text())];
    t.vat += d["WART_VAT1"].num() + d["WART_VAT2"].num();
    t.net += d["WART_NET1"].num() + d["WART_NET2"].num() + d["WART_NET0"].num();
    if (!trimmed(d["NR_MAG"]).empty()) t.cost += d["WART_ZAK"].num();
    ++t.documents;
    if (d["ZALICZKI"].text() == "T") advanceVat += 110.00;
  }
  std::map<char, Totals> posted;
  double advancesSettled = 0;
  std::map<char, std::multiset<std::string>> texts;
  for (const auto& p : dkr) {
    Totals& t = posted[p["SYM_DOK"].text()[0]];
    const std::string wn = trimmed(p["WN"]), ma = trimmed(p["MA"]);
    if (ma.rfind("221-", 0) == 0) t.vat += p["KWOTA"].num();
    if (ma.rfind("70", 0) == 0) t.net += p["KWOTA"].num();
    if (wn.rfind("731-", 0) == 0) t.cost += p["KWOTA"].num();
    if (wn == "840-01") advancesSettled += p["KWOTA"].num();
    if (wn.empty()) texts[p["SYM_DOK"].text()[0]].insert(trimmed(p["TRESC_DKR"]));
  }
  for (char k : {'S', 'G', 'R', 'H'}) {
    SCOPED_TRACE(std::string(1, k));
    // VAT less the settled advance's VAT; the whole net (the advance's net
    // is settled through 840 with retail receipts summed apart).
    EXPECT_NEAR(posted[k].vat, source[k].vat - (k == 'S' ? advanceVat : 0), 0.005);
    EXPECT_NEAR(posted[k].net, source[k].net, 0.005);
    EXPECT_NEAR(posted[k].cost, source[k].cost, 0.005);
  }
  EXPECT_DOUBLE_EQ(advanceVat, 110.00);
  EXPECT_DOUBLE_EQ(advancesSettled, 500.00);
  EXPECT_GT(source['H'].net, 0);
  EXPECT_EQ(source['H'].cost, 0);
  // Receipts paid in full are summed apart; the one paid short with the
  // other sales, once.
  EXPECT_EQ(texts['G'].count("Sprzedaż netto 22%"_cp), 1u);
  EXPECT_EQ(texts['G'].count("Paragony 7%"_cp), 7u);
  EXPECT_EQ(texts['R'].count("Sprzedaż eksportowa 0%"_cp), 2u);
  EXPECT_EQ(texts['R'].count("Sprzedaż netto 0%"_cp), 0u);
  EXPECT_EQ(texts['S'].count("Sprzedaż netto 0%"_cp), 1u);
  EXPECT_EQ(texts['S'].count("Korekty sprzedaży 7%"_cp), 1u);

  // A register entry for every document.
  const auto rej = readRows(l.ledger + "REJ_05.DBF");
  int documents = 0;
  for (const auto& [k, t] : source) documents += t.documents;
  EXPECT_EQ(rej.size(), static_cast<std::size_t>(documents));
  EXPECT_EQ(documents, 21);
  for (const auto& r : rej) EXPECT_EQ(trimmed(r["NR_REJ"]), "1") << r["SYM_DOK"].text();
  for (const char* f : {"SPR_RR.DBF", "SPR_RR.NTX"}) EXPECT_FALSE(std::filesystem::exists(l.work + f)) << f;
  EXPECT_FALSE(std::filesystem::exists(l.program + "ROBO.DBF"));
  posting_test::expectLedgerIndexesConsistent(l.ledger);
}

}  // namespace
