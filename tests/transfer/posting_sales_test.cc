// The sales generator end to end: sales documents of May picked by series
// and type, posted day by day with register entries and the day's summary
// postings, on small installations built in the test.
#include "run_fixture.h"
#include "sales_fixture.h"
#include "transfer/generators/built_generators.h"

namespace posting_test {
namespace {

using Sales = SalesTest;
using Lines = std::vector<std::string>;

TEST_F(Sales, PostsEachDayWithItsRegisterEntriesAndSummaries) {
  writeSales({{.nr = "00002", .day = 5, .net2 = 50, .vat2 = 11},
              {.nr = "00001", .day = 5, .net1 = 100, .vat1 = 7, .net2 = 200, .vat2 = 44},
              {.type = "FK", .nr = "00003", .day = 6, .net2 = -20, .vat2 = -4.4},
              {.nr = "00004", .day = 4, .net2 = 1, .vat2 = 0.22}});
  // The kind list names six sum codes. A code is written for a day only when its sum there is not
  // zero, so day 5 gets no correction sums and day 6 gets no V7, V22, N7 or N22.
  Outcome o = runSales(kind("V7   ,V22  ,N7   ,N22  ,KV22 ,KN22 ,"), "{Enter}", 5, 31);
  ASSERT_TRUE(o.result);
  EXPECT_FALSE(o.blad);
  // Each document posts its gross on 201-01, e.g. 00001: 100 + 7 + 200 + 44 = 351.00. The day's
  // sums follow in list order after its documents: V22 55.00 = 44 + 11, N22 250.00 = 200 + 50. The
  // correction's -24.40 = -20 - 4.4 reaches only KV22 and KN22.
  EXPECT_EQ(postings(), (Lines{
                            "S/00001 0001 FV 00001/FA 351.00 WN=201-01",
                            "S/00001 0002 FV 00002/FA 61.00 WN=201-01",
                            "S/00001 0003 V7 7.00 MA=221-01",
                            "S/00001 0004 V22 55.00 MA=221-01",
                            "S/00001 0005 N7 100.00 MA=700-01",
                            "S/00001 0006 N22 250.00 MA=700-01",
                            "S/00002 0001 FK 00003/FA -24.40 WN=201-01",
                            "S/00002 0002 KV22 -4.40 MA=221-01",
                            "S/00002 0003 KN22 -20.00 MA=700-01",
                        }));
  // Rows come back in posting order. Row 0 is invoice 00001, whose distinguisher joins type and
  // number without a space, and row 2 is the V7 summary.
  auto dkr = rows("DKR_05");
  EXPECT_EQ(trimmed(dkr[0]["WYROZNIK"]), "FV00001");
  EXPECT_EQ(dkr[0]["TERMIN"].dateValue(), may(19));
  // A summary posting: the day as its date, no distinguisher, no due date.
  EXPECT_EQ(dkr[2]["DATA"].dateValue(), may(5));
  // The summary's 10-character distinguisher and 15-character debit account stay blank, as V7
  // posts on the credit side only.
  EXPECT_EQ(dkr[2]["WYROZNIK"].text(), std::string(10, ' '));
  EXPECT_TRUE(dkr[2]["TERMIN"].dateValue().empty());
  EXPECT_EQ(dkr[2]["WN"].text(), std::string(15, ' '));

  // One journal document is written per day posted. Turnover of S/00001 over its six postings:
  // debit 351 + 61 = 412, credit 7 + 55 + 100 + 250 = 412.
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "Sprzedaz hurtowa");
  EXPECT_EQ(dok[0]["DATA_DOK"].dateValue(), may(5));
  EXPECT_EQ(dok[0]["LICZBA_DKR"].num(), 6);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 412);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_MA"].num(), 412);

  // One register row is written per posted document, with the day-4 invoice left out. Each row
  // points back at its journal document and at the position of its document posting, not at the
  // summaries.
  auto rej = rows("REJ_05");
  ASSERT_EQ(rej.size(), 3u);
  EXPECT_EQ(registerSources(), (Lines{"FV-00001/FA/26", "FV-00002/FA/26", "FK-00003/FA/26"}));
  EXPECT_EQ(rej[0]["SYM_DOK"].text(), "S/00001");
  EXPECT_EQ(rej[0]["POZ_DKR"].text(), "0001");
  EXPECT_EQ(rej[1]["POZ_DKR"].text(), "0002");
  // With journal symbol S the register number is 1.
  EXPECT_EQ(trimmed(rej[0]["NR_REJ"]), "1");
  EXPECT_EQ(rej[0]["DATA_ZRO"].dateValue(), may(5));
  EXPECT_EQ(rej[0]["DATA_VAT"].dateValue(), may(5));
  EXPECT_EQ(rej[0]["TERMIN"].dateValue(), may(19));
  // The contractor's name, address and tax identifier are copied into the register row.
  EXPECT_EQ(trimmed(rej[0]["NAZWA_KON"]), "Odbiorca 00001");
  EXPECT_EQ(trimmed(rej[0]["ADRES"]), "Rynek 1");
  EXPECT_EQ(rej[0]["ID_KON"].text(), "111-222-33-44");
  EXPECT_EQ(rej[2]["SYM_DOK"].text(), "S/00002");

  // There are three settlement rows, as many as the document postings on 201-01.
  auto rozlicz = rows("ROZLICZ");
  ASSERT_EQ(rozlicz.size(), 3u);
  expectLedgerAgrees();
  expectWorkFilesErased();

  using testing_support::HeadlessConsole;
  // The first frame is the start screen with the kind's name and the starting journal number. The
  // progress lines kept are the last ones shown, those of 6 May and S/00002.
  ASSERT_FALSE(o.frames.empty());
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "SPRZEDAŻ  - Sprzedaz hurtowa");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 7), "Dołączenie zbioru dekretów do LEDGO-a");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : S od pozycji : 00001");
  EXPECT_EQ(progress, (Lines{"Przenosimy sprzedaż  - Sprzedaz hurtowa z dnia 06.05.26", std::string(61, '*'),
                             "do dziennika : S/00002"}));
}

// Five documents are written. 00005 is dated day 20, outside the run's days 1 to 10, so no case
// selects it. Register sources come out by type and then number: FK before FV before RA.
TEST_F(Sales, ListsPickTheDocumentsAndADuplicateIsPostedTwice) {
  writeSales({{.type = "FV", .series = "FA", .nr = "00001", .net2 = 10},
              {.type = "FV", .series = "FB", .nr = "00002", .net2 = 20},
              {.type = "RA", .series = "FA", .nr = "00003", .net2 = 30},
              {.type = "FK", .series = "FB", .nr = "00004", .net2 = -5},
              {.type = "FV", .series = "FA", .nr = "00005", .day = 20, .net2 = 50}});
  // An empty series or type list takes all. An entry named twice selects its documents twice, and
  // the unknown series FC selects none.
  struct Case {
    const char* series;
    const char* types;
    Lines want;
  } cases[] = {
      {"", "", {"FK-00004/FB/26", "FV-00001/FA/26", "FV-00002/FB/26", "RA-00003/FA/26"}},
      {"FB", "FK", {"FK-00004/FB/26"}},
      {"FA", "", {"FV-00001/FA/26", "RA-00003/FA/26"}},
      {"", "RA", {"RA-00003/FA/26"}},
      {"FB,FA", "FV", {"FV-00001/FA/26", "FV-00002/FB/26"}},
      {"FA,FA", "", {"FV-00001/FA/26", "FV-00001/FA/26", "RA-00003/FA/26", "RA-00003/FA/26"}},
      {"", "FV,FV", {"FV-00001/FA/26", "FV-00001/FA/26", "FV-00002/FB/26", "FV-00002/FB/26"}},
      {"FC", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("series '") + c.series + "' types '" + c.types + "'");
    // Each case starts from an empty ledger, so its postings and register rows are its own.
    emptyLedger(false);
    // Only the N22 sum is configured, over days 1 to 10, with one Enter at the start screen.
    ASSERT_TRUE(runSales(kind("N22  ,", c.series, c.types), "{Enter}", 1, 10).result);
    EXPECT_EQ(registerSources(), c.want);
    // Each copy is posted: the summary adds every copy (corrections go to
    // their own sums).
    double total = 0;
    for (auto& r : rows("DKR_05")) {
      const std::string text = trimmed(r["TRESC_DKR"]);
      // The loop skips the N22 row itself and corrections, whose nets go to KN22. These documents
      // carry only net2, so each remaining amount is its net, e.g. for FA,FA: 10 + 10 + 30 + 30 =
      // 80.
      if (text != "N22" && text.rfind("FK", 0) != 0) total += r["KWOTA"].num();
    }
    const auto s = summaries();
    // An empty selection writes no journal document either.
    if (c.want.empty()) {
      EXPECT_TRUE(rows("DOK_05").empty());
    }
    // A zero total means no N22 row at all, as with FB and FK, where the only document selected is
    // a correction.
    if (total == 0) {
      EXPECT_TRUE(s.empty());
    } else {
      ASSERT_EQ(s.size(), 1u);
      char line[32];
      // The expected text, e.g. "N22 80.00", need only appear inside the summary line.
      std::snprintf(line, sizeof line, "N22 %.2f", total);
      EXPECT_NE(s[0].find(line), std::string::npos) << s[0];
    }
    expectWorkFilesErased();
  }
  // Indexes are checked once, after every case has rebuilt the ledger.
  expectIndexesConsistent();
}

// Zero-rate nets total 100 + 10 + 5 = 115. Only 00001 both settles advances and has an advance
// record (40), so only its advance counts. Positions start at 0004, after the three document
// postings.
TEST_F(Sales, ADomesticZeroRateInvoiceIsReducedByItsAdvance) {
  advances = true;
  writeSales({{.nr = "00001", .net0 = 100, .exportFlag = "K", .settles = "T"},
              // Settles advances but has no advance record: nothing deducted.
              {.nr = "00002", .net0 = 10, .exportFlag = "K", .settles = "T"},
              // Has an advance record but does not say it settles one.
              {.nr = "00003", .net0 = 5, .exportFlag = "K", .settles = "N"}});
  writeAdvances({{.nr = "00001", .net0 = 40}, {.nr = "00003", .net0 = 5}});
  // Together, N0 is 115 - 40 = 75. With retail apart, N0 stays 115 while ZAL0 and ZALSU still show
  // the 40.
  struct Case {
    bool retailApart;
    Lines want;
  } cases[] = {
      {false,
       {"S/00001 0004 N0 75.00 MA=700-01", "S/00001 0005 ZAL0 40.00 WN=840-01", "S/00001 0006 ZALSU 40.00 WN=840-01"}},
      {true,
       {"S/00001 0004 N0 115.00 MA=700-01", "S/00001 0005 ZAL0 40.00 WN=840-01", "S/00001 0006 ZALSU 40.00 WN=840-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retailApart ? "retail apart" : "together");
    retailApart = c.retailApart;
    emptyLedger(false);
    // NEX is configured but writes nothing, as every document here is flagged K.
    ASSERT_TRUE(runSales(kind("N0   ,NEX  ,ZAL0 ,ZALSU,")).result);
    EXPECT_EQ(summaries(), c.want);
  }
  // Without the advance switch the same day deducts nothing.
  advances = false;
  retailApart = false;
  emptyLedger(false);
  // Without the switch N0 keeps the full 115, and ZALSU writes no row.
  ASSERT_TRUE(runSales(kind("N0   ,ZALSU,")).result);
  EXPECT_EQ(summaries(), (Lines{"S/00001 0004 N0 115.00 MA=700-01"}));
  expectIndexesConsistent();
}

// 00001 is flagged K (30) and 00002 E (70). With NEX in the list the export gets its own row of 70
// and N0 keeps 30; with no export code in the list N0 is 100. KNEX counts as an export code too:
// N0 stays 30, and KNEX, with no corrections, writes nothing. N0722 follows N0 in every case.
TEST_F(Sales, ExportsJoinTheZeroRateSumsUnlessTheListHasExportCodes) {
  writeSales({{.nr = "00001", .net0 = 30, .exportFlag = "K"}, {.nr = "00002", .net0 = 70, .exportFlag = "E"}});
  struct Case {
    const char* sums;
    Lines want;
  } cases[] = {
      {"N0   ,NEX  ,N0722,",
       {"S/00001 0003 N0 30.00 MA=700-01", "S/00001 0004 NEX 70.00 MA=700-01", "S/00001 0005 N0722 30.00 MA=700-01"}},
      {"N0   ,N0722,", {"S/00001 0003 N0 100.00 MA=700-01", "S/00001 0004 N0722 100.00 MA=700-01"}},
      {"N0   ,KNEX ,", {"S/00001 0003 N0 30.00 MA=700-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sums);
    emptyLedger(true);
    ASSERT_TRUE(runSales(kind(c.sums)).result);
    EXPECT_EQ(summaries(), c.want);
    expectLedgerAgrees();
  }
}

// One correction on warehouse 002. Its amounts reach KV7, KV22, KN7 and KN22, and its cost of -8
// reaches WZAK; V7, V22, N7 and N22 write nothing. The advance record's net 5 gives ZAL2 5.00,
// without its VAT.
TEST_F(Sales, ACorrectionAddsToTheCorrectionAdvanceAndCostSumsOnly) {
  advances = true;
  writeSales({{.type = "FK",
               .nr = "00001",
               .net1 = -10,
               .vat1 = -0.7,
               .net2 = -40,
               .vat2 = -8.8,
               .zak = -8,
               .settles = "T",
               .warehouse = "002"}});
  writeAdvances({{.type = "FK", .nr = "00001", .net2 = 5, .vat2 = 1.1}});
  // Positions start at 0002, after the correction's own posting.
  ASSERT_TRUE(runSales(kind("V7   ,V22  ,N7   ,N22  ,KV7  ,KV22 ,KN7  ,KN22 ,ZAL2 ,WZAK ,")).result);
  EXPECT_EQ(summaries(), (Lines{
                             "S/00001 0002 KV7 -0.70 MA=221-01",
                             "S/00001 0003 KV22 -8.80 MA=221-01",
                             "S/00001 0004 KN7 -10.00 MA=700-01",
                             "S/00001 0005 KN22 -40.00 MA=700-01",
                             "S/00001 0006 ZAL2 5.00 WN=840-01",
                             "S/00001 0007 WZAK 002 2   -8.00 -8.00 WN=731-002 MA=330-002",
                         }));
  expectLedgerAgrees();
}

// 00001 on day 5 yields no posting at all, so day 5 uses no journal number. Day 6 takes S/00001,
// DOK_05 has one row dated 6 May, and only 00002 is registered. Its gross is 10 + 2.2 = 12.20.
TEST_F(Sales, ADayWhoseDocumentsPostNothingWritesNothing) {
  writeSales({{.nr = "00001", .day = 5, .net2 = 100, .vat2 = 22, .zak = 50, .zap = 0},
              {.nr = "00002", .day = 6, .net2 = 10, .vat2 = 2.2, .zak = 5}});
  ASSERT_TRUE(runSales(kind("V22  ,N22  ,WZAK ,")).result);
  EXPECT_EQ(postings(), (Lines{
                            "S/00001 0001 FV 00002/FA 12.20 WN=201-01",
                            "S/00001 0002 V22 2.20 MA=221-01",
                            "S/00001 0003 N22 10.00 MA=700-01",
                            "S/00001 0004 WZAK 001 1    5.00 5.00 WN=731-001 MA=330-001",
                        }));
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 1u);
  EXPECT_EQ(dok[0]["DATA_DOK"].dateValue(), may(6));
  EXPECT_EQ(registerSources(), (Lines{"FV-00002/FA/26"}));
}

// A code matches only as five characters followed by a comma, so "N7" at the end of the first list
// and "V7" at the end of the third are ignored. Positions start at 0002, after the document.
TEST_F(Sales, OnlySumCodesOfFullWidthMatch) {
  writeSales({{.nr = "00001", .net1 = 100, .vat1 = 7}});
  struct Case {
    const char* sums;
    Lines want;
  } cases[] = {
      {"V7   ,N7", {"S/00001 0002 V7 7.00 MA=221-01"}},
      {"V7   ,N7   ,", {"S/00001 0002 V7 7.00 MA=221-01", "S/00001 0003 N7 100.00 MA=700-01"}},
      {"N7   ,V7", {"S/00001 0002 N7 100.00 MA=700-01"}},
      // A code with no summary row and an unknown code give nothing.
      {"N7   ,KNZW ,XYZ  ,V7   ,", {"S/00001 0002 N7 100.00 MA=700-01", "S/00001 0003 V7 7.00 MA=221-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sums);
    emptyLedger(false);
    ASSERT_TRUE(runSales(kind(c.sums)).result);
    EXPECT_EQ(summaries(), c.want);
  }
}

// Day 5 has FB 00001 (V7 3.5, N0 8, advance 8) and FA 00002 (V7 7, V22 2.2); day 6 has FA 00003
// (V7 0.7). Separate with FA,FB gives per-series rows, in list order within each code, omits V22FB
// as zero and writes no ZALSU. Otherwise V7 is 7 + 3.5 = 10.50, and ZALSU shows the advance of 8.
TEST_F(Sales, SeparateModeWritesOneSummaryPerSeries) {
  advances = true;
  writeSales({{.series = "FB", .nr = "00001", .net1 = 50, .vat1 = 3.5, .net0 = 8, .settles = "T"},
              {.series = "FA", .nr = "00002", .net1 = 100, .vat1 = 7, .net2 = 10, .vat2 = 2.2},
              {.series = "FA", .nr = "00003", .day = 6, .net1 = 10, .vat1 = 0.7}});
  writeAdvances({{.series = "FB", .nr = "00001", .net0 = 8}});
  struct Case {
    bool separate;
    const char* series;
    Lines want;
  } cases[] = {
      {true,
       "FA,FB",
       {"S/00001 0003 V7FA 7.00 MA=221-01", "S/00001 0004 V7FB 3.50 MA=221-01", "S/00001 0005 V22FA 2.20 MA=221-01",
        "S/00002 0002 V7FA 0.70 MA=221-01"}},
      // Switched on with no series: one sum for all, advances included.
      {true,
       "",
       {"S/00001 0003 V7 10.50 MA=221-01", "S/00001 0004 V22 2.20 MA=221-01", "S/00001 0005 ZALSU 8.00 WN=840-01",
        "S/00002 0002 V7 0.70 MA=221-01"}},
      {false,
       "FA,FB",
       {"S/00001 0003 V7 10.50 MA=221-01", "S/00001 0004 V22 2.20 MA=221-01", "S/00001 0005 ZALSU 8.00 WN=840-01",
        "S/00002 0002 V7 0.70 MA=221-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.separate ? "separate " : "together ") + c.series);
    emptyLedger(true);
    // The last argument of kind switches the per-series sums.
    ASSERT_TRUE(runSales(kind("V7   ,V22  ,ZALSU,", c.series, "", c.separate)).result);
    EXPECT_EQ(summaries(), c.want);
    expectLedgerAgrees();
  }
}

// The document postings take positions 0001 to 0004. 00001's cost is 0 and 00003's warehouse 009
// adds nothing, so WZAK holds only warehouse 002 (120.50). The receipt's 12 goes to GWZAK for
// warehouse 001 with retail apart, and to WZAK otherwise, where the warehouses follow in number
// order.
TEST_F(Sales, CostOfSalesIsPostedPerWarehouse) {
  retailApart = true;
  writeSales({{.nr = "00001", .net2 = 10, .zak = 0, .warehouse = "001"},
              {.nr = "00002", .net2 = 200, .zak = 120.5, .warehouse = "002"},
              // A warehouse missing from the dictionary adds to no cost.
              {.nr = "00003", .net2 = 5, .zak = 3, .warehouse = "009"},
              {.type = "RA", .nr = "00004", .net2 = 20, .zak = 12, .zap = 20, .wplata = 20, .warehouse = "001"}});
  struct Case {
    const char* sums;
    bool retailApart;
    Lines want;
  } cases[] = {
      {"WZAK ,GWZAK,",
       true,
       {"S/00001 0005 WZAK 002 2  120.50 120.50 WN=731-002 MA=330-002",
        "S/00001 0006 GWZAK 001 1 12.00 WN=731-001 MA=330-001"}},
      {"WZAK ,", true, {"S/00001 0005 WZAK 002 2  120.50 120.50 WN=731-002 MA=330-002"}},
      // Without retail apart the receipt's cost is ordinary cost of sales.
      {"GWZAK,WZAK ,",
       false,
       {"S/00001 0005 WZAK 001 1   12.00 12.00 WN=731-001 MA=330-001",
        "S/00001 0006 WZAK 002 2  120.50 120.50 WN=731-002 MA=330-002"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sums);
    retailApart = c.retailApart;
    emptyLedger(true);
    ASSERT_TRUE(runSales(kind(c.sums)).result);
    EXPECT_EQ(summaries(), c.want);
    expectLedgerAgrees();
  }
}

// The gross is 40.98 + 9.02 = 50.00. Paid 50 in full, the receipt goes to G22 and GWZAK; paid
// 49.99, it joins the ordinary sales in N22 and WZAK.
TEST_F(Sales, AReceiptPaidShortIsSummedWithTheOtherSales) {
  retailApart = true;
  struct Case {
    double paid;
    Lines want;
  } cases[] = {
      {50.00, {"S/00001 0002 G22 40.98 MA=700-01", "S/00001 0003 GWZAK 002 2 30.00 WN=731-002 MA=330-002"}},
      {49.99, {"S/00001 0002 N22 40.98 MA=700-01", "S/00001 0003 WZAK 002 2   30.00 30.00 WN=731-002 MA=330-002"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paid);
    writeSales({{.type = "RA",
                 .series = "DE",
                 .nr = "00001",
                 .net2 = 40.98,
                 .vat2 = 9.02,
                 .zak = 30,
                 .zap = 50,
                 .wplata = c.paid,
                 .warehouse = "002",
                 .nrKon = ""}});
    emptyLedger(false);
    ASSERT_TRUE(runSales(kind("N22  ,G22  ,WZAK ,GWZAK,")).result);
    EXPECT_EQ(summaries(), c.want);
  }
}

// Of these symbols only S2 gives register number 2; the others, X and SH included, give 1. The
// symbol width is set to the symbol's length before the rules are written.
TEST_F(Sales, RegisterNumberFollowsTheJournalSymbol) {
  writeSales({{.nr = "00001", .net2 = 10}});
  struct Case {
    const char* symbol;
    int width;
    const char* want;
  } cases[] = {{"S", 1, "1"}, {"S1", 2, "1"}, {"S0", 2, "1"}, {"S2", 2, "2"}, {"SH", 2, "1"}, {"X", 1, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    symbolWidth = c.width;
    writeRules(salesRules(c.symbol));
    emptyLedger(false);
    ASSERT_TRUE(runSales(kind("")).result);
    auto rej = rows("REJ_05");
    ASSERT_EQ(rej.size(), 1u);
    EXPECT_EQ(trimmed(rej[0]["NR_REJ"]), c.want);
    // SYM_DOK begins with the symbol and a slash, e.g. "S2/".
    EXPECT_EQ(rej[0]["SYM_DOK"].text().substr(0, std::string(c.symbol).size() + 1), std::string(c.symbol) + "/");
  }
  // With the register switched off nothing goes to REJ_05, yet the document is still posted.
  // kind("") configures no sums, so its posting is the only row.
  register_ = false;
  emptyLedger(false);
  ASSERT_TRUE(runSales(kind("")).result);
  EXPECT_TRUE(rows("REJ_05").empty());
  EXPECT_EQ(rows("DKR_05").size(), 1u);
}

// The working values and the contractor: what a rule expression can read
// while a document and while a summary is posted.
TEST_F(Sales, RulesSeeTheWorkingValuesAndTheContractor) {
  // The summary text expands as "V22 " + _SER + STR(I,2) + STR(_KWOTA,7,2) + " " + _KOD, i.e. "V22
  // " + "" + " 1" + "   2.20" + " S", with _SER being FB under separate sums. The document text
  // reads the second series FB, the first type FV, the first sum code and a LEN(_AMAG) of 2.
  writeRules(
      {{"S", "S", "WART_ZAP", "\"201-01\"", "",
        "_KOD+\"|\"+_ASERIA[2]+\"|\"+_ARD[1]+\"|\"+_ASUMA[1]+\"|\"+STR(LEN(_AMAG),1)+\"|\"+FIRMY->NAZWA_KON", "", "",
        "", ""},
       {"*", "V22  ", "", "", "\"221-01\"", "\"V22 \"+_SER+STR(I,2)+STR(_KWOTA,7,2)+\" \"+_KOD", "", "", "", ""}});
  // The source system's 00001 is the ledger's Beta (by tax identifier).
  writeKon({{"00001", "Beta zrodlowa", "Opole", "5556667788"}});
  writeSales({{.series = "FB", .nr = "00001", .net2 = 10, .vat2 = 2.2}});
  struct Case {
    bool shared;
    bool separate;
    Lines want;
  } cases[] = {
      {true,
       false,
       {"S/00001 0001 S|FB|FV|V22  |2|Alfa 12.20 WN=201-01", "S/00001 0002 V22  1   2.20 S 2.20 MA=221-01"}},
      {false,
       true,
       {"S/00001 0001 S|FB|FV|V22  |2|Beta 12.20 WN=201-01", "S/00001 0002 V22 FB 1   2.20 S 2.20 MA=221-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shared ? "shared" : "separate");
    // The contractor's name differs by mode: Alfa when shared, Beta when separate.
    sharedDictionary = c.shared;
    emptyLedger(false);
    ASSERT_TRUE(runSales(kind("V22  ,", "FA,FB", "FV", c.separate)).result);
    EXPECT_EQ(postings(), c.want);
  }
}

// The run's sales steps pass the kind's configuration to the generator:
// step 10 (kind "G") with its name, series, sum codes, types and the
// separate-sums switch.
TEST_F(Sales, TheRunsSalesStepsPassTheirConfiguration) {
  // Only kind G has rules; the "S" kind has none. With series DE and DF and type RA only, FV 00003
  // is excluded by its type and 00004 by its day 9, after the period's 8 May.
  writeRules({{"G", "G", "WART_ZAP", "\"201-01\"", "", "\"G \"+NR_DOK", "", "", "", ""},
              {"*", "V22  ", "", "", "\"221-01\"", "\"V22 \"+_SER+\" \"+_KOD", "", "", "", ""}});
  writeSales({{.type = "RA", .series = "DE", .nr = "00001", .day = 5, .net2 = 10, .vat2 = 2.2},
              {.type = "RA", .series = "DF", .nr = "00002", .day = 5, .net2 = 20, .vat2 = 4.4},
              {.type = "FV", .series = "DE", .nr = "00003", .day = 5, .net2 = 40, .vat2 = 8.8},
              {.type = "RA", .series = "DE", .nr = "00004", .day = 9, .net2 = 80, .vat2 = 17.6}});
  testing_support::HeadlessConsole hc("T{Enter}T{Enter}");
  // A fresh runtime is built, because runSteps drives the whole run and reads each kind's
  // configuration from its public variables.
  storage::Runtime r{storage::DriveMap{}};
  setRunVariables(r);
  auto set = [&](const char* name, Value v) { r.variables.setPublic(name, std::move(v)); };
  set("_SPR", txt("2"));
  set("_REJ_SPR", txt("T"));
  set("_NR_REJ_S1", txt("1"));
  set("_NAZ1_SPR", txt("HURT"));
  set("_NAZ2_SPR", txt("DETAL"));
  set("_SERIE2", txt("DF,DE"));
  set("_SUMY2_SPR", txt("V22  ,"));
  set("_RO_DOK2", txt("RA"));
  set("_OSOB_S2", Value::logical(true));
  for (const char* v : {"_SERIE1", "_SUMY1_SPR", "_RO_DOK1"}) set(v, txt(""));
  set("_OSOB_S1", Value::logical(false));
  // The generators are attached to the standard steps before the run.
  auto steps = transfer::standardSteps();
  transfer::attachBuiltGenerators(steps);
  {
    // The run works from the program directory until this scope ends.
    run_test::InDirectory in(program);
    // "T" to kind "S" (whose rules are missing: nothing is written), then
    // "T" and the journal number to kind "G".
    transfer::runSteps(hc.console, r, steps, {"05", may(1), may(8), {}});
  }
  // The question for kind G names the kind DETAL.
  EXPECT_NE(hc.framesFile().find("Wytworzyć dekrety dot. sprzedaży  - DETAL ?"), std::string::npos);
  // Documents in key order (DE before DF); sums in list order (DF first).
  EXPECT_EQ(postings(), (Lines{"G/00001 0001 G 00001 12.20 WN=201-01", "G/00001 0002 G 00002 24.40 WN=201-01",
                               "G/00001 0003 V22 DF G 4.40 MA=221-01", "G/00001 0004 V22 DE G 2.20 MA=221-01"}));
  EXPECT_EQ(trimmed(rows("DOK_05")[0]["TRESC_DOK"]), "DETAL");
  EXPECT_EQ(r.workspace.firstFreeArea(), 1);
  expectWorkFilesErased();
}

TEST_F(Sales, StoppingLeavesNoWorkFilesAndNoTableOpen) {
  writeSales({{.nr = "00001", .day = 5, .net2 = 10}});
  // Esc at the start screen gives up before anything is written.
  Outcome esc = runSales(kind("N22  ,"), "{Esc}");
  EXPECT_FALSE(esc.result);
  EXPECT_TRUE(rows("DKR_05").empty());
  // The day is already in this journal: refused, nothing more written.
  writeJournal({{"S/00001", may(5)}});
  // The run is refused at day 5, which S/00001 already holds, and returns false.
  Outcome refused = runSales(kind("N22  ,"), "{Enter}{Enter}");
  EXPECT_FALSE(refused.result);
  EXPECT_TRUE(rows("DKR_05").empty());
  expectWorkFilesErased();
  // The warehouse dictionary held elsewhere and the wait given up: false,
  // before anything of the ledger is opened.
  writeJournal({});
  storage::Runtime other{storage::DriveMap{}};
  // A second runtime holds the warehouse dictionary open for as long as other lives, through the
  // blocked run.
  ASSERT_EQ(other.workspace.use(work + "SL_MAG.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  Outcome blocked = runSales(kind("N22  ,"), "{Esc}");
  EXPECT_FALSE(blocked.result);
  EXPECT_TRUE(rows("DOK_05").empty());
  ASSERT_FALSE(blocked.frames.empty());
  // The start screen's journal line never appears, so the run stopped before reaching it.
  EXPECT_EQ(blocked.frames.back().find("Zapis w dzienniku"), std::string::npos);
}

}  // namespace
}  // namespace posting_test
