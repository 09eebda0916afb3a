// The cash report generators end to end: reports of May 2026 with their
// receipts and disbursements posted one journal document per report, on
// small installations built in the test.
#include "posting_fixture.h"
#include "transfer/generators/cash.h"
#include "transfer/generators/cash_report_rows.h"
#include "transfer/generators/generator_scope.h"

namespace posting_test {
namespace {

using testing_support::HeadlessConsole;

// One cash document line as this fixture writes it; the defaulted fields let a brace list stop
// after the amount, so {"Poza okresem", 40} is a plain line with no settled document and no
// account.
struct CashLineRow {
  std::string tresc;
  double amount;
  std::string kind = {};  // RODZAJ_DOK
  std::string nr = {};    // NR_DOS or NR_FAK
  std::string year = {};  // ROK_DOS or ROK_FAK
  std::string series = {};
  std::string account = {};  // KONTO_MA of a receipt, KONTO_WN of a disbursement
  // Written into the opposite amount column of the same line. The disbursement in writeRegister
  // carries 7 here, yet ReportRowsFollowTheFieldRules expects its report row to have WPLATA 0, and
  // its posting is 50 alone.
  double otherSide = 0;      // WYPLATA of a receipt line, WPLATA of a disbursement line
};

// A header row of the KP or KW table. An empty kon, as on disbursement 00002, leaves the
// contractor name blank, giving the posting text "KW01 00002  /".
struct CashDoc {
  std::string nr;
  Date date;
  std::string kon;
  std::vector<CashLineRow> lines;
};

// One row of the register's report table; the period from..to decides which documents a report
// takes and must match the run's period boundaries.
struct Report {
  std::string nr, year;
  Date from, to;
};

// Receipts on the cash account's debit, disbursements on its credit; the
// texts show what the rows carry and what the relations reach.
std::vector<RuleRow> cashRules(const std::string& kod, const std::string& sym, const std::string& cash,
                               const std::string& tag) {
  // Text of an expression that the generator evaluates per report row. Traced for the FV receipt:
  // KPW "KP01", NR_ZAP "00001", NUMER_DOS empty, NUMER_FAK "00012/FA/2026", contractor "Alfa",
  // then "/", and the receipt rule adds the sale's "Gamma": "KP01 00001 00012/FA/2026 Alfa/Gamma".
  const std::string head = "KPW+\" \"+NR_ZAP+\" \"+TRIM(NUMER_DOS)+TRIM(NUMER_FAK)+\" \"+TRIM(FIRMY->NAZWA_KON)+\"/\"";
  // Receipt rule: WPLATA debits the cash account and credits KONTO_MA, or "201-" plus the
  // contractor's number when the line has none. The settlement tag is tag+RODZAJ_DOK+NR_FAK, so
  // the KX line with no number yields "1KX", and the plain "Utarg" line only "1". The disbursement
  // row mirrors this with WYPLATA, "202-" and "DO"+NR_DOS.
  return {{kod, sym, "WPLATA", cash, "IIF(EMPTY(KONTO_MA),\"201-\"+FIRMY->NR_KON,KONTO_MA)",
           head + "+TRIM(SPR->NAZWA_KON)", tag + "+RODZAJ_DOK+NR_FAK", "", "DATA_ZAP", ""},
          {kod, "", "WYPLATA", "IIF(EMPTY(KONTO_WN),\"202-\"+FIRMY->NR_KON,KONTO_WN)", cash,
           head + "+TRIM(DOS->OPIS_FAK)", "\"DO\"+NR_DOS", "", "DATA_ZAP", ""}};
}

class CashPostings : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    writePlan({{"100", "999-99", ""},
               {"149", "999", ""},
               {"201", "999-99999", "T"},
               {"202", "999-99999", "T"},
               {"402", "999", ""}});
    // Register rules: the expected postings for register 01 show the cash account "100-01" and the
    // tag "1", so _KTORA and _K_KOD evaluate to "01" and "1" in that run.
    std::vector<RuleRow> rules = cashRules("1", "1", "\"100-\"+_KTORA", "_K_KOD");
    // Rules of the single register's kind "K": a fixed cash account "100-00" and a literal tag
    // "K", used by TheSingleRegisterPostsUnderKindKWithoutOperatorCode.
    for (auto& r : cashRules("K", "RK", "\"100-00\"", "\"K\"")) rules.push_back(r);
    writeRules(rules);
    // The empty report-row template; ReportRowsFollowTheFieldRules writes the same definition into
    // the work directory and finds it as QPZAP.DBF.
    tables::writeEmpty(rt, program, tables::cashTemplate());
    {
      // Two purchases share the number 00012 but differ in year. The disbursement names year 2018
      // and its posting reads "FZ 9", so the lookup must use the year as well as the number.
      tables::TableWriter w(rt, work, tables::purchases());
      w.add({{"ROK_DOS", txt("2018")}, {"NR_DOS", txt("00012")}, {"NR_KON", txt("00002")}, {"OPIS_FAK", txt("FZ 9")}});
      w.add({{"ROK_DOS", txt("2026")}, {"NR_DOS", txt("00012")}, {"NR_KON", txt("00002")}, {"OPIS_FAK", txt("FZ 26")}});
      w.finish();
    }
    {
      // Two sales share type FV and number 00012 but differ in series. The FA receipt shows
      // "Gamma", never "Delta", so the series takes part in the lookup.
      tables::TableWriter w(rt, work, tables::salesDocuments("SPR_N"));
      w.add({{"RODZAJ_DOK", txt("FV")},
             {"SERIA_FAK", txt("FA")},
             {"ROK_DOK", txt("2026")},
             {"NR_DOK", txt("00012")},
             {"NAZWA_KON", txt("Gamma")}});
      w.add({{"RODZAJ_DOK", txt("FV")},
             {"SERIA_FAK", txt("FB")},
             {"ROK_DOK", txt("2026")},
             {"NR_DOK", txt("00012")},
             {"NAZWA_KON", txt("Delta")}});
      w.finish();
    }
  }

  // Writes headers and lines for one side: "KP" means receipts, anything else disbursements, which
  // only swaps the amount and account columns. The other column of each pair gets a filler value
  // so that the generator must pick the right one.
  void writeDocs(const std::string& prefix, const std::string& reg, const std::vector<CashDoc>& docs) {
    const bool receipt = prefix == "KP";
    tables::TableWriter headers(rt, work, tables::cashHeaders(prefix, reg));
    tables::TableWriter lines(rt, work, tables::cashLines(prefix, reg));
    for (const CashDoc& d : docs) {
      headers.add(
          {{"ROK_ZAP", txt("2026")}, {"NR_ZAP", txt(d.nr)}, {"DATA_ZAP", Value::date(d.date)}, {"NR_KON", txt(d.kon)}});
      for (const CashLineRow& l : d.lines) {
        // Only purchase settlements ("DO") use the NR_DOS/ROK_DOS pair; every other kind,
        // including an empty one, fills NR_FAK/ROK_FAK.
        const bool purchase = l.kind == "DO";
        lines.add({{"ROK_ZAP", txt("2026")},
                   {"NR_ZAP", txt(d.nr)},
                   {"TRESC", txt(l.tresc)},
                   {receipt ? "WPLATA" : "WYPLATA", n(l.amount)},
                   {receipt ? "WYPLATA" : "WPLATA", n(l.otherSide)},
                   {"RODZAJ_DOK", txt(l.kind)},
                   {purchase ? "NR_DOS" : "NR_FAK", txt(l.nr)},
                   {purchase ? "ROK_DOS" : "ROK_FAK", txt(l.year)},
                   {"SERIA_FAK", txt(l.series)},
                   {receipt ? "KONTO_MA" : "KONTO_WN", txt(l.account)},
                   // The other side's account is never taken.
                   {receipt ? "KONTO_WN" : "KONTO_MA", txt("999")}});
      }
    }
    // Both tables are finished only after every document, so headers and lines of one side land
    // together.
    headers.finish();
    lines.finish();
  }
  void writeReports(const std::string& reg, const std::vector<Report>& reports) {
    tables::TableWriter w(rt, work, tables::cashReports(reg));
    for (const Report& r : reports)
      w.add({{"NR_DOK", txt(r.nr)},
             {"ROK_DOK", txt(r.year)},
             {"DATA_OD", Value::date(r.from)},
             {"DATA_DO", Value::date(r.to)}});
    w.finish();
  }
  // Three reports of May and the documents of the first and the third.
  void writeRegister(const std::string& reg) {
    // Reports 00005, 00006 and 00007 tile May (1–10, 11–20, 21–31). Only the first gets documents
    // in the period; receipt 00003 of the 22nd belongs to the third.
    writeReports(
        reg,
        {{"00005", "2026", may(1), may(10)}, {"00006", "2026", may(11), may(20)}, {"00007", "2026", may(21), may(31)}});
    writeDocs("KP", reg,
              {{"00001",
                may(3),
                "00001",
                {{"Wplata FV", 100, "FV", "00012", "2026", "FA"}, {"Utarg", 20, "", "", "", "", "149"}}},
               {"00002",
                may(5),
                "00002",
                {{"Wplata PA", 30, "PA", "00003", "2026", "FA"}, {"Zwrot", 5, "KX", "00099", "2026", "FA"}}},
               {"00003", may(22), "00001", {{"Poza okresem", 40}}}});
    // Disbursement 00002 of the 2nd still falls into the first report, and it sorts first in the
    // journal because it has the earliest day.
    writeDocs("KW", reg,
              {{"00001", may(3), "00002", {{"Zaplata DO", 50, "DO", "00012", "2018", "", "", 7}}},
               {"00002", may(2), "", {{"Poczta", 8.5, "", "", "", "", "402"}}}});
  }

  // One call of KASA_W (register `reg` with code `code`) or, with an empty
  // register, KASA, over May `from`..`to`.
  Outcome runCash(const std::string& keys, const std::string& reg, char code, int from = 1, int to = 20) {
    // Keys are fed to the generator's prompts in order. Each shown screen becomes a frame, so the
    // frame count tells how many times the run waited for a key.
    HeadlessConsole hc(keys);
    // A fresh runtime for every call, so variables and open tables do not carry over between runs
    // within one test.
    storage::Runtime r{storage::DriveMap{}};
    setRunVariables(r);
    Outcome o;
    const transfer::GeneratorPeriod period{"05", may(from), may(to), program};
    // An empty register chooses KASA; otherwise KASA_W gets the register number and the rule code,
    // which must match a kod of the rules written.
    o.result = reg.empty() ? transfer::generators::KASA(hc.console, r, period)
                           : transfer::generators::KASA_W(hc.console, r, period, reg, code);
    o.blad = r.variables.find("_BLAD")->logicalValue();
    o.frames = hc.frames();
    // A first free area of 1 means that the generator left no table open, even when it refuses.
    EXPECT_EQ(r.workspace.firstFreeArea(), 1) << "every table closed";
    return o;
  }
};

struct Expected {
  std::string poz, tresc;
  double kwota;
  std::string wn, ma, wyr;
  int day;
};

// Sizes are asserted first, so indexing want by dkr's position cannot run past either vector;
// postings are compared in stored order.
void expectPostings(const std::vector<Row>& dkr, const std::string& sym, const std::vector<Expected>& want,
                    const std::string& operatorCode) {
  ASSERT_EQ(dkr.size(), want.size());
  for (std::size_t i = 0; i < dkr.size(); ++i) {
    SCOPED_TRACE("posting " + std::to_string(i + 1) + ": " + want[i].tresc);
    EXPECT_EQ(dkr[i]["SYM_DOK"].text(), sym);
    EXPECT_EQ(dkr[i]["POZ_DKR"].text(), want[i].poz);
    EXPECT_EQ(trimmed(dkr[i]["TRESC_DKR"]), want[i].tresc);
    EXPECT_DOUBLE_EQ(dkr[i]["KWOTA"].num(), want[i].kwota);
    EXPECT_EQ(trimmed(dkr[i]["WN"]), want[i].wn);
    EXPECT_EQ(trimmed(dkr[i]["MA"]), want[i].ma);
    EXPECT_EQ(trimmed(dkr[i]["WYROZNIK"]), want[i].wyr);
    EXPECT_EQ(dkr[i]["DATA"].dateValue(), may(want[i].day));
    EXPECT_EQ(trimmed(dkr[i]["KOD_OPE"]), operatorCode);
  }
}

// The first report's lines by day, receipts before disbursements within a
// day, one position per line; "DO", "F…" and "P…" lines carry the settled
// document's number, other kinds neither.
std::vector<Expected> firstReport(const std::string& kpw, const std::string& cash, const std::string& tag) {
  // Ordered by day, with receipts before disbursements on day 3. Debits sum to 8.5+100+20+50+30+5
  // = 213.5, which is the first journal document's turnover. Position numbers run one per line,
  // 0001 to 0006.
  return {{"0001", "KW" + kpw + " 00002  /", 8.5, "402", cash, "DO", 2},
          {"0002", "KP" + kpw + " 00001 00012/FA/2026 Alfa/Gamma", 100, cash, "201-00001", tag + "FV00012", 3},
          {"0003", "KP" + kpw + " 00001  Alfa/", 20, cash, "149", tag, 3},
          {"0004", "KW" + kpw + " 00001 00012/2018 Beta/FZ 9", 50, "202-00002", cash, "DO00012", 3},
          {"0005", "KP" + kpw + " 00002 00003/FA/2026 Beta/", 30, cash, "201-00002", tag + "PA00003", 5},
          {"0006", "KP" + kpw + " 00002  Beta/", 5, cash, "201-00002", tag + "KX", 5}};
}

TEST_F(CashPostings, EachReportOfThePeriodBecomesOneJournalDocument) {
  writeRegister("01");
  // Period 1..20 holds the first two reports whole; "x" answers the pause.
  Outcome o = runCash("x", "01", '1', 1, 20);
  ASSERT_TRUE(o.result);
  EXPECT_FALSE(o.blad);

  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);  // the third report ends after the period
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "1/00005");
  EXPECT_EQ(dok[0]["DATA_DOK"].dateValue(), may(10));
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "KASA Nr 01 - RK 00005/2026 TEST");
  EXPECT_EQ(dok[0]["LICZBA_DKR"].num(), 6);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 213.5);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_MA"].num(), 213.5);
  // A report without documents still has its journal document.
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "1/00006");
  EXPECT_EQ(dok[1]["DATA_DOK"].dateValue(), may(20));
  EXPECT_EQ(trimmed(dok[1]["TRESC_DOK"]), "KASA Nr 01 - RK 00006/2026 TEST");
  EXPECT_EQ(dok[1]["LICZBA_DKR"].num(), 0);
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_WN"].num(), 0);
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_MA"].num(), 0);

  expectPostings(rows("DKR_05"), "1/00005", firstReport("01", "100-01", "1"), "COM");

  std::map<std::string, std::pair<double, double>> turnover;
  for (const auto& r : rows("OBROTY")) turnover[trimmed(r["KONTO"])] = {r["OBROTY_WN"].num(), r["OBROTY_MA"].num()};
  // Cash debit 155 = 100+20+30+5 (receipts); credit 58.5 = 8.5+50 (disbursements).
  EXPECT_DOUBLE_EQ(turnover["100-01"].first, 155);
  EXPECT_DOUBLE_EQ(turnover["100-01"].second, 58.5);
  // Both receipts of contractor 00002 have no account, so both fall to 201-00002: 30+5 = 35.
  EXPECT_DOUBLE_EQ(turnover["201-00002"].second, 35);
  EXPECT_DOUBLE_EQ(turnover["202-00002"].first, 50);
  // Six accounts touched: 100-01, 402, 201-00001, 149, 202-00002 and 201-00002.
  EXPECT_EQ(rows("KONTA").size(), 6u);
  std::map<std::string, double> saldo;
  for (const auto& r : rows("ROZLICZ")) saldo[trimmed(r["KONTO"]) + " " + trimmed(r["WYROZNIK"])] = r["SALDO"].num();
  // Balance is debit minus credit per account and tag: the FV receipt credits 100, giving -100,
  // and the DO payment debits 50.
  EXPECT_DOUBLE_EQ(saldo["201-00001 1FV00012"], -100);
  EXPECT_DOUBLE_EQ(saldo["202-00002 DO00012"], 50);

  // The pause took the first key; the please-wait box came after it.
  ASSERT_EQ(o.frames.size(), 1u);
  // Rows 5 and 7 of the only frame, the pause screen, name the register and the step.
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "RAPORTY KASOWE - KASA Nr 01");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 7), "Dołączenie zbioru dekretów do LEDGO-a");
  EXPECT_EQ(o.frames[0].find("Proszę czekać"), std::string::npos);

  expectIndexesConsistent();
  expectPeerReads();
  // The run's temporary indexes are gone afterwards, while the register run leaves RAP_P_R.DBF in
  // the work directory.
  for (const char* f : {"RAP_RR.NTX", "DOS_RR.NTX", "SPR_RR.NTX", "RAP_P_R.NTX", "KP01PRR.NTX", "KP01NRR.NTX",
                        "KW01PRR.NTX", "KW01NRR.NTX"})
    EXPECT_FALSE(std::filesystem::exists(work + f)) << f;
  EXPECT_TRUE(std::filesystem::exists(work + "RAP_P_R.DBF"));
}

// Each case lists the journal symbols it should produce; a period that ends before a report's last
// day skips that report without refusing.
TEST_F(CashPostings, ThePeriodMustStartOnTheFirstDayOfAReport) {
  writeRegister("01");
  struct Case {
    int from, to;
    std::vector<std::string> journals;
  } cases[] = {{2, 31, {}},                       // starts inside the first report
               {11, 31, {"1/00006", "1/00007"}},  // from the second report on
               {1, 9, {}},                        // the first report ends after the period
               {21, 30, {}}};                     // so does the last
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    // The ledger's month tables are emptied before every case, so one case's journals neither
    // count in the next nor trip the already-posted check.
    for (const auto& def : tables::monthlyLedgerTables("05")) tables::writeEmpty(rt, ledger, def);
    // "x" answers the pause, and "{Enter}" acknowledges a refusal message when one comes.
    Outcome o = runCash("x{Enter}", "01", '1', c.from, c.to);
    std::vector<std::string> journals;
    for (const auto& d : rows("DOK_05")) journals.push_back(d["SYM_DOK"].text());
    EXPECT_EQ(journals, c.journals);
    // Only a start on the 2nd, inside the first report, refuses. Case 1..9 succeeds with no
    // journals, because report 00005 ends on the 10th.
    const bool refused = c.from == 2;
    EXPECT_EQ(o.result, !refused);
    if (refused) {
      // Two frames: the pause screen, then the refusal box.
      ASSERT_EQ(o.frames.size(), 2u);
      // Too wide for the screen: the box breaks it before the "!".
      EXPECT_NE(o.frames[1].find("║ Żaden z raportów kasowych - KASA Nr 01 nie rozpoczyna się od daty 02.05.26 ║\n║ !"),
                std::string::npos)
          << o.frames[1];
      EXPECT_NE(o.frames[1].find("PRZERYWAMY PRZENOSZENIE DANYCH !"), std::string::npos);
      EXPECT_TRUE(rows("DKR_05").empty());
    }
  }
  EXPECT_FALSE(std::filesystem::exists(work + "RAP_RR.NTX"));
}

TEST_F(CashPostings, AReportAlreadyInTheJournalStopsTheRegister) {
  writeRegister("01");
  // A journal document 1/00006 already exists before the run.
  writeJournal({{"1/00006", may(20)}});
  Outcome o = runCash("x{Enter}", "01", '1', 1, 20);
  EXPECT_FALSE(o.result);
  auto dok = rows("DOK_05");
  // The existing 1/00006 stays first, and the newly posted 1/00005 is appended after it at index
  // 1. Report 00005 is posted completely before 00006 is checked.
  ASSERT_EQ(dok.size(), 2u);  // the first report stays written
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "1/00005");
  EXPECT_EQ(dok[1]["LICZBA_DKR"].num(), 6);
  EXPECT_EQ(rows("DKR_05").size(), 6u);
  ASSERT_EQ(o.frames.size(), 2u);
  const std::string& f = o.frames[1];
  EXPECT_NE(f.find("KASA Nr 01 - Raport kasowy nr 00006/2026 za okres 11.05.26-20.05.26"), std::string::npos) << f;
  EXPECT_NE(f.find("║  już został przeniesiony do dziennika 1/00006PRZERYWAMY PRZENOSZENIE DANYCH ║\n║ !"),
            std::string::npos)
      << f;
  // What the screen said of the report before.
  EXPECT_EQ(HeadlessConsole::row(f, 18),
            "Przenosimy raport kasowy nr 00005/2026 z KASY Nr 01 za okres 01.05.26-10.05.26");
  // The underline under the report message is 57 asterisks wide.
  EXPECT_EQ(HeadlessConsole::row(f, 19), std::string(57, '*'));
  EXPECT_EQ(HeadlessConsole::row(f, 20), "do dok. księg.: 1/00005");
  expectIndexesConsistent();
}

// Codes "1" and "2" share symbol "C", and the journal symbol holds only the symbol and the report
// number, so 00005/2026 of register 01 and 00005/2025 of register 02 both map to C/00005.
TEST_F(CashPostings, TwoRegistersWithOneSymbolCollideOnTheReportNumber) {
  std::vector<RuleRow> rules = cashRules("1", "C", "\"100-\"+_KTORA", "_K_KOD");
  for (auto& r : cashRules("2", "C", "\"100-\"+_KTORA", "_K_KOD")) rules.push_back(r);
  writeRules(rules);
  writeRegister("01");
  // The same number in another year.
  writeReports("02", {{"00005", "2025", may(1), may(10)}});
  writeDocs("KP", "02", {{"00001", may(4), "", {{"Utarg", 70, "", "", "", "", "149"}}}});
  writeDocs("KW", "02", {});
  // Register 01 over 1..10 posts only report 00005, as C/00005.
  ASSERT_TRUE(runCash("x", "01", '1', 1, 10).result);
  // Register 02 then meets C/00005 already in the journal and stops before writing anything of its
  // own.
  Outcome o = runCash("x{Enter}", "02", '2', 1, 10);
  EXPECT_FALSE(o.result);
  ASSERT_EQ(o.frames.size(), 2u);
  EXPECT_NE(o.frames[1].find("KASA Nr 02 - Raport kasowy nr 00005/2025 za okres 01.05.26-10.05.26"), std::string::npos)
      << o.frames[1];
  EXPECT_NE(o.frames[1].find("║  już został przeniesiony do dziennika C/00005PRZERYWAMY PRZENOSZENIE DANYCH ║\n║ !"),
            std::string::npos)
      << o.frames[1];
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 1u);
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "C/00005");
  for (const auto& p : rows("DKR_05")) EXPECT_EQ(p["SYM_DOK"].text(), "C/00005");
  // The six postings are register 01's; register 02's receipt of 70 left nothing behind.
  EXPECT_EQ(rows("DKR_05").size(), 6u);
  expectIndexesConsistent();
}

// Rules exist only for codes "1" and "K", so register code '3' has no rule rows.
TEST_F(CashPostings, ARegisterCodeWithoutRulesIsRefused) {
  writeRegister("03");
  Outcome o = runCash("x{Enter}", "03", '3', 1, 20);
  EXPECT_FALSE(o.result);
  ASSERT_EQ(o.frames.size(), 2u);
  EXPECT_NE(o.frames[1].find("Przenoszenie raportów kasowych jest niezdefiniowane !"), std::string::npos)
      << o.frames[1];
  EXPECT_TRUE(rows("DOK_05").empty());
}

TEST_F(CashPostings, TheSingleRegisterPostsUnderKindKWithoutOperatorCode) {
  symbolWidth = 2;
  sharedDictionary = false;
  // The source system numbers its contractors apart from the ledger:
  // its 00001 is the ledger's Beta, its 00002 the ledger's Alfa.
  writeKon({{"00001", "Beta zrodlowa", "Opole", "5556667788"}, {"00002", "Alfa zrodlowa", "Krakow", "1234567890"}});
  writeRegister("");
  // No keys are given; the single register shows neither a pause nor a question when it succeeds.
  Outcome o = runCash("", "", 'K', 1, 20);
  ASSERT_TRUE(o.result);
  EXPECT_TRUE(o.frames.empty());  // no pause, no question
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  // In this setting the journal symbol keeps four digits of the report number after "RK/", while
  // TRESC_DOK keeps the full "00005/2026".
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "RK/0005");
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "RK 00005/2026");
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "RK/0006");
  auto want = firstReport("", "100-00", "K");
  // Contractors reached through KON: the source's 00001 is the ledger's 00002.
  // KPW is "KP" or "KW" in its 4-character field.
  const std::vector<std::string> texts = {"KW   00002  /",
                                          "KP   00001 00012/FA/2026 Beta/Gamma",
                                          "KP   00001  Beta/",
                                          "KW   00001 00012/2018 Alfa/FZ 9",
                                          "KP   00002 00003/FA/2026 Alfa/",
                                          "KP   00002  Alfa/"};
  // With separate dictionaries, the contractor accounts swap: source 00001 posts to 00002 and
  // source 00002 to 00001. Positions 0 and 3 are disbursements, whose contra account is on the
  // debit side, and the rest are on the credit side.
  const char* accounts[] = {"402", "201-00002", "149", "202-00001", "201-00001", "201-00001"};
  for (std::size_t i = 0; i < want.size(); ++i) {
    want[i].tresc = texts[i];
    (i == 0 || i == 3 ? want[i].wn : want[i].ma) = accounts[i];
  }
  expectPostings(rows("DKR_05"), "RK/0005", want, "");
  // Unlike a register run, the single register leaves no RAP_P_R.DBF in the work directory.
  EXPECT_FALSE(std::filesystem::exists(work + "RAP_P_R.DBF"));
  for (const char* f : {"RAP_RR.NTX", "RAP_P_R.NTX", "KPPRR.NTX", "KWNRR.NTX"})
    EXPECT_FALSE(std::filesystem::exists(work + f)) << f;
  expectIndexesConsistent();
  expectPeerReads();

  // Its messages name no register.
  for (const auto& def : tables::monthlyLedgerTables("05")) tables::writeEmpty(rt, ledger, def);
  // A start on the 3rd falls inside report 00005, so the run is refused with a single frame, and
  // the message names no register.
  Outcome refused = runCash("{Enter}", "", 'K', 3, 20);
  EXPECT_FALSE(refused.result);
  ASSERT_EQ(refused.frames.size(), 1u);
  EXPECT_NE(refused.frames[0].find("Żaden z raportów kasowych nie rozpoczyna się od daty 03.05.26 !"),
            std::string::npos)
      << refused.frames[0];
  // RK/0005 is put in the emptied journal, so rerunning 1..20 finds report 00005 already posted.
  writeJournal({{"RK/0005", may(10)}});
  Outcome again = runCash("{Enter}", "", 'K', 1, 20);
  EXPECT_FALSE(again.result);
  ASSERT_EQ(again.frames.size(), 1u);
  EXPECT_NE(again.frames[0].find(" Raport kasowy nr 00005/2026 za okres 01.05.26-10.05.26"), std::string::npos)
      << again.frames[0];
  EXPECT_NE(again.frames[0].find(" już został przeniesiony do dziennika RK/0005PRZERYWAMY"), std::string::npos);
}

// The report rows themselves: one per line of the documents dated within
// the report, each side's amount and account only on its own kind of
// document, the settled document's fields by the line's kind.
TEST_F(CashPostings, ReportRowsFollowTheFieldRules) {
  writeRegister("01");
  HeadlessConsole hc("");
  storage::Runtime r{storage::DriveMap{}};
  // The template is written into the work directory and renamed to the report-row table, then
  // opened, so appendCashLines has a target area.
  tables::writeEmpty(r, work, tables::cashTemplate());
  std::filesystem::rename(work + "QPZAP.DBF", work + "RAP_P_R.DBF");
  ASSERT_EQ(r.workspace.use(work + "RAP_P_R.DBF", storage::OpenOptions{false, false}, "RAP_P_R"),
            storage::OpenStatus::Ok);
  // appendCashLines appends into the area of RAP_P_R passed here, not into one it opens itself.
  const int area = r.workspace.selected();
  const transfer::generators::CashDocuments docs{work, "01", true};
  const std::vector<std::string> temp{work + "KP01PRR.NTX", work + "KP01NRR.NTX", work + "KW01PRR.NTX",
                                      work + "KW01NRR.NTX"};
  {
    // Index files built during appendCashLines exist while the scope lives and are removed when it
    // ends.
    transfer::generators::GeneratorScope scope(r, "KASA_W");
    for (const char* prefix : {"KP", "KW"})
      ASSERT_TRUE(transfer::generators::appendCashLines(hc.console, r, docs, prefix, may(3), may(10), area, scope));
    // Area 1 holds RAP_P_R; every other table appendCashLines opened is closed again by each
    // call's return.
    EXPECT_EQ(r.workspace.firstFreeArea(), 2) << "only RAP_P_R open";
    for (const std::string& f : temp) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  }
  // The index files made on the way go with the call; RAP_P_R, open before
  // it, stays open.
  for (const std::string& f : temp) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  EXPECT_EQ(r.workspace.firstFreeArea(), 2);
  r.workspace.closeAll();

  // Natural order: receipts of the 3rd and 5th, then the disbursement of
  // the 3rd (the one of the 2nd is before the report's first day).
  struct Want {
    const char* kpw;
    const char* nrZap;
    int day;
    const char* kon;
    double wplata, wyplata;
    const char* kind;
    const char* nrDos;
    const char* rokDos;
    const char* seria;
    const char* rokFak;
    const char* nrFak;
    const char* numerDos;
    const char* numerFak;
    const char* ma;
    const char* wn;
  } want[] = {
      {"KP01", "00001", 3, "00001", 100, 0, "FV", "", "", "FA", "2026", "00012", "", "00012/FA/2026", "", ""},
      {"KP01", "00001", 3, "00001", 20, 0, "", "", "", "", "", "", "", "", "149", ""},
      {"KP01", "00002", 5, "00002", 30, 0, "PA", "", "", "FA", "2026", "00003", "", "00003/FA/2026", "", ""},
      {"KP01", "00002", 5, "00002", 5, 0, "KX", "", "", "", "", "", "", "", "", ""},
      {"KW01", "00001", 3, "00002", 0, 50, "DO", "00012", "2018", "", "", "", "00012/2018", "", "", ""},
  };
  // Read after closeAll, so every appended row is on disk. Rows follow the order of appending: the
  // KP lines, then the KW lines.
  const auto got = readRows(work + "RAP_P_R.DBF");
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Want& w = want[i];
    const Row& g = got[i];
    SCOPED_TRACE(std::string(w.kpw) + " " + w.nrZap + " " + w.kind);
    EXPECT_EQ(g["KPW"].text(), w.kpw);
    EXPECT_EQ(g["NR_ZAP"].text(), w.nrZap);
    EXPECT_EQ(g["ROK_ZAP"].text(), "2026");
    EXPECT_EQ(g["DATA_ZAP"].dateValue(), may(w.day));
    EXPECT_EQ(trimmed(g["NR_KON"]), w.kon);
    EXPECT_DOUBLE_EQ(g["WPLATA"].num(), w.wplata);
    EXPECT_DOUBLE_EQ(g["WYPLATA"].num(), w.wyplata);
    EXPECT_EQ(trimmed(g["RODZAJ_DOK"]), w.kind);
    EXPECT_EQ(trimmed(g["NR_DOS"]), w.nrDos);
    EXPECT_EQ(trimmed(g["ROK_DOS"]), w.rokDos);
    EXPECT_EQ(trimmed(g["SERIA_FAK"]), w.seria);
    EXPECT_EQ(trimmed(g["ROK_FAK"]), w.rokFak);
    EXPECT_EQ(trimmed(g["NR_FAK"]), w.nrFak);
    EXPECT_EQ(trimmed(g["NUMER_DOS"]), w.numerDos);
    EXPECT_EQ(trimmed(g["NUMER_FAK"]), w.numerFak);
    EXPECT_EQ(trimmed(g["KONTO_MA"]), w.ma);
    EXPECT_EQ(trimmed(g["KONTO_WN"]), w.wn);
  }
}

}  // namespace
}  // namespace posting_test
