// The posting engine's rules through its plainest user, the purchase
// generator: the zero test, day checks, journal numbering, turnovers,
// settlements and the account-shape check.
#include "posting_fixture.h"

#include "transfer/posting/ledger_totals.h"

namespace posting_test {
namespace {

using PostingEngine = PostingTest;
using testing_support::anyFrameHas;

// One debit rule whose amount is a thousandth of the invoice's WART_NET1.
TEST_F(PostingEngine, AmountIsTestedRoundedToTwoDecimals) {
  struct Case {
    double thousandths;
    std::size_t postings;
    double stored;
  };
  // Each case stores a thousandth of WART_NET1 and expects zero-tested, two-decimal rounding: 4
  // gives 0.004, which rounds to 0.00, so there is no posting; 6 gives 0.006, which stores 0.01; 5
  // gives 0.005, which is expected to round up to 0.01; negative amounts mirror the positive ones.
  for (const Case& c : {Case{4, 0, 0}, Case{6, 1, 0.01}, Case{-4, 0, 0}, Case{-6, 1, -0.01}, Case{5, 1, 0.01}}) {
    SCOPED_TRACE("amount " + std::to_string(c.thousandths / 1000));
    // Every case empties the month's tables first, so the posting counts below see only this
    // case's run.
    for (const auto& def : tables::monthlyLedgerTables("05")) tables::writeEmpty(rt, ledger, def);
    writeRules({{"Z", "Z", "WART_NET1/1000", "\"300-01\"", "", "\"x\"", "", "", "", ""}});
    writeInvoices({{"00001", "FV 1", may(3), c.thousandths, 0, 0, 0}});
    ASSERT_TRUE(run("{Enter}").result);
    auto dkr = rows("DKR_05");
    ASSERT_EQ(dkr.size(), c.postings);
    EXPECT_EQ(rows("DOK_05").size(), c.postings);
    if (c.postings) {
      EXPECT_DOUBLE_EQ(dkr[0]["KWOTA"].num(), c.stored);
    }
  }
}

TEST_F(PostingEngine, ADayWithoutPostingsWritesNothingAndKeepsItsSerial) {
  // The May 3 invoice holds only zeros, so every purchase rule yields a zero amount and that day
  // makes no document; May 4 must still get the first serial.
  writeInvoices({{"00001", "FV 1", may(3), 0, 0, 0, 0}, {"00001", "FV 2", may(4), 10, 0, 0, 10}});
  ASSERT_TRUE(run("{Enter}").result);
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 1u);
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "Z/00001");
  EXPECT_EQ(dok[0]["DATA_DOK"].dateValue(), may(4));
  for (const auto& r : rows("DKR_05")) EXPECT_EQ(r["SYM_DOK"].text(), "Z/00001");
  expectIndexesConsistent();
}

TEST_F(PostingEngine, OffersTheSerialAfterTheKindsLastJournalDocument) {
  std::vector<std::pair<std::string, Date>> docs;
  // Seven Z documents take serials 00001 to 00007, while the Y and S documents carry higher
  // serials that must not affect kind Z.
  for (int i = 1; i <= 7; ++i) docs.push_back({"Z/0000" + std::to_string(i), may(i)});
  docs.push_back({"Y/00012", may(1)});
  docs.push_back({"S/00020", may(1)});
  writeJournal(docs);
  writeInvoices({{"00001", "FV 1", may(10), 10, 0, 0, 10}, {"00001", "FV 2", may(12), 10, 0, 0, 10}});
  Outcome o = run("{Enter}");
  ASSERT_TRUE(o.result);
  ASSERT_FALSE(o.frames.empty());
  // Row 9 of the first frame is the prompt that offers the serial, here 00008, one past the last Z
  // document.
  EXPECT_EQ(testing_support::HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : Z od pozycji : 00008");
  auto dok = rows("DOK_05");
  // The 9 documents already present plus one per invoice day (May 10 and 12) give 11, with the new
  // ones at the end.
  ASSERT_EQ(dok.size(), 11u);
  EXPECT_EQ(dok[9]["SYM_DOK"].text(), "Z/00008");
  EXPECT_EQ(dok[10]["SYM_DOK"].text(), "Z/00009");
  expectIndexesConsistent();
}

TEST_F(PostingEngine, TheSameDayIsRefusedTheSecondTimeAndEarlierDaysStay) {
  writeInvoices({{"00001", "FV 1", may(5), 10, 0, 0, 10}});
  // The first run posts only May 5, as Z/00001.
  ASSERT_TRUE(run("{Enter}", 'Z', 5, 5).result);
  writeInvoices({{"00001", "FV 0", may(4), 7, 0, 0, 7}, {"00001", "FV 1", may(5), 10, 0, 0, 10}});
  // The second run covers May 4 to 5: May 4 is posted as Z/00002, then May 5 is refused, and the
  // second Enter answers the message.
  Outcome o = run("{Enter}{Enter}", 'Z', 4, 5);
  EXPECT_FALSE(o.result);
  EXPECT_TRUE(anyFrameHas(o.frames, "Dzień 05.05.26 już został przeniesiony do dziennika Z/00001")) << o.frames.back();
  EXPECT_TRUE(anyFrameHas(o.frames, "PRZERYWAMY PRZENOSZENIE DANYCH !"));
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "Z/00002");
  EXPECT_EQ(dok[1]["DATA_DOK"].dateValue(), may(4));
  // Each posted day has two postings, because WART_VAT1 is zero and that rule is skipped, so two
  // days give 4; the register holds one row per day.
  EXPECT_EQ(rows("DKR_05").size(), 4u);
  EXPECT_EQ(rows("REJ_05").size(), 2u);
  expectIndexesConsistent();
  expectPeerReads();
}

TEST_F(PostingEngine, ATakenDocumentNumberIsRefused) {
  writeJournal({{"Z/00001", may(1)}, {"Z/00005", may(2)}});
  writeInvoices({{"00001", "FV 1", may(4), 10, 0, 0, 10}});
  // The operator types serial 00005, which an existing Z document already uses, so the run stops
  // before any posting.
  Outcome o = run("00005{Enter}{Enter}");
  EXPECT_FALSE(o.result);
  EXPECT_TRUE(anyFrameHas(o.frames, "Istnieje już zapis w dzienniku Z/00005 za dzień 04.05.26")) << o.frames.back();
  EXPECT_EQ(rows("DOK_05").size(), 2u);
  EXPECT_TRUE(rows("DKR_05").empty());
}

TEST_F(PostingEngine, ACreditOnlyPostingCountsOnTheCreditSideOnly) {
  // The debit rule uses WART_NET1, which is 0 on this invoice, so only the credit rule posts.
  writeRules({{"Z", "Z", "WART_BRUT", "", "\"202-01\"", "\"x\"", "", "", "", ""},
              {"Z", "", "WART_NET1", "\"300-01\"", "", "\"y\"", "OPIS_FAK", "", "", ""}});
  writeInvoices({{"00001", "FV 1", may(4), 0, 0, 0, 25}});
  ASSERT_TRUE(run("{Enter}").result);
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 1u);
  EXPECT_EQ(dok[0]["LICZBA_DKR"].num(), 1);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 0);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_MA"].num(), 25);
  auto obroty = rows("OBROTY");
  ASSERT_EQ(obroty.size(), 1u);
  EXPECT_EQ(trimmed(obroty[0]["KONTO"]), "202-01");
  EXPECT_DOUBLE_EQ(obroty[0]["OBROTY_WN"].num(), 0);
  EXPECT_DOUBLE_EQ(obroty[0]["OBROTY_MA"].num(), 25);
  // No distinguisher: no settlement balance even on a settled account.
  EXPECT_TRUE(rows("ROZLICZ").empty());
  auto dkr = rows("DKR_05");
  // An empty side and distinguisher are stored as blanks of the field's width, and TERMIN and DATA
  // stay empty because the rule leaves them blank.
  EXPECT_EQ(dkr[0]["WN"].text(), std::string(15, ' '));
  EXPECT_EQ(dkr[0]["WYROZNIK"].text(), std::string(10, ' '));
  EXPECT_TRUE(dkr[0]["TERMIN"].dateValue().empty());
  EXPECT_TRUE(dkr[0]["DATA"].dateValue().empty());
}

// "FV 12" settles under its first word "FV"; "FV12" under itself. Every
// posting of "FV 12" finds the same record again.
TEST_F(PostingEngine, SettlementsAreKeptByTheFirstWordOfTheDistinguisher) {
  writeRules({{"Z", "Z", "WART_BRUT", "", "\"202-01\"", "\"x\"", "OPIS_FAK", "", "", ""},
              {"Z", "", "WART_NET1", "\"300-01\"", "", "\"y\"", "OPIS_FAK", "", "", ""}});
  // A balance of -100 already exists under key "FV", so the credits for "FV 12" must add to it
  // rather than open a new record.
  writeSettlements({{"202-01", "FV", -100}});
  writeInvoices({{"00001", "FV 12", may(4), 50, 0, 0, 50},
                 {"00002", "FV12", may(4), 30, 0, 0, 30},
                 {"00001", "FV 12", may(5), 20, 0, 0, 20}});
  ASSERT_TRUE(run("{Enter}").result);
  auto rozlicz = rows("ROZLICZ");
  ASSERT_EQ(rozlicz.size(), 2u);
  EXPECT_EQ(rozlicz[0]["WYROZNIK"].text(), "FV            ");
  // -100 minus the credits of 50 and 20 for "FV 12" gives -170; the "FV12" invoice opens its own
  // record at -30, after the existing one.
  EXPECT_DOUBLE_EQ(rozlicz[0]["SALDO"].num(), -170);
  EXPECT_EQ(trimmed(rozlicz[1]["KONTO"]), "202-01");
  EXPECT_EQ(trimmed(rozlicz[1]["WYROZNIK"]), "FV12");
  EXPECT_DOUBLE_EQ(rozlicz[1]["SALDO"].num(), -30);
  // 300 is not a settled account: its distinguisher keeps no balance.
  for (const auto& r : rozlicz) EXPECT_EQ(trimmed(r["KONTO"]), "202-01");
  expectIndexesConsistent();
}

TEST_F(PostingEngine, SettlementKeyIsTheFirstWord) {
  // A value without a blank comes back unchanged; otherwise the part before the first blank is
  // padded to 14 characters, and an all-blank value gives 14 blanks.
  EXPECT_EQ(transfer::posting::settlementKey("FV12"), "FV12");
  EXPECT_EQ(transfer::posting::settlementKey("FV 12     "), "FV            ");
  EXPECT_EQ(transfer::posting::settlementKey("          "), std::string(14, ' '));
}

// Chart structure of 201 is 999-99.
TEST_F(PostingEngine, AccountsOfAWrongShapeAreReportedAndPostedAllTheSame) {
  struct Case {
    const char* account;
    bool ok;
  };
  // "201-1" and "20101" do not fit the 999-99 structure, and 555 is not in the chart at all.
  for (const Case& c : {Case{"201-01", true}, Case{"201-1", false}, Case{"20101", false}, Case{"555-01", false}}) {
    SCOPED_TRACE(c.account);
    for (const auto& def : tables::monthlyLedgerTables("05")) tables::writeEmpty(rt, ledger, def);
    // The accounts table is emptied too, so KONTA holds only this case's account.
    tables::writeEmpty(rt, ledger, tables::accounts());
    writeRules({{"Z", "Z", "WART_NET1", std::string("\"") + c.account + "\"", "", "\"x\"", "", "", "", ""}});
    writeInvoices({{"00001", "FV 1", may(4), 10, 0, 0, 0}});
    // A wrong shape shows a message that needs an extra Enter, yet the run still succeeds.
    Outcome o = run(c.ok ? "{Enter}" : "{Enter}{Enter}");
    ASSERT_TRUE(o.result);
    // _BLAD is set only for a wrong shape; the posting and the account record are written either
    // way.
    EXPECT_EQ(o.blad, !c.ok);
    EXPECT_EQ(anyFrameHas(o.frames, std::string("Konto ") + c.account + " ma bĺĹdnć strukturĹ !"), !c.ok);
    if (!c.ok) {
      // The progress lines of the day stand below the message.
      using testing_support::HeadlessConsole;
      // Rows 18 to 20 of the last frame are checked to show the message did not wipe the progress
      // lines.
      EXPECT_EQ(HeadlessConsole::row(o.frames.back(), 18), "Przenosimy Zakup towarow z dnia 04.05.26");
      EXPECT_EQ(HeadlessConsole::row(o.frames.back(), 19), std::string(46, '*'));
      EXPECT_EQ(HeadlessConsole::row(o.frames.back(), 20), "do dok. księg.: Z/00001");
    }
    auto dkr = rows("DKR_05");
    ASSERT_EQ(dkr.size(), 1u);
    EXPECT_EQ(trimmed(dkr[0]["WN"]), c.account);
    auto konta = rows("KONTA");
    ASSERT_EQ(konta.size(), 1u);
    EXPECT_EQ(trimmed(konta[0]["KONTO"]), c.account);
  }
}

TEST_F(PostingEngine, AKindWithoutRulesWritesNothing) {
  writeRules({{"Y", "Y", "WART_NET2", "\"402\"", "", "\"x\"", "", "", "", ""}});
  writeInvoices({{"00001", "FV 1", may(4), 10, 0, 0, 10}});
  // Only kind Y has rules, but the run is for kind Z.
  ASSERT_TRUE(run("{Enter}", 'Z').result);
  EXPECT_TRUE(rows("DOK_05").empty());
  EXPECT_TRUE(rows("DKR_05").empty());
}

// Amounts with more than 2 decimals: the journal document's turnover is the
// sum of its postings as they are stored, not of the unrounded amounts.
TEST_F(PostingEngine, JournalTurnoversAgreeWithTheStoredPostings) {
  writeRules({{"Z", "Z", "WART_NET1/1000", "\"300-01\"", "\"202-01\"", "\"x\"", "", "", "", ""}});
  // Each invoice yields 0.006, stored as 0.01; three postings therefore give a turnover of 0.03,
  // whereas the unrounded total of 0.018 would give 0.02.
  writeInvoices(
      {{"00001", "A", may(4), 6, 0, 0, 0}, {"00001", "B", may(4), 6, 0, 0, 0}, {"00001", "C", may(4), 6, 0, 0, 0}});
  ASSERT_TRUE(run("{Enter}").result);
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 1u);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 0.03);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_MA"].num(), 0.03);
  // Rule 300-01 is debited and 202-01 credited, so each account has 0.03 on one side and 0 on the
  // other.
  for (const auto& r : rows("OBROTY")) {
    EXPECT_DOUBLE_EQ(r["OBROTY_WN"].num() + r["OBROTY_MA"].num(), 0.03) << trimmed(r["KONTO"]);
  }
}

// NR_REJ of a rule is in _NRR for the rules after it.
TEST_F(PostingEngine, RegisterNumberOfARuleIsVisibleToTheNextRules) {
  writeRules({{"Z", "Z", "WART_NET1", "\"300-01\"", "", "\"a\"", "", "", "", "R7"},
              {"Z", "", "WART_NET1", "", "\"202-01\"", "\"nr \"+_NRR", "", "", "", "R8"},
              {"Z", "", "WART_NET1", "", "\"202-01\"", "\"nr \"+_NRR", "", "", "", ""}});
  writeInvoices({{"00001", "A", may(4), 5, 0, 0, 0}});
  ASSERT_TRUE(run("{Enter}").result);
  auto dkr = rows("DKR_05");
  ASSERT_EQ(dkr.size(), 3u);
  // The second rule sees R7 from the first rule; the third sees R8, which the second rule set.
  EXPECT_EQ(trimmed(dkr[1]["TRESC_DKR"]), "nr R7");
  EXPECT_EQ(trimmed(dkr[2]["TRESC_DKR"]), "nr R8");
}

// With two-character symbols the serial has 4 digits: S1/0012.
TEST_F(PostingEngine, TwoCharacterSymbolsNumberWithFourDigits) {
  // symbolWidth feeds _SYM_DOK2, which selects two-character symbols and four-digit serials.
  symbolWidth = 2;
  writeRules({{"Z", "Z2", "WART_NET1", "\"300-01\"", "", "\"x\"", "", "", "", ""}});
  // Z/00040 has a different symbol, so only Z2/0011 decides the next serial, 0012.
  writeJournal({{"Z2/0011", may(1)}, {"Z/00040", may(1)}});
  writeInvoices({{"00001", "A", may(4), 5, 0, 0, 0}});
  Outcome o = run("{Enter}");
  ASSERT_TRUE(o.result);
  EXPECT_EQ(testing_support::HeadlessConsole::row(o.frames.at(0), 9), "Zapis w dzienniku : Z2 od pozycji : 0012");
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 3u);
  EXPECT_EQ(dok[2]["SYM_DOK"].text(), "Z2/0012");
  EXPECT_EQ(rows("DKR_05").at(0)["SYM_DOK"].text(), "Z2/0012");
}

}  // namespace
}  // namespace posting_test
