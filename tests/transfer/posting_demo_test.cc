// The demo installation's purchase rules posted by the purchase generator:
// variables loaded from its CONFIPO as start-up loads them, the source
// tables copied into the work directory as the run copies them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "../console/headless_console.h"
#include "demo_fixture.h"
#include "posting_fixture.h"
#include "run_fixture.h"
#include "storage/codepage.h"
#include "transfer/advance_values.h"
#include "transfer/generators/bank.h"
#include "transfer/generators/cash.h"
#include "transfer/generators/netting.h"
#include "transfer/generators/purchases.h"
#include "transfer/generators/sales.h"
#include "transfer/generators/warehouse.h"
#include "transfer/tables/program_tables.h"

namespace {

using demo_test::readRows;
using namespace storage::literals;
using demo_test::trimmed;
using storage::Value;

using demo_test::DemoWork;
using demo_test::loadConfiguration;

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

TEST(PostingDemo, DemoPurchasesPostUnderBothKinds) {
  DemoWork demo;
  const auto& l = demo.layout();
  for (const char* t : {"DOS_N.DBF", "KON.DBF"}) demo.copy(t);
  demo.enterProgram();

  std::map<char, std::string> names;
  for (char kind : {'Z', 'Y'}) {
    SCOPED_TRACE(std::string(1, kind));
    testing_support::HeadlessConsole hc("{Enter}" + std::string(40, '\n') + "{Enter}{Enter}{Enter}{Enter}");
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    names[kind] = rt.variables.find(kind == 'Z' ? "_NAZWA1_Z" : "_NAZWA2_Z")->text();
    ASSERT_TRUE(transfer::generators::ZAKUPY(
        hc.console, rt, {"05", storage::Date::fromYmd(2026, 5, 1), storage::Date::fromYmd(2026, 5, 31), ""}, kind,
        names[kind]));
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

// Each journal document of a directory's DOK_05 agrees with its postings in
// DKR_05; returns the number of journal documents per symbol letter.
std::map<char, int> expectJournalsAgree(const std::string& dir) {
  std::map<std::string, std::pair<double, double>> sums;
  std::map<std::string, int> counts;
  for (const auto& p : readRows(dir + "DKR_05.DBF")) {
    const std::string sym = p["SYM_DOK"].text();
    if (!trimmed(p["WN"]).empty()) sums[sym].first += p["KWOTA"].num();
    if (!trimmed(p["MA"]).empty()) sums[sym].second += p["KWOTA"].num();
    ++counts[sym];
  }
  std::map<char, int> perKind;
  for (const auto& d : readRows(dir + "DOK_05.DBF")) {
    const std::string sym = d["SYM_DOK"].text();
    SCOPED_TRACE(sym);
    ++perKind[sym[0]];
    EXPECT_EQ(d["LICZBA_DKR"].num(), counts[sym]);
    EXPECT_NEAR(d["OBROTY_WN"].num(), sums[sym].first, 0.001);
    EXPECT_NEAR(d["OBROTY_MA"].num(), sums[sym].second, 0.001);
  }
  return perKind;
}

// The demo's warehouse documents under all six warehouse kinds, with the
// configuration's lists: receipts of warehouse 001 per goods group and of
// the others per document, transfers and issues summed, surpluses outside
// the packaging group, internal issues into the program directory's journal.
TEST(PostingDemo, DemoWarehouseDocumentsPostUnderEveryWarehouseKind) {
  DemoWork demo;
  const auto& l = demo.layout();
  for (const auto& e : std::filesystem::directory_iterator(l.source)) {
    const std::string name = e.path().filename().string();
    if (name == "SL_MAG.DBF" || name == "TOW.DBF" || name.rfind("DOK", 0) == 0) demo.copy(name);
  }
  demo.copy("KON.DBF");
  demo.enterProgram();
  namespace gen = transfer::generators;
  const transfer::GeneratorPeriod period{"05", storage::Date::fromYmd(2026, 5, 1), storage::Date::fromYmd(2026, 5, 31),
                                         ""};
  using Call = std::function<bool(console::Console&, storage::Runtime&)>;
  auto var = [](storage::Runtime& rt, const char* name) { return rt.variables.find(name)->text(); };
  const std::vector<std::pair<char, Call>> kinds = {
      {'Q',
       [&](auto& c, auto& rt) { return gen::PZ_KI_POZ(c, rt, period, var(rt, "_MAG_POZ"), var(rt, "_OPROCZ_POZ")); }},
      {'P', [&](auto& c, auto& rt) { return gen::PZ_KI(c, rt, period, var(rt, "_MAG_PZ"), var(rt, "_OPROCZ_PZ")); }},
      {'M',
       [&](auto& c, auto& rt) {
         return gen::MM_KI(c, rt, period, 'M', var(rt, "_RODZ1_DOK"), var(rt, "_MAG1_MM"), var(rt, "_OPROCZ1_MM"));
       }},
      {'N',
       [&](auto& c, auto& rt) {
         return gen::MM_KI(c, rt, period, 'N', var(rt, "_RODZ2_DOK"), var(rt, "_MAG2_DOK"), var(rt, "_OPROCZ2_DOK"));
       }},
      {'F',
       [&](auto& c, auto& rt) {
         return gen::INNE_KI(c, rt, period, 'F', var(rt, "_RODZ3_DOK"), var(rt, "_MAG3_DOK"), var(rt, "_OPROCZ3_DOK"),
                             var(rt, "_OPROCZ3_GRU"));
       }},
      {'X', [&](auto& c, auto& rt) { return gen::RW_KI(c, rt, period, 'X', var(rt, "_RODZ_RW")); }},
  };
  for (const auto& [kind, call] : kinds) {
    SCOPED_TRACE(std::string(1, kind));
    testing_support::HeadlessConsole hc("{Enter}");
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    rt.variables.setPublic("_MM", Value::character("DEMO"));
    ASSERT_TRUE(call(hc.console, rt)) << hc.framesFile();
    EXPECT_FALSE(rt.variables.find("_BLAD")->logicalValue());
  }

  const std::map<char, int> ledgerKinds = expectJournalsAgree(l.ledger);
  EXPECT_EQ(ledgerKinds, (std::map<char, int>{{'Q', 5}, {'P', 1}, {'M', 4}, {'N', 10}, {'F', 1}}));
  EXPECT_EQ(expectJournalsAgree(l.program), (std::map<char, int>{{'X', 3}}));

  // What each kind took from the warehouse documents, by value.
  std::map<std::string, double> receipts001, documents;  // by kind and warehouse
  for (const char* mag : {"001", "002", "003"}) {
    for (const auto& h : readRows(l.work + "DOK" + mag + "N.DBF"))
      documents[h["RODZAJ_DOK"].text() + mag] += h["WART_ZAK"].num();
  }
  std::map<char, double> posted;
  for (const auto& p : readRows(l.ledger + "DKR_05.DBF")) posted[p["SYM_DOK"].text()[0]] += p["KWOTA"].num();
  for (const auto& p : readRows(l.program + "DKR_05.DBF")) posted[p["SYM_DOK"].text()[0]] += p["KWOTA"].num();
  EXPECT_NEAR(posted['Q'], documents["PZ001"], 0.001);
  EXPECT_NEAR(posted['P'], documents["PZ003"], 0.001);
  EXPECT_NEAR(posted['M'], documents["MM001"], 0.001);
  EXPECT_NEAR(posted['N'], documents["WZ001"] + documents["WZ002"], 0.001);
  EXPECT_NEAR(posted['F'], documents["PW001"] + documents["PW002"], 0.001);
  EXPECT_NEAR(posted['X'], documents["RW002"] + documents["RW003"], 0.001);
  EXPECT_GT(documents["PW003"], 0);  // left out with its warehouse group
  posting_test::expectLedgerIndexesConsistent(l.ledger);
}

// The demo's cash: both registers (kinds "1" and "2") and the single
// register's tables (kind "K"), each report one journal document holding
// one posting per cash document line, the register's cash account against
// the other side.
TEST(PostingDemo, DemoCashReportsPostOneJournalDocumentPerReport) {
  DemoWork demo;
  const auto& l = demo.layout();
  for (const std::string reg : {"01", "02", ""})
    for (const std::string& t : {"KP" + reg + "_N", "KP" + reg + "_P", "KW" + reg + "_N", "KW" + reg + "_P",
                                 reg.empty() ? std::string("RAP_KAS") : "RAPKAS" + reg})
      demo.copy(t + ".DBF");
  for (const char* t : {"DOS_N.DBF", "SPR_N.DBF", "KON.DBF"}) demo.copy(t);
  demo.enterProgram();

  struct Register {
    std::string number;
    char code;
    std::string cash;
    std::string kpw;
  };
  const Register registers[] = {
      {"01", '1', "100-01", "KP01"}, {"02", '2', "100-02", "KP02"}, {"", 'K', "100-00", "KP"}};
  const transfer::GeneratorPeriod month{"05", storage::Date::fromYmd(2026, 5, 1), storage::Date::fromYmd(2026, 5, 31),
                                        ""};
  for (const Register& r : registers) {
    SCOPED_TRACE(r.code);
    testing_support::HeadlessConsole hc("x");
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    rt.variables.setPublic("_MM", Value::character("DEMO"));
    ASSERT_TRUE(r.number.empty() ? transfer::generators::KASA(hc.console, rt, month)
                                 : transfer::generators::KASA_W(hc.console, rt, month, r.number, r.code));
  }

  const auto dok = readRows(l.ledger + "DOK_05.DBF");
  const auto dkr = readRows(l.ledger + "DKR_05.DBF");
  std::map<std::string, const demo_test::Row*> journal;
  for (const auto& d : dok) journal[d["SYM_DOK"].text()] = &d;
  std::map<std::string, std::vector<const demo_test::Row*>> postings;
  for (const auto& p : dkr) postings[p["SYM_DOK"].text()].push_back(&p);
  std::map<std::string, std::pair<double, double>> turnover;
  for (const auto& o : readRows(l.ledger + "OBROTY.DBF"))
    turnover[trimmed(o["KONTO"])] = {o["OBROTY_WN"].num(), o["OBROTY_MA"].num()};

  std::size_t reports = 0;
  for (const Register& r : registers) {
    SCOPED_TRACE(r.code);
    const std::string suffix = r.number;
    double received = 0, paid = 0;
    for (const auto& line : readRows(l.work + "KP" + suffix + "_P.DBF")) received += line["WPLATA"].num();
    for (const auto& line : readRows(l.work + "KW" + suffix + "_P.DBF")) paid += line["WYPLATA"].num();
    EXPECT_NEAR(turnover[r.cash].first, received, 0.001);
    EXPECT_NEAR(turnover[r.cash].second, paid, 0.001);

    for (const auto& report : readRows(l.work + (suffix.empty() ? "RAP_KAS" : "RAPKAS" + suffix) + ".DBF")) {
      ++reports;
      const std::string number = std::string(1, r.code) + "/" + report["NR_DOK"].text();
      SCOPED_TRACE(number);
      ASSERT_TRUE(journal.count(number));
      const auto& d = *journal[number];
      EXPECT_EQ(d["DATA_DOK"].dateValue(), report["DATA_DO"].dateValue());
      const std::string label = "RK " + report["NR_DOK"].text() + "/" + report["ROK_DOK"].text();
      EXPECT_EQ(trimmed(d["TRESC_DOK"]), suffix.empty() ? label : "KASA Nr " + suffix + " - " + label + " DEMO");
      const auto& mine = postings[number];
      ASSERT_FALSE(mine.empty());
      EXPECT_EQ(d["LICZBA_DKR"].num(), static_cast<double>(mine.size()));
      double debit = 0, credit = 0;
      for (std::size_t i = 0; i < mine.size(); ++i) {
        const auto& p = *mine[i];
        debit += p["KWOTA"].num();
        credit += p["KWOTA"].num();
        const std::string position = std::to_string(i + 1);  // one line, one position
        EXPECT_EQ(p["POZ_DKR"].text(), std::string(4 - position.size(), '0') + position);
        const bool receipt = p["TRESC_DKR"].text().rfind(r.kpw, 0) == 0;
        EXPECT_EQ(trimmed(receipt ? p["WN"] : p["MA"]), r.cash) << p["TRESC_DKR"].text();
        EXPECT_FALSE(trimmed(receipt ? p["MA"] : p["WN"]).empty());
        EXPECT_GE(p["DATA"].dateValue(), report["DATA_OD"].dateValue());
        EXPECT_LE(p["DATA"].dateValue(), report["DATA_DO"].dateValue());
        EXPECT_EQ(trimmed(p["KOD_OPE"]), suffix.empty() ? "" : "COM");
      }
      EXPECT_NEAR(d["OBROTY_WN"].num(), debit, 0.001);
      EXPECT_NEAR(d["OBROTY_MA"].num(), credit, 0.001);
    }
  }
  EXPECT_EQ(dok.size(), reports);
  // A cash payment of an invoice settles the receivable the sale opened.
  bool settled = false;
  for (const auto& p : dkr)
    settled |= trimmed(p["WYROZNIK"]).rfind("FV", 0) == 0 && trimmed(p["MA"]).rfind("201-", 0) == 0;
  EXPECT_TRUE(settled);
  posting_test::expectLedgerIndexesConsistent(l.ledger);
}

// The demo's bank statements and nettings: every journal document balances
// (the bank side completes each position), and each bank account carries
// exactly the month's transfers of its statement.
TEST(PostingDemo, DemoPaymentsAndNettingsPostUnderTheirStatements) {
  DemoWork demo;
  const auto& l = demo.layout();
  for (const char* t : {"ZAP.DBF", "DOS_N.DBF", "SPR_N.DBF", "KON.DBF"}) demo.copy(t);
  demo.enterProgram();
  const transfer::GeneratorPeriod may{"05", storage::Date::fromYmd(2026, 5, 1), storage::Date::fromYmd(2026, 5, 31),
                                      ""};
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
    ASSERT_TRUE(
        transfer::generators::BANK(hc.console, rt, may,
                                   {kind, rt.variables.find("_NAZ" + n + "_WYC")->text(),
                                    rt.variables.find("_NR_B" + n)->text(), rt.variables.find("_BANK" + n)->text()}));
  }
  {
    testing_support::HeadlessConsole hc(enters());
    storage::Runtime rt{storage::DriveMap{}};
    loadConfiguration(rt, l);
    ASSERT_TRUE(transfer::generators::KOMPENSATA(hc.console, rt, may, 'J', "KOMPENSATY"));
  }

  const auto dok = readRows(l.ledger + "DOK_05.DBF");
  const auto dkr = readRows(l.ledger + "DKR_05.DBF");
  std::map<std::string, std::pair<double, double>> bank;
  for (const auto& p : dkr) {
    const std::string wn = trimmed(p["WN"]), ma = trimmed(p["MA"]);
    if (wn.rfind("130-", 0) == 0) bank[wn].first += p["KWOTA"].num();
    if (ma.rfind("130-", 0) == 0) bank[ma].second += p["KWOTA"].num();
  }
  const std::map<char, int> perKind = expectJournalsAgree(l.ledger);
  for (const auto& d : dok) {
    SCOPED_TRACE(d["SYM_DOK"].text());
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

// The demo's sales under the four kinds: wholesale "S" (series FA, types
// FV and FK, settling last month's advance), retail "G" (receipts RA of
// series DE, summed apart when paid in full), export "R" (series FE) and
// services "H" (series FU), each with the day's summary postings.
TEST(PostingDemo, DemoSalesPostUnderTheFourKinds) {
  DemoWork demo;
  const auto& l = demo.layout();
  for (const char* t : {"SPR_N.DBF", "SPR_T.DBF", "SL_MAG.DBF", "KON.DBF"}) demo.copy(t);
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
  demo.enterProgram();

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
  const std::map<char, int> perKind = expectJournalsAgree(l.ledger);
  for (const auto& d : dok) {
    const std::string sym = d["SYM_DOK"].text();
    SCOPED_TRACE(sym);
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
