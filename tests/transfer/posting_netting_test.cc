// The netting generator end to end: one journal document per day with
// every posting at position 0001, in contractor order, and both day checks.
#include <filesystem>

#include "payments_fixture.h"

namespace posting_test {
namespace {

using testing_support::HeadlessConsole;

// The receivable credited by the received side, the payable debited by the
// paid side; the text shows the day's first netting's received amount.
std::vector<RuleRow> nettingRules(const std::string& symbol = "J") {
  // Two rows of one kind: the first, credited from WPLATA, carries `symbol`; the second, debited
  // from WYPLATA, leaves it blank. The account is "201-" or "202-" plus the last two characters of
  // NR_KON, so contractor 00002 gives 201-02, as k1 expects. STR(…,10,2) followed by LTRIM turns
  // 30 into "30.00". A "!" is added only when _SUMX is true, and no expected text below shows one.
  return {
      {"J", symbol, "WPLATA", "", "\"201-\"+RIGHT(NR_KON,2)",
       "\"Komp \"+TRIM(UWAGI)+\" \"+LTRIM(STR(_KWOTA_ODB,10,2))+\" "
       "\"+LTRIM(STR(_KWOTA_DOS,10,2))+IIF(_SUMX,\"!\",\"\")",
       "RODZAJ_DOK+NR_FAK", "", "DATA_ZAP", ""},
      {"J", "", "WYPLATA", "\"202-\"+RIGHT(NR_KON,2)", "", "\"Komp \"+TRIM(UWAGI)", "\"DO\"+NR_DOS", "", "DATA_ZAP",
       ""},
  };
}

// Every test starts with the netting rules of journal J. Tests that need another symbol or another
// kind overwrite them with writeRules.
class Netting : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    writeRules(nettingRules());
  }
};

// One expected posting; an empty wn or ma means that side must be blank.
struct Want {
  const char* sym;
  const char* text;
  double amount;
  const char* wn;
  const char* ma;
};

// Compares postings one by one in order. Position 0001, blank remarks and operator code COM are
// required of every posting, whatever `want` holds.
void expectPostings(const std::vector<Row>& got, const std::vector<Want>& want, const std::string& input) {
  SCOPED_TRACE(input);
  // ASSERT rather than EXPECT, so the loop never indexes past the end of `got` when fewer postings
  // were written.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("posting " + std::to_string(i + 1));
    EXPECT_EQ(got[i]["SYM_DOK"].text(), want[i].sym);
    EXPECT_EQ(got[i]["POZ_DKR"].text(), "0001");
    EXPECT_EQ(trimmed(got[i]["TRESC_DKR"]), want[i].text);
    EXPECT_DOUBLE_EQ(got[i]["KWOTA"].num(), want[i].amount);
    EXPECT_EQ(trimmed(got[i]["WN"]), want[i].wn);
    EXPECT_EQ(trimmed(got[i]["MA"]), want[i].ma);
    EXPECT_EQ(trimmed(got[i]["UWAGI"]), "");
    EXPECT_EQ(got[i]["KOD_OPE"].text(), "COM");
  }
}

// The "P" row, the zero-amount k5 and the rows of 30 April and 1 June post nothing. On 5 May,
// contractor 00001's k2 and k3 come before 00002's k1 and k4, though k1 was written first. 9 May
// still receives a document, J/00002 with no postings, so 12 May becomes J/00003.
TEST_F(Netting, EachDaySharesPositionOneInContractorOrder) {
  writePayments({{may(5), "Q", "k1", 30, 0, "00002"},
                 {may(5), "Q", "k2", 0, 30, "00001", "DO", "00004"},
                 {may(5), "P", "1 przelew", 99, 0, "00001"},
                 {may(5), "Q", "k3", 30, 0, "00001"},
                 {may(5), "Q", "k4", 0, 30, "00002", "DO", "00005"},
                 {may(9), "Q", "k5", 0, 0, "00001"},
                 {may(12), "Q", "k6", 12.5, 0, "00001"},
                 {may(12), "Q", "k7", 0, 12.5, "00001", "DO", "00006"},
                 {Date::fromYmd(2026, 4, 30), "Q", "k0", 1, 0, "00001"},
                 {Date::fromYmd(2026, 6, 1), "Q", "k8", 1, 0, "00001"}});
  // A single Enter accepts the journal position offered on the prompt, 00001 as row 9 of the first
  // frame shows.
  Outcome o = runNetting("{Enter}");
  ASSERT_TRUE(o.result) << (o.frames.empty() ? "" : o.frames.back());
  expectPostings(postings(),
                 {{"J/00001", "Komp k2", 30, "202-01", ""},
                  {"J/00001", "Komp k3 0.00 30.00", 30, "", "201-01"},
                  {"J/00001", "Komp k1 0.00 30.00", 30, "", "201-02"},
                  {"J/00001", "Komp k4", 30, "202-02", ""},
                  {"J/00003", "Komp k6 12.50 0.00", 12.5, "", "201-01"},
                  {"J/00003", "Komp k7", 12.5, "202-01", ""}},
                 describe(payments));
  auto dok = journal();
  ASSERT_EQ(dok.size(), 3u);
  const char* numbers[] = {"J/00001", "J/00002", "J/00003"};
  const int days[] = {5, 9, 12};
  const int counts[] = {4, 0, 2};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(numbers[i]);
    EXPECT_EQ(dok[i]["SYM_DOK"].text(), numbers[i]);
    EXPECT_EQ(dok[i]["DATA_DOK"].dateValue(), may(days[i]));
    EXPECT_EQ(trimmed(dok[i]["TRESC_DOK"]), "KOMPENSATY");
    EXPECT_EQ(dok[i]["LICZBA_DKR"].num(), counts[i]);
  }
  // The debit turnover of 5 May is 60: the two 30.00 WYPLATA postings of k2 and k4.
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 60);
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_MA"].num(), 0);
  expectLedgerSound();
  expectPeerReads();
  ASSERT_FALSE(o.frames.empty());
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "KOMPENSATY");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 7), "Dołączenie zbioru dekretów do LEDGO-a");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : J od pozycji : 00001");
  // No ZAP_RR table or index may remain in the work directory after the run.
  EXPECT_FALSE(std::filesystem::exists(work + "ZAP_RR.DBF"));
  EXPECT_FALSE(std::filesystem::exists(work + "ZAP_RR.NTX"));
}

// With the two-character symbol J1, numbers take four digits, as in J1/0001. The 6 May row is
// written first, yet 5 May gets the first number, so documents follow dates, not input order.
TEST_F(Netting, TwoCharacterSymbolNumbersDaysWithFourDigits) {
  symbolWidth = 2;
  writeRules(nettingRules("J1"));
  writePayments({{may(6), "Q", "k2", 5, 0, "00001"}, {may(5), "Q", "k1", 4, 0, "00002"}});
  Outcome o = runNetting("{Enter}");
  ASSERT_TRUE(o.result);
  auto dok = journal();
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "J1/0001");
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "J1/0002");
  EXPECT_EQ(dok[1]["DATA_DOK"].dateValue(), may(6));
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : J1 od pozycji : 0001");
  expectJournalAgreesWithPostings(false);
  expectTurnoversMatchPostings();
  expectIndexesConsistent();
}

// Both payments lie outside 10–15 May, so the run writes nothing and still reports success.
TEST_F(Netting, FirstNettingAfterThePeriodWritesNothingAndSucceeds) {
  writePayments({{may(20), "Q", "k1", 5, 0, "00001"}, {may(3), "Q", "k0", 5, 0, "00001"}});
  Outcome o = runNetting("{Enter}", may(10), may(15));
  EXPECT_TRUE(o.result);
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(postings().empty());
}

// The first run fills 5 and 6 May as J/00001 and J/00002. A second run asked to start at 00009 is
// still refused because 5 May is already in the journal, and both tables stay at two rows.
TEST_F(Netting, SecondRunStopsAtTheFirstDayWhateverTheNumber) {
  writePayments({{may(5), "Q", "k1", 5, 0, "00001"}, {may(6), "Q", "k2", 0, 5, "00001", "DO", "00002"}});
  ASSERT_TRUE(runNetting("{Enter}").result);
  ASSERT_EQ(journal().size(), 2u);
  Outcome o = runNetting("00009{Enter}{Enter}");
  EXPECT_FALSE(o.result);
  EXPECT_NE(o.frames.back().find("Dzień 05.05.26 już został przeniesiony do dziennika J/00001"), std::string::npos)
      << o.frames.back();
  EXPECT_NE(o.frames.back().find("PRZERYWAMY PRZENOSZENIE DANYCH !"), std::string::npos);
  EXPECT_EQ(journal().size(), 2u);
  EXPECT_EQ(postings().size(), 2u);
  expectLedgerSound(false);
}

// The journal already holds J/00002 of 1 May. Starting at 00001, 5 May takes J/00001 and is kept.
// 6 May would take J/00002, which is taken, so the run stops and the new document sits second.
TEST_F(Netting, TakenJournalValueStopsTheDayAndKeepsTheDaysBefore) {
  writeJournal({{"J/00002", may(1)}});
  writePayments({{may(5), "Q", "k1", 5, 0, "00001"}, {may(6), "Q", "k2", 7, 0, "00001"}});
  Outcome o = runNetting("00001{Enter}{Enter}");
  EXPECT_FALSE(o.result);
  EXPECT_NE(o.frames.back().find("Istnieje już zapis w dzienniku J/00002 za dzień 06.05.26"), std::string::npos)
      << o.frames.back();
  auto dok = journal();
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "J/00001");
  EXPECT_EQ(dok[1]["LICZBA_DKR"].num(), 1);
  expectLedgerSound(false);
}

// The payments hold a netting on 20 May and a "P" row on 21 May. Bank rules alone leave netting
// undefined, a start on 21 May finds only the P row, and Esc at the number ends the run with no
// message.
TEST_F(Netting, RefusalsWithoutAnythingWritten) {
  struct Case {
    const char* name;
    std::vector<RuleRow> rules;
    Date from;
    std::string keys;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no rule of the kind", bankRules("A"), may(1), "{Enter}",
       "Przenoszenie zapłat - KOMPENSAT jest niezdefiniowane !"},
      {"no netting from the first day on", nettingRules(), may(21), "{Enter}{Enter}",
       "Nie ma kompensat rozpoczynających się od daty 21.05.26 !"},
      {"Esc at the journal number", nettingRules(), may(1), "{Esc}", ""},
  };
  // Written once: every case must write nothing, so the tables are unchanged for the next case.
  writePayments({{may(20), "Q", "k1", 5, 0, "00001"}, {may(21), "P", "1 a", 5, 0, "00001"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeRules(c.rules);
    const Outcome o = runNetting(c.keys, c.from, may(31));
    expectRefusedWithNothingWritten(o, c.message);
  }
}

}  // namespace
}  // namespace posting_test
