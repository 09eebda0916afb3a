// The bank statement generator end to end: positions of single payments
// and runs, the bank side, the selection by bank digit, the stop on
// transfers without a digit and the journal of every day.
#include <filesystem>

#include "payments_fixture.h"

namespace posting_test {
namespace {

using Bank = PaymentsTest;
using testing_support::HeadlessConsole;

// One expected posting, compared field by field against a DKR row: document symbol, position,
// text, amount, debit and credit accounts, and remark.
struct Want {
  const char* sym;
  const char* poz;
  const char* text;
  double amount;
  const char* wn;
  const char* ma;
  const char* uwagi;  // "(A)" on rule postings, blank on summaries
};

// Checks the postings in order against the expectations, trimming the padded text and account
// fields before comparing. Every row must also carry the operator code COM. The input description
// is added to each failure so a mismatch can be traced back to the payments that produced it.
void expectPostings(const std::vector<Row>& got, const std::vector<Want>& want, const std::string& input) {
  SCOPED_TRACE(input);
  // ASSERT rather than EXPECT: on a count mismatch the helper returns before the loop, which would
  // otherwise index past the end of got.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("posting " + std::to_string(i + 1));
    EXPECT_EQ(got[i]["SYM_DOK"].text(), want[i].sym);
    EXPECT_EQ(got[i]["POZ_DKR"].text(), want[i].poz);
    EXPECT_EQ(trimmed(got[i]["TRESC_DKR"]), want[i].text);
    EXPECT_DOUBLE_EQ(got[i]["KWOTA"].num(), want[i].amount);
    EXPECT_EQ(trimmed(got[i]["WN"]), want[i].wn);
    EXPECT_EQ(trimmed(got[i]["MA"]), want[i].ma);
    EXPECT_EQ(trimmed(got[i]["UWAGI"]), want[i].uwagi);
    EXPECT_EQ(got[i]["KOD_OPE"].text(), "COM");
  }
}

// One table-driven scenario: the payments to transfer, the postings expected, the rules in force,
// and whether the resulting ledger should balance.
struct PositionCase {
  const char* name;
  std::vector<Payment> payments;
  std::vector<Want> want;
  // Defaults to the fixture's kind-A bank rules; a case overrides this only when it needs a rule
  // of a particular shape.
  std::vector<RuleRow> rules = bankRules("A");
  // False for cases whose rule postings leave one side without a partner. For example, an 80
  // credit plus a 20 posting with both sides gives debits of 20 against credits of 100.
  bool balanced = true;
};

// A run of one contractor's payments on a day is summed onto a single bank posting. In the first
// case that is 100 + 50 - 30 = 120 on the debit of 130-01. A negative sum, such as 20 - 75.55,
// lands as 55.55 on the credit side. A zero sum writes no summary. A lone payment instead gets the
// bank account on its empty side. Positions follow contractor number, not input order.
TEST_F(Bank, PositionsGetTheirBankSide) {
  const std::vector<PositionCase> cases = {
      {"run of receipts 100 and 50 and a disbursement 30",
       {{may(5), "P", "1 a", 100, 0, "00001"},
        {may(5), "P", "1 b", 50, 0, "00001"},
        {may(5), "P", "1 c", 0, 30, "00001", "DO", "00003"}},
       {{"A/00001", "0001", "Wplata 1 a", 100, "", "201-01", "(A)"},
        {"A/00001", "0001", "Wplata 1 b", 50, "", "201-01", "(A)"},
        {"A/00001", "0001", "Wyplata 1 c", 30, "202-01", "", "(A)"},
        {"A/00001", "0001", "Wyplata 1 c", 120, "130-01", "", ""}}},
      {"run paying out more than it receives",
       {{may(5), "P", "1 a", 20, 0, "00001"}, {may(5), "P", "1 b", 0, 75.55, "00001", "DO", "00003"}},
       {{"A/00001", "0001", "Wplata 1 a", 20, "", "201-01", "(A)"},
        {"A/00001", "0001", "Wyplata 1 b", 75.55, "202-01", "", "(A)"},
        {"A/00001", "0001", "Wyplata 1 b", 55.55, "", "130-01", ""}}},
      {"cancelling run",
       {{may(5), "P", "1 a", 100, 0, "00001"}, {may(5), "P", "1 b", 0, 100, "00001", "DO", "00003"}},
       {{"A/00001", "0001", "Wplata 1 a", 100, "", "201-01", "(A)"},
        {"A/00001", "0001", "Wyplata 1 b", 100, "202-01", "", "(A)"}}},
      {"single receipt and single disbursement",
       {{may(5), "P", "1 a", 70, 0, "00002"}, {may(5), "P", "1 b", 0, 20, "00001", "DO", "00003"}},
       {{"A/00001", "0001", "Wyplata 1 b", 20, "202-01", "130-01", "(A)"},
        {"A/00001", "0002", "Wplata 1 a", 70, "130-01", "201-02", "(A)"}}},
      {"contractor order groups a run around another contractor",
       {{may(5), "P", "1 a", 10, 0, "00002"}, {may(5), "P", "1 b", 5, 0, "00001"}, {may(5), "P", "1 c", 6, 0, "00001"}},
       {{"A/00001", "0001", "Wplata 1 b", 5, "", "201-01", "(A)"},
        {"A/00001", "0001", "Wplata 1 c", 6, "", "201-01", "(A)"},
        {"A/00001", "0001", "Wplata 1 c", 11, "130-01", "", ""},
        {"A/00001", "0002", "Wplata 1 a", 10, "130-01", "201-02", "(A)"}}},
      {"a payment without postings first: the position starts again",
       {{may(5), "P", "1 a", 0, 0, "00001"}, {may(5), "P", "1 b", 40, 0, "00001"}},
       {{"A/00001", "0001", "Wplata 1 b", 40, "130-01", "201-01", "(A)"}}},
      {"a run whose last payment posts nothing keeps its last text and its posted sum",
       {{may(5), "P", "1 a", 60, 0, "00001"}, {may(5), "P", "1 b", 40, 0, "00001"}},
       {{"A/00001", "0001", "Wplata 1 a", 60, "", "201-01", "(A)"},
        {"A/00001", "0001", "Wplata 1 a", 60, "130-01", "", ""}},
       {{"A", "A", "IIF(TRIM(UWAGI)=\"1 b\",0,WPLATA)", "", "\"201-\"+RIGHT(NR_KON,2)", "\"Wplata \"+TRIM(UWAGI)", "",
         "", "DATA_ZAP", ""}}},
      {"one contractor on two days: two single payments",
       {{may(6), "P", "1 b", 20, 0, "00001"}, {may(5), "P", "1 a", 10, 0, "00001"}},
       {{"A/00001", "0001", "Wplata 1 a", 10, "130-01", "201-01", "(A)"},
        {"A/00002", "0001", "Wplata 1 b", 20, "130-01", "201-01", "(A)"}}},
      {"a rule posting with both sides is left as it is",
       {{may(5), "P", "1 a", 70, 0, "00001"}},
       {{"A/00001", "0001", "Oplata 1 a", 70, "139", "201-01", "(A)"}},
       {{"A", "A", "WPLATA", "\"139\"", "\"201-\"+RIGHT(NR_KON,2)", "\"Oplata \"+TRIM(UWAGI)", "", "", "DATA_ZAP",
         ""}}},
      {"two rule postings: only the last gets the bank account",
       {{may(5), "P", "1 a", 100, 0, "00001"}},
       {{"A/00001", "0001", "Czesc 1 a", 80, "", "201-01", "(A)"},
        {"A/00001", "0001", "Reszta 1 a", 20, "130-01", "221", "(A)"}},
       {{"A", "A", "WPLATA*0.8", "", "\"201-\"+RIGHT(NR_KON,2)", "\"Czesc \"+TRIM(UWAGI)", "", "", "DATA_ZAP", ""},
        {"A", "", "WPLATA*0.2", "", "\"221\"", "\"Reszta \"+TRIM(UWAGI)", "", "", "DATA_ZAP", ""}},
       false},
      {"a rule posting without either side gets the bank on its credit side only",
       {{may(5), "P", "1 a", 15, 0, "00001"}},
       {{"A/00001", "0001", "Bez stron 1 a", 15, "", "130-01", "(A)"}},
       {{"A", "A", "WPLATA", "", "", "\"Bez stron \"+TRIM(UWAGI)", "", "", "DATA_ZAP", ""}},
       false},
      {"the rules see _SUMX in a run and _KWOTA_OD of the run closed last",
       {{may(5), "P", "1 a", 5, 0, "00001"}, {may(5), "P", "1 b", 6, 0, "00001"}, {may(5), "P", "1 c", 7, 0, "00002"}},
       {{"A/00001", "0001", "jeden 1 a 0.00", 5, "", "201-01", "(A)"},
        {"A/00001", "0001", "seria 1 b 0.00", 6, "", "201-01", "(A)"},
        {"A/00001", "0001", "seria 1 b 0.00", 11, "130-01", "", ""},
        {"A/00001", "0002", "jeden 1 c 11.00", 7, "130-01", "201-02", "(A)"}},
       {{"A", "A", "WPLATA", "", "\"201-\"+RIGHT(NR_KON,2)",
         "IIF(_SUMX,\"seria \",\"jeden \")+TRIM(UWAGI)+\" \"+LTRIM(STR(_KWOTA_OD,10,2))", "", "", "DATA_ZAP", ""}}},
  };
  // Each case rebuilds rules and payments and runs a full transfer, then checks the postings,
  // their dates against their journal documents, and the ledger balance.
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Called again by hand because gtest runs SetUp only once per TEST_F, and this loop holds many
    // cases.
    SetUp();
    writeRules(c.rules);
    writePayments(c.payments);
    Outcome o = runBank("{Enter}");
    // On failure, shows the payments and the last screen, guarding against an empty frame list.
    ASSERT_TRUE(o.result) << describe(c.payments) << (o.frames.empty() ? "" : o.frames.back());
    EXPECT_FALSE(o.blad);
    expectPostings(postings(), c.want, describe(c.payments));
    // Rule postings are dated by the payment, summaries by the day.
    std::map<std::string, Date> days;
    // Maps each journal document symbol to its date, so every posting can be checked against the
    // document it belongs to.
    for (const auto& d : journal()) days[d["SYM_DOK"].text()] = d["DATA_DOK"].dateValue();
    for (const auto& p : postings()) EXPECT_EQ(p["DATA"].dateValue(), days[p["SYM_DOK"].text()]);
    expectLedgerSound(c.balanced);
  }
}

// The bank side gets the structure check of every posted side: reported,
// counted in _BLAD, and posted all the same.
TEST_F(Bank, WronglyShapedBankAccountIsReportedAndPosted) {
  // Contractor 00001 has a single payment and 00002 a run of two, so the bank account lands on two
  // postings.
  writePayments(
      {{may(5), "P", "1 a", 10, 0, "00001"}, {may(5), "P", "1 b", 4, 0, "00002"}, {may(5), "P", "1 c", 5, 0, "00002"}});
  // Runs with the bank account 130-1 in place of the default. The extra Enters answer the
  // structure reports that this account triggers.
  Outcome o = runBank("{Enter}{Enter}{Enter}", 'A', may(1), may(31), "1", "130-1");
  ASSERT_TRUE(o.result);
  EXPECT_TRUE(o.blad);
  int reported = 0;
  // Adding a bool counts the frames that show the report for 130-1.
  for (const auto& f : o.frames) reported += f.find("Konto 130-1 ma bĺĹdnć strukturĹ !") != std::string::npos;
  // Two reports: one for position 0001's debit and one for the summary of the 00002 run, 4 + 5 =
  // 9.
  EXPECT_EQ(reported, 2);
  expectPostings(postings(),
                 {{"A/00001", "0001", "Wplata 1 a", 10, "130-1", "201-01", "(A)"},
                  {"A/00001", "0002", "Wplata 1 b", 4, "", "201-02", "(A)"},
                  {"A/00001", "0002", "Wplata 1 c", 5, "", "201-02", "(A)"},
                  {"A/00001", "0002", "Wplata 1 c", 9, "130-1", "", ""}},
                 describe(payments));
  expectLedgerSound();
}

TEST_F(Bank, RunOfOneHundredFiftyAndMinusThirtyLeavesTheLedgerInStep) {
  // The receipts carry invoice distinguishers FV, so the settlement table can be checked per
  // document below.
  writePayments({{may(5), "P", "1 a", 100, 0, "00001", "FV", "00011"},
                 {may(5), "P", "1 b", 50, 0, "00001", "FV", "00012"},
                 {may(5), "P", "1 c", 0, 30, "00001", "DO", "00003"}});
  Outcome o = runBank("{Enter}");
  ASSERT_TRUE(o.result);
  auto dok = journal();
  ASSERT_EQ(dok.size(), 1u);
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "A/00001");
  EXPECT_EQ(dok[0]["DATA_DOK"].dateValue(), may(5));
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "Bank A TEST");
  // Four postings: the three rule postings plus the run summary.
  EXPECT_EQ(dok[0]["LICZBA_DKR"].num(), 4);
  // Debits are 30 + 120 = 150, and credits are 100 + 50 = 150.
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 150);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_MA"].num(), 150);
  auto dkr = postings();
  ASSERT_EQ(dkr.size(), 4u);
  // Rule postings keep their own fields; the summary has the day's date and
  // neither distinguisher nor due date.
  EXPECT_EQ(trimmed(dkr[0]["WYROZNIK"]), "FV00011");
  EXPECT_EQ(dkr[0]["DATA"].dateValue(), may(5));
  EXPECT_EQ(trimmed(dkr[2]["WYROZNIK"]), "DO00003");
  EXPECT_EQ(trimmed(dkr[3]["WYROZNIK"]), "");
  EXPECT_EQ(dkr[3]["TERMIN"].dateValue(), Date());
  EXPECT_EQ(dkr[3]["DATA"].dateValue(), may(5));
  // Builds a map from "account distinguisher" to balance out of the settlement table ROZLICZ.
  std::map<std::string, double> saldo;
  for (const auto& r : rows("ROZLICZ")) saldo[trimmed(r["KONTO"]) + " " + trimmed(r["WYROZNIK"])] = r["SALDO"].num();
  // Credits appear negative and debits positive. The summary on 130-01 has no distinguisher, and
  // the map must hold exactly these three entries.
  EXPECT_EQ(saldo,
            (std::map<std::string, double>{{"201-01 FV00011", -100}, {"201-01 FV00012", -50}, {"202-01 DO00003", 30}}));
  expectLedgerSound();
  expectPeerReads();
  // The screen while the day is transferred and the work files afterwards.
  ASSERT_FALSE(o.frames.empty());
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "ZAPŁATY - WB Bank A");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 7), "Dołączenie zbioru dekretów do LEDGO-a");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : A od pozycji : 00001");
  // The per-run work files must be gone after the transfer. The error table stays behind, but
  // empty.
  for (const char* f : {"ZAP_RR.DBF", "ZAP_RR.NTX", "DOS_RR.NTX", "SPR_RR.NTX"})
    EXPECT_FALSE(std::filesystem::exists(work + f)) << f;
  EXPECT_TRUE(std::filesystem::exists(work + "ZAP_ERR.DBF"));
  EXPECT_TRUE(rows("../ROBOCZY/ZAP_ERR").empty());
}

TEST_F(Bank, PurchasePaymentWithoutContractorJoinsTheRunOfItsPurchasesContractor) {
  // Links purchase document 00007 to contractor 00002 and 00008 to 00001.
  writePurchaseRecords({{"00007", "00002"}, {"00008", "00001"}});
  writePayments({{may(5), "P", "1 a", 40, 0, "00002"},
                 {may(5), "P", "1 b", 0, 15, "", "DO", "00007"},
                 {may(5), "P", "1 c", 9, 0, "00001"}});
  ASSERT_TRUE(runBank("{Enter}").result);
  // Payment 1 b has no contractor. Its DO 00007 resolves to contractor 00002, so it joins that
  // run: 40 - 15 = 25 on the debit of 130-01.
  expectPostings(postings(),
                 {{"A/00001", "0001", "Wplata 1 c", 9, "130-01", "201-01", "(A)"},
                  {"A/00001", "0002", "Wplata 1 a", 40, "", "201-02", "(A)"},
                  {"A/00001", "0002", "Wyplata 1 b", 15, "202-02", "", "(A)"},
                  {"A/00001", "0002", "Wyplata 1 b", 25, "130-01", "", ""}},
                 describe(payments));
  expectLedgerSound();
}

TEST_F(Bank, DaysWithoutPostingsStillGetAJournalDocumentAndANumber) {
  // Written in reverse date order, yet the documents come out numbered by date. May 6 has only a
  // zero payment.
  writePayments({{may(7), "P", "1 c", 20, 0, "00001"},
                 {may(6), "P", "1 b", 0, 0, "00001"},
                 {may(5), "P", "1 a", 10, 0, "00001"}});
  ASSERT_TRUE(runBank("{Enter}").result);
  auto dok = journal();
  ASSERT_EQ(dok.size(), 3u);
  const char* numbers[] = {"A/00001", "A/00002", "A/00003"};
  const int days[] = {5, 6, 7};
  // Day 6 posts nothing but still takes the number A/00002.
  const int counts[] = {1, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dok[i]["SYM_DOK"].text(), numbers[i]);
    EXPECT_EQ(dok[i]["DATA_DOK"].dateValue(), may(days[i]));
    EXPECT_EQ(dok[i]["LICZBA_DKR"].num(), counts[i]);
  }
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_WN"].num(), 0);
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_MA"].num(), 0);
  EXPECT_EQ(postings().back()["SYM_DOK"].text(), "A/00003");
  expectLedgerSound();
}

TEST_F(Bank, TakenJournalNumberStopsTheDayAndKeepsTheDaysBefore) {
  // A/00002 already exists, so day 6 cannot take it.
  writeJournal({{"A/00002", may(1)}});
  writePayments({{may(5), "P", "1 a", 10, 0, "00001"}, {may(6), "P", "1 b", 20, 0, "00001"}});
  // The dialog offers 3, after A/00002; the operator starts at 1.
  Outcome o = runBank("00001{Enter}{Enter}");
  // Day 5 is posted as A/00001 first. The stop on day 6 then leaves that posting in place and
  // returns failure.
  EXPECT_FALSE(o.result);
  ASSERT_FALSE(o.frames.empty());
  EXPECT_NE(o.frames.back().find("Zapłaty za dzień 06.05.26 już zostały przeniesione do dziennika A/00002"),
            std::string::npos)
      << o.frames.back();
  EXPECT_NE(o.frames.back().find("PRZERYWAMY PRZENOSZENIE DANYCH !"), std::string::npos);
  auto dok = journal();
  // The pre-existing A/00002 plus the new A/00001 holding day 5's single posting.
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "A/00001");
  EXPECT_EQ(dok[1]["LICZBA_DKR"].num(), 1);
  ASSERT_EQ(postings().size(), 1u);
  expectLedgerSound();
}

// A second run over the same days offers the next free number; the day
// check keeps the statement from being posted twice under it.
TEST_F(Bank, SecondRunOverTheSameDaysStopsAtTheFirstDay) {
  writePayments({{may(5), "P", "1 a", 10, 0, "00001"}, {may(6), "P", "1 b", 20, 0, "00001"}});
  ASSERT_TRUE(runBank("{Enter}").result);
  // The first run used A/00001 and A/00002, so the dialog offers 00003. Both days are already in
  // the journal, though, and the run stops before writing anything.
  Outcome o = runBank("{Enter}{Enter}");
  EXPECT_FALSE(o.result);
  EXPECT_NE(o.frames[0].find("Zapis w dzienniku : A od pozycji : 00003"), std::string::npos) << o.frames[0];
  EXPECT_NE(o.frames.back().find("Dzień 05.05.26 już został przeniesiony do dziennika A/00001"), std::string::npos)
      << o.frames.back();
  EXPECT_EQ(journal().size(), 2u);
  EXPECT_EQ(postings().size(), 2u);
  expectLedgerSound();
}

// The first character of a transfer's remark is its bank digit. Kinds Q and G are never selected.
TEST_F(Bank, SelectsTheStatementsTransfersByBankDigit) {
  writePayments({{may(5), "P", "1 a", 10, 0, "00001"},
                 {may(5), "P", "2 b", 20, 0, "00001"},
                 {may(5), "P", "3 c", 30, 0, "00001"},
                 {may(5), "Q", "1 d", 40, 0, "00001"},
                 {may(5), "G", "1 e", 50, 0, "00001"}});
  struct Case {
    std::string statements;
    char kind;
    const char* digit;
    double posted;  // the summary of the run of the selected transfers
  };
  // With three statements, A, B and C take digits 1, 2 and 3 (10, 20, 30). With two, A with digit
  // 3 takes 30. With one statement, every P transfer is taken whatever the digit: 10 + 20 + 30 =
  // 60.
  for (const Case& c : {Case{"3", 'A', "1", 10}, Case{"3", 'B', "2", 20}, Case{"3", 'C', "3", 30},
                        Case{"2", 'A', "3", 30}, Case{"1", 'A', "9", 60}}) {
    SCOPED_TRACE(c.statements + c.kind + c.digit);
    // Clears the ledger between cases, so the sum below sees only this case's postings.
    emptyLedger(false);
    writeRules(bankRules(std::string(1, c.kind)));
    statements = c.statements;
    ASSERT_TRUE(runBank("{Enter}", c.kind, may(1), may(31), c.digit).result);
    double sum = 0;
    for (const auto& p : postings())
      if (trimmed(p["WN"]) == "130-01") sum += p["KWOTA"].num();
    EXPECT_DOUBLE_EQ(sum, c.posted);
  }
}

// The case table shows the rule. On the 22nd, kind A takes the transfer with digit 2 and kind B
// the one with digit 1, whatever digit is given; kind C takes the given digit. From the 23rd,
// every kind takes the given digit. For example, A with 7 posts 1 on the 22nd and 32 on the 23rd.
TEST_F(Bank, MarkingChangedOnTheTwentyThirdOfAprilTwoThousandEighteen) {
  month = "04";
  // The April ledger tables are created empty, since the fixture's month is May.
  for (const auto& def : tables::monthlyLedgerTables("04")) tables::writeEmpty(rt, ledger, def);
  const Date d22 = Date::fromYmd(2018, 4, 22), d23 = Date::fromYmd(2018, 4, 23);
  writePayments({{d22, "P", "2 a", 1, 0, "00001"},
                 {d22, "P", "1 b", 2, 0, "00001"},
                 {d22, "P", "7 c", 4, 0, "00001"},
                 {d23, "P", "2 d", 8, 0, "00001"},
                 {d23, "P", "1 e", 16, 0, "00001"},
                 {d23, "P", "7 f", 32, 0, "00001"}});
  struct Case {
    char kind;
    const char* digit;
    double on22, on23;
  };
  // Amounts are powers of two, so each day's turnover shows exactly which single transfer was
  // chosen.
  for (const Case& c : {Case{'A', "7", 1, 32}, Case{'B', "7", 2, 32}, Case{'C', "7", 4, 32}, Case{'A', "1", 1, 16},
                        Case{'B', "2", 2, 8}, Case{'C', "2", 1, 8}}) {
    SCOPED_TRACE(std::string(1, c.kind) + c.digit);
    // Emptied again before every case, so each case's journal holds just its two days.
    for (const auto& def : tables::monthlyLedgerTables("04")) tables::writeEmpty(rt, ledger, def);
    writeRules(bankRules(std::string(1, c.kind)));
    ASSERT_TRUE(runBank("{Enter}", c.kind, Date::fromYmd(2018, 4, 1), Date::fromYmd(2018, 4, 30), c.digit).result);
    auto dok = journal();
    ASSERT_EQ(dok.size(), 2u);
    EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), c.on22);
    EXPECT_DOUBLE_EQ(dok[1]["OBROTY_WN"].num(), c.on23);
    expectJournalAgreesWithPostings();
  }
}

// On May 9, one transfer has no digit and one has digit 0; both are listed and the transfer stops.
// The Q transfer and the June payment are not listed.
TEST_F(Bank, TransferWithoutBankDigitStopsEveryStatement) {
  writePayments({{may(5), "P", "1 a", 10, 0, "00001"},
                 {may(9), "P", "brak numeru", 123.45, 0, "00002"},
                 {may(9), "P", "0 zero", 0, 7, "00001"},
                 {may(9), "Q", "kompensata", 5, 0, "00001"},
                 {Date::fromYmd(2026, 6, 1), "P", "czerwiec", 5, 0, "00001"}});
  for (char kind : {'A', 'B', 'C'}) {
    SCOPED_TRACE(std::string(1, kind));
    writeRules(bankRules(std::string(1, kind)));
    // The x dismisses the listing, and the last Enter the stop message.
    Outcome o = runBank("{Enter}x{Enter}", kind);
    EXPECT_FALSE(o.result);
    ASSERT_GE(o.frames.size(), 2u);
    // The listing is the frame just before the final stop message.
    const std::string& listing = o.frames[o.frames.size() - 2];
    EXPECT_EQ(HeadlessConsole::row(listing, 4), "PRZELEWY BEZ WSKAZANIA NUMERU BANKU:") << listing;
    EXPECT_EQ(HeadlessConsole::row(listing, 5), "09.05.26        123.45  00002") << listing;
    EXPECT_EQ(HeadlessConsole::row(listing, 6), "09.05.26          7.00  00001") << listing;
    EXPECT_EQ(HeadlessConsole::row(listing, 7), "Naciśnik klawisz") << listing;
    EXPECT_NE(o.frames.back().find("PRZERYWAMY PRZENOSZENIE DANYCH !"), std::string::npos);
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(postings().empty());
    auto err = rows("../ROBOCZY/ZAP_ERR");
    // Only the two listed transfers are copied to the error table, in listing order.
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(trimmed(err[0]["UWAGI"]), "brak numeru");
  }
}

TEST_F(Bank, LongListingOfTransfersWithoutDigitScrolls) {
  std::vector<Payment> ps;
  // The empty remark gives every payment no bank digit. Day i carries an amount of i.
  for (int i = 1; i <= 30; ++i) ps.push_back({may(i), "P", "", static_cast<double>(i), 0, "00001"});
  writePayments(ps);
  Outcome o = runBank("{Enter}x{Enter}");
  EXPECT_FALSE(o.result);
  ASSERT_GE(o.frames.size(), 2u);
  const std::string& listing = o.frames[o.frames.size() - 2];
  // After scrolling, the prompt sits on the bottom row, with the last transfer just above it.
  EXPECT_EQ(HeadlessConsole::row(listing, 24), "Naciśnik klawisz") << listing;
  EXPECT_EQ(HeadlessConsole::row(listing, 23), "30.05.26         30.00  00001") << listing;
  // Header, 30 lines and the prompt: 32 lines from row 4, 11 scrolled off.
  EXPECT_EQ(HeadlessConsole::row(listing, 0), "07.05.26          7.00  00001") << listing;
}

// Each case must end with no journal document and no posting written.
TEST_F(Bank, RefusalsWithoutAnythingWritten) {
  struct Case {
    const char* name;
    std::vector<RuleRow> rules;
    std::vector<Payment> payments;
    std::string keys;
    // An empty message means no particular text is checked in the last frame.
    const char* message;  // in the last frame; empty: none
  };
  // Covers three refusals: rules exist only for kind B, the only transfer carries digit 2, and Esc
  // cancels at the journal number prompt.
  const std::vector<Case> cases = {
      {"no rule of the kind",
       {{"B", "B", "WPLATA", "", "\"201-01\"", "\"x\"", "", "", "", ""}},
       {{may(5), "P", "1 a", 10, 0, "00001"}},
       "{Enter}",
       "Przenoszenie zapłat - WB jest niezdefiniowane !"},
      {"no transfer of the statement",
       bankRules("A"),
       {{may(5), "P", "2 a", 10, 0, "00001"}},
       "{Enter}{Enter}",
       "Nie ma przelewów w dniach : 01.05.26 - 31.05.26 !"},
      {"Esc at the journal number", bankRules("A"), {{may(5), "P", "1 a", 10, 0, "00001"}}, "{Esc}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeRules(c.rules);
    writePayments(c.payments);
    const Outcome o = runBank(c.keys);
    expectRefusedWithNothingWritten(o, c.message);
  }
}

}  // namespace
}  // namespace posting_test
