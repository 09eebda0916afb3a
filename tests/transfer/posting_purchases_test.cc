// The purchase generator end to end: invoices of a month posted day by day,
// with register entries, on small installations built in the test.
#include "posting_fixture.h"

namespace posting_test {
namespace {

using Purchases = PostingTest;

// 5 May holds two invoices in contractor order, 00001's FA 1 and then 00002's FV 2, though FV/7
// was written first; 7 May gets its own document. Each invoice gives three postings at one
// position: net debited to 300-01, VAT to 221, and gross credited to 202-01 with the invoice
// number as WYROZNIK.
TEST_F(Purchases, PostsEachDayIntoItsOwnJournalDocument) {
  writeInvoices({{"00002", "FV/7", may(7), 50, 11.5, 0, 61.5},
                 {"00001", "FA 1", may(5), 100, 23, 0, 123},
                 {"00002", "FV 2", may(5), 10, 2.3, 0, 12.3}});
  Outcome o = run("{Enter}");
  ASSERT_TRUE(o.result);
  EXPECT_FALSE(o.blad);

  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "Z/00001");
  EXPECT_EQ(dok[0]["DATA_DOK"].dateValue(), may(5));
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "Zakup towarow");
  // Two invoices of three postings each.
  EXPECT_EQ(dok[0]["LICZBA_DKR"].num(), 6);
  // 100 + 23 + 10 + 2.3 = 135.3 on each side.
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 135.3);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_MA"].num(), 135.3);
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "Z/00002");
  EXPECT_EQ(dok[1]["DATA_DOK"].dateValue(), may(7));
  EXPECT_EQ(dok[1]["LICZBA_DKR"].num(), 3);

  auto dkr = rows("DKR_05");
  ASSERT_EQ(dkr.size(), 9u);
  struct Expected {
    const char* sym;
    const char* poz;
    const char* tresc;
    double kwota;
    const char* wn;
    const char* ma;
    const char* wyr;
  };
  // Invoices of a day in contractor-number order.
  const Expected want[] = {
      {"Z/00001", "0001", "Zakup FA 1", 100, "300-01", "", ""},
      {"Z/00001", "0001", "VAT FA 1", 23, "221", "", ""},
      {"Z/00001", "0001", "Dostawca Alfa", 123, "", "202-01", "FA 1"},
      {"Z/00001", "0002", "Zakup FV 2", 10, "300-01", "", ""},
      {"Z/00001", "0002", "VAT FV 2", 2.3, "221", "", ""},
      {"Z/00001", "0002", "Dostawca Beta", 12.3, "", "202-01", "FV 2"},
      {"Z/00002", "0001", "Zakup FV/7", 50, "300-01", "", ""},
      {"Z/00002", "0001", "VAT FV/7", 11.5, "221", "", ""},
      {"Z/00002", "0001", "Dostawca Beta", 61.5, "", "202-01", "FV/7"},
  };
  for (std::size_t i = 0; i < dkr.size(); ++i) {
    SCOPED_TRACE("posting " + std::to_string(i + 1));
    EXPECT_EQ(dkr[i]["SYM_DOK"].text(), want[i].sym);
    // Positions count invoices within a document and restart at 0001 on 7 May.
    EXPECT_EQ(dkr[i]["POZ_DKR"].text(), want[i].poz);
    EXPECT_EQ(trimmed(dkr[i]["TRESC_DKR"]), want[i].tresc);
    EXPECT_DOUBLE_EQ(dkr[i]["KWOTA"].num(), want[i].kwota);
    // The account field is stored padded to 15 characters even when that side is blank.
    EXPECT_EQ(dkr[i]["WN"].text().size(), 15u);
    EXPECT_EQ(trimmed(dkr[i]["WN"]), want[i].wn);
    EXPECT_EQ(trimmed(dkr[i]["MA"]), want[i].ma);
    EXPECT_EQ(trimmed(dkr[i]["WYROZNIK"]), want[i].wyr);
    EXPECT_EQ(dkr[i]["KOD_OPE"].text(), "COM");
    // Every posting carries 2 May, not its invoice's date. The due date 30 May appears only on
    // credit postings and is blank on debits.
    EXPECT_EQ(dkr[i]["DATA"].dateValue(), may(2));
    EXPECT_EQ(dkr[i]["TERMIN"].dateValue(), std::string(want[i].ma).empty() ? Date() : may(30));
  }

  // One register entry per invoice, pointing at the document and position of that invoice's
  // postings.
  auto rej = rows("REJ_05");
  ASSERT_EQ(rej.size(), 3u);
  EXPECT_EQ(rej[0]["SYM_DOK"].text(), "Z/00001");
  EXPECT_EQ(rej[0]["POZ_DKR"].text(), "0001");
  EXPECT_EQ(trimmed(rej[0]["NR_REJ"]), "Z1");
  EXPECT_EQ(trimmed(rej[0]["NR_ZRO"]), "FA 1");
  EXPECT_EQ(rej[0]["DATA_ZRO"].dateValue(), may(2));
  // The invoice date lands in DATA_VAT, while DATA_ZRO holds 2 May.
  EXPECT_EQ(rej[0]["DATA_VAT"].dateValue(), may(5));
  EXPECT_EQ(rej[0]["TERMIN"].dateValue(), may(30));
  EXPECT_EQ(rej[0]["NR_KON"].text(), "00001");
  EXPECT_EQ(trimmed(rej[0]["NAZWA_KON"]), "Alfa");
  EXPECT_EQ(trimmed(rej[0]["MIASTO"]), "Krakow");
  EXPECT_EQ(rej[0]["ID_KON"].text(), "123-456-78-90");
  EXPECT_EQ(rej[1]["POZ_DKR"].text(), "0002");
  EXPECT_EQ(rej[1]["NR_KON"].text(), "00002");
  EXPECT_EQ(rej[2]["SYM_DOK"].text(), "Z/00002");

  // Accounts used by several postings are created once, giving exactly the three accounts posted
  // to.
  auto konta = rows("KONTA");
  std::set<std::string> accounts;
  for (const auto& r : konta) accounts.insert(trimmed(r["KONTO"]));
  EXPECT_EQ(accounts, (std::set<std::string>{"300-01", "221", "202-01"}));
  EXPECT_EQ(konta.size(), 3u);

  // May turnovers: 300-01 debit 100 + 10 + 50 = 160, 221 debit 23 + 2.3 + 11.5 = 36.8, and 202-01
  // credit 123 + 12.3 + 61.5 = 196.8.
  auto obroty = rows("OBROTY");
  ASSERT_EQ(obroty.size(), 3u);
  for (const auto& r : obroty) {
    const std::string k = trimmed(r["KONTO"]);
    SCOPED_TRACE(k);
    EXPECT_EQ(r["MIESIAC"].text(), "05");
    if (k == "300-01") {
      EXPECT_DOUBLE_EQ(r["OBROTY_WN"].num(), 160);
    }
    if (k == "221") {
      EXPECT_DOUBLE_EQ(r["OBROTY_WN"].num(), 36.8);
    }
    if (k == "202-01") {
      EXPECT_DOUBLE_EQ(r["OBROTY_WN"].num(), 0);
      EXPECT_DOUBLE_EQ(r["OBROTY_MA"].num(), 196.8);
    }
  }
  // One settlement per credit posting, with a negative balance. FA 1 and FV 2 are expected under
  // the keys FA and FV, while FV/7 stays whole.
  auto rozlicz = rows("ROZLICZ");
  ASSERT_EQ(rozlicz.size(), 3u);
  std::map<std::string, double> saldo;
  for (const auto& r : rozlicz) saldo[trimmed(r["WYROZNIK"])] = r["SALDO"].num();
  EXPECT_DOUBLE_EQ(saldo["FA"], -123);
  EXPECT_DOUBLE_EQ(saldo["FV"], -12.3);
  EXPECT_DOUBLE_EQ(saldo["FV/7"], -61.5);

  // The screen while the journal number is asked for.
  ASSERT_FALSE(o.frames.empty());
  using testing_support::HeadlessConsole;
  // Rows 5, 7 and 9 of the first frame show the kind's title, the header, and the journal prompt
  // with symbol Z and start 00001.
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "Zakup towarow");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 7), "Dołączenie zbioru dekretów do LEDGO-a");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : Z od pozycji : 00001");
  expectIndexesConsistent();
  expectPeerReads();
  // No DOS_RR index may remain after the run.
  EXPECT_FALSE(std::filesystem::exists(work + "DOS_RR.NTX"));
}

// In the range 10–20 May only A, dated the range's last day, is posted. B and D fall outside and C
// has an empty date. A has no VAT, so only its purchase and supplier postings appear.
TEST_F(Purchases, TransfersTheLastDayOfTheRangeOnlyAndNeverAnEmptyReceiptDate) {
  writeInvoices({{"00001", "A", may(20), 10, 0, 0, 10},
                 {"00001", "B", may(21), 20, 0, 0, 20},
                 {"00001", "C", Date(), 30, 0, 0, 30},
                 {"00001", "D", may(9), 40, 0, 0, 40}});
  // Kind Z, period from day 10 to day 20.
  Outcome o = run("{Enter}", 'Z', 10, 20);
  ASSERT_TRUE(o.result);
  auto dkr = rows("DKR_05");
  std::vector<std::string> texts;
  for (const auto& r : dkr) texts.push_back(trimmed(r["TRESC_DKR"]));
  EXPECT_EQ(texts, (std::vector<std::string>{"Zakup A", "Dostawca Alfa"}));
  ASSERT_EQ(rows("DOK_05").size(), 1u);
  EXPECT_EQ(rows("DOK_05")[0]["DATA_DOK"].dateValue(), may(20));
  expectIndexesConsistent();
}

// Kinds Z and Y each post the invoice under their own journal, both starting at 00001. Y writes a
// single posting of 40 carrying both sides, so its document shows 40 on debit and credit.
TEST_F(Purchases, BothKindsPostTheSameInvoiceUnderTheirOwnJournals) {
  writeInvoices({{"00001", "FV 9", may(4), 100, 23, 40, 163}});
  ASSERT_TRUE(run("{Enter}", 'Z').result);
  ASSERT_TRUE(run("{Enter}", 'Y').result);
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[0]["SYM_DOK"].text(), "Z/00001");
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "Zakup towarow");
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "Y/00001");
  EXPECT_EQ(trimmed(dok[1]["TRESC_DOK"]), "Zakup uslug");
  EXPECT_EQ(dok[1]["LICZBA_DKR"].num(), 1);
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_WN"].num(), 40);
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_MA"].num(), 40);
  auto rej = rows("REJ_05");
  ASSERT_EQ(rej.size(), 2u);
  EXPECT_EQ(rej[0]["SYM_DOK"].text(), "Z/00001");
  EXPECT_EQ(rej[1]["SYM_DOK"].text(), "Y/00001");
  EXPECT_EQ(rej[1]["POZ_DKR"].text(), "0001");
  // One settlement balance collects both kinds' credit postings.
  auto rozlicz = rows("ROZLICZ");
  // A single settlement row with balance -163 after both runs.
  ASSERT_EQ(rozlicz.size(), 1u);
  EXPECT_DOUBLE_EQ(rozlicz[0]["SALDO"].num(), -163);
  expectIndexesConsistent();
  expectPeerReads();
}

// A kind without rule rows has a blank journal symbol: it writes nothing
// and is not refused for a day another kind's journal holds.
TEST_F(Purchases, AKindWithoutRulesWritesNothingAndIsNotRefused) {
  writeInvoices({{"00001", "FV 9", may(4), 100, 23, 40, 163}});
  ASSERT_TRUE(run("{Enter}", 'Z').result);
  // Kind W has no rule rows. The run succeeds without any refusal frame, and the tables keep
  // exactly what Z wrote.
  const Outcome o = run("{Enter}", 'W');
  EXPECT_TRUE(o.result);
  for (const auto& f : o.frames) EXPECT_EQ(f.find("PRZERYWAMY"), std::string::npos) << f;
  EXPECT_EQ(rows("DOK_05").size(), 1u);
  EXPECT_EQ(rows("DKR_05").size(), 3u);
  expectIndexesConsistent();
}

// The all-zero invoice of contractor 00001 writes nothing, so FV 5 of 00002 takes position 0001
// and the only register entry. Its zero VAT leaves two postings.
TEST_F(Purchases, AnInvoiceOfZeroAmountsTakesNoPositionAndNoRegisterEntry) {
  writeInvoices({{"00001", "ZERO", may(6), 0, 0, 0, 0}, {"00002", "FV 5", may(6), 10, 0, 0, 10}});
  ASSERT_TRUE(run("{Enter}").result);
  auto dkr = rows("DKR_05");
  ASSERT_EQ(dkr.size(), 2u);
  for (const auto& r : dkr) EXPECT_EQ(r["POZ_DKR"].text(), "0001");
  auto rej = rows("REJ_05");
  ASSERT_EQ(rej.size(), 1u);
  EXPECT_EQ(trimmed(rej[0]["NR_ZRO"]), "FV 5");
  EXPECT_EQ(rej[0]["POZ_DKR"].text(), "0001");
}

TEST_F(Purchases, WithoutTheRegisterSwitchNoRegisterEntryIsWritten) {
  // The register switch is off for this run; postings are still written.
  register_ = false;
  writeInvoices({{"00001", "FV 1", may(6), 10, 0, 0, 10}});
  ASSERT_TRUE(run("{Enter}").result);
  EXPECT_EQ(rows("DKR_05").size(), 2u);
  EXPECT_TRUE(rows("REJ_05").empty());
}

// The register's contractor: by number in a shared dictionary, by tax
// identifier (dashes removed) through KON with separate ones.
TEST_F(Purchases, RegisterContractorComesFromTheDictionaryByModeOfSharing) {
  // With a shared dictionary, number 00002 is looked up directly and gives Beta. With separate
  // ones, KON's 00002 has tax identifier 1234567890, which matches Alfa's 123-456-78-90 once the
  // dashes are dropped, so the entry names 00001 Alfa.
  writeFirmy({{"00001", "Alfa", "Krakow", "123-456-78-90"}, {"00002", "Beta", "Opole", "555-666-77-88"}});
  // The source system's contractor 00002 is the ledger's Alfa.
  writeKon({{"00002", "Alfa zrodlowa", "Krakow", "1234567890"}});
  writeInvoices({{"00002", "FV 1", may(6), 10, 0, 0, 10}});
  struct Case {
    bool shared;
    const char* nr;
    const char* name;
  };
  for (const Case& c : {Case{true, "00002", "Beta"}, Case{false, "00001", "Alfa"}}) {
    SCOPED_TRACE(c.shared ? "shared" : "separate");
    // The monthly ledger tables are emptied before each case, so each run starts from a blank
    // register.
    for (const auto& def : tables::monthlyLedgerTables("05")) tables::writeEmpty(rt, ledger, def);
    sharedDictionary = c.shared;
    ASSERT_TRUE(run("{Enter}").result);
    auto rej = rows("REJ_05");
    ASSERT_EQ(rej.size(), 1u);
    EXPECT_EQ(rej[0]["NR_KON"].text(), c.nr);
    EXPECT_EQ(trimmed(rej[0]["NAZWA_KON"]), c.name);
    // The supplier posting's text uses the same contractor name as the register entry.
    EXPECT_EQ(trimmed(rows("DKR_05")[1]["TRESC_DKR"]), std::string("Dostawca ") + c.name);
  }
  // The KON_RR index is expected to remain in the work directory after the runs.
  EXPECT_TRUE(std::filesystem::exists(work + "KON_RR.NTX"));
}

// Esc at the journal prompt ends with failure, and no postings or documents are written.
TEST_F(Purchases, EscAtTheJournalNumberWritesNothing) {
  writeInvoices({{"00001", "FV 1", may(6), 10, 0, 0, 10}});
  Outcome o = run("{Esc}");
  EXPECT_FALSE(o.result);
  EXPECT_TRUE(rows("DKR_05").empty());
  EXPECT_TRUE(rows("DOK_05").empty());
}

}  // namespace
}  // namespace posting_test
