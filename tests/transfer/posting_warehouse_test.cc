// The warehouse generators end to end: per-warehouse documents collected,
// grouped and posted day by day, checked in the ledger tables.
#include "warehouse_fixture.h"

namespace posting_test {
namespace {

namespace gen = transfer::generators;
using testing_support::HeadlessConsole;
using Period = transfer::GeneratorPeriod;
using Postings = std::vector<WarehouseTest::Posting>;

// The lists are captured by value, as the Call outlives this function's parameters.
WarehouseTest::Call receipts(std::string list = "", std::string excluded = "") {
  return [=](console::Console& c, storage::Runtime& r, const Period& p) { return gen::PZ_KI(c, r, p, list, excluded); };
}
WarehouseTest::Call receiptsByGroup() {
  // The list and the excluded warehouse have no effect: warehouse 001 is read.
  return
      [](console::Console& c, storage::Runtime& r, const Period& p) { return gen::PZ_KI_POZ(c, r, p, "002", "001"); };
}
// kind picks the rules and the journal symbol, M posting into M/ and N into N/. kinds lists the
// document kinds collected.
WarehouseTest::Call transfers(char kind, std::string kinds, std::string list = "", std::string excluded = "") {
  return [=](console::Console& c, storage::Runtime& r, const Period& p) {
    return gen::MM_KI(c, r, p, kind, kinds, list, excluded);
  };
}
// The fixed kind F gives journal F. group names the warehouse group that is skipped.
WarehouseTest::Call others(std::string kinds, std::string list, std::string excluded, std::string group) {
  return [=](console::Console& c, storage::Runtime& r, const Period& p) {
    return gen::INNE_KI(c, r, p, 'F', kinds, list, excluded, group);
  };
}
// Kind X posts into the program directory's own journal.
WarehouseTest::Call internalIssues(std::string kinds) {
  return [=](console::Console& c, storage::Runtime& r, const Period& p) { return gen::RW_KI(c, r, p, 'X', kinds); };
}

class Warehouse : public WarehouseTest {
 protected:
  // Joins every frame, one per line, for use in failure messages.
  std::string frameText(const Outcome& o) {
    std::string all;
    for (const auto& f : o.frames) all += f + "\n";
    return all;
  }
};

// WZ is another kind, 30 April lies outside the period, and warehouse 002 is not in the list.
// Within day 5, warehouse 001's receipts come before 003's, and day 7 takes P/00002.
TEST_F(Warehouse, ReceiptsPostOneRowPerDocumentWithDayJournalsAndPositions) {
  writeDocuments({{"PZ", "001", "00001", may(5), 100},
                  {"PZ", "001", "00002", may(5), 0},  // no posting: takes no position
                  {"PZ", "001", "00003", may(5), 30},
                  {"WZ", "001", "00001", may(5), 999},
                  {"PZ", "001", "00006", may(6), 0},  // a day without postings: no journal number used
                  {"PZ", "001", "00004", may(7), 40},
                  {"PZ", "001", "00009", Date::fromYmd(2026, 4, 30), 50},
                  {"PZ", "003", "00001", may(5), 7},
                  {"PZ", "002", "00001", may(5), 11}});
  Outcome o = runWarehouse("{Enter}", receipts("001,   ,003"));
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_FALSE(o.blad);
  EXPECT_EQ(postingsOf(rows("DKR_05")), (Postings{{"P/00001", "0001", "PZ 00001/001 2", 100},
                                                  {"P/00001", "0002", "PZ 00003/001 2", 30},
                                                  {"P/00001", "0003", "PZ 00001/003 2", 7},
                                                  {"P/00002", "0001", "PZ 00004/001 2", 40}}));
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[0]["DATA_DOK"].dateValue(), may(5));
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "DOK. MAGAZYNOWE PZ");
  // Turnover of P/00001 is 100 + 30 + 7 = 137 on each side.
  EXPECT_EQ(dok[0]["LICZBA_DKR"].num(), 3);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 137);
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_MA"].num(), 137);
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "P/00002");
  EXPECT_EQ(dok[1]["DATA_DOK"].dateValue(), may(7));
  auto dkr = rows("DKR_05");
  // Every receipt posting carries operator code COM and credits 300-01.
  for (const auto& r : dkr) {
    EXPECT_EQ(r["KOD_OPE"].text(), "COM");
    EXPECT_EQ(trimmed(r["MA"]), "300-01");
  }
  std::map<std::string, double> debit;
  // Net debit per account: 330-001 gets 100 + 30 + 40 = 170, 330-003 gets 7, and 300-01 is
  // credited the total of 177.
  for (const auto& r : rows("OBROTY")) debit[trimmed(r["KONTO"])] = r["OBROTY_WN"].num() - r["OBROTY_MA"].num();
  EXPECT_EQ(debit, (std::map<std::string, double>{{"330-001", 170}, {"330-003", 7}, {"300-01", -177}}));
  // KONTA holds exactly the three accounts posted.
  EXPECT_EQ(rows("KONTA").size(), 3u);

  ASSERT_FALSE(o.frames.empty());
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "DOKUMENTY MAGAZYNOWE PZ - ki");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 7), "Doĺćczenie zbioru dekretów do LEDGO-a");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : P od pozycji : 00001");
  // The work files of the receipts are removed at the end.
  for (const std::string& f : {work + "DOK_R.DBF", work + "DOK_R.NTX", program + "ROBO.DBF"})
    EXPECT_FALSE(std::filesystem::exists(f)) << f;
  expectIndexesConsistent();
}

// Which warehouses a list selects: blank slots dropped by the receipts and
// kept (matching nothing) by the transfers; the excluded warehouse is
// skipped even when listed.
TEST_F(Warehouse, WarehouseListsAndTheExcludedWarehouse) {
  // Each of three warehouses gets a receipt and a transfer to 009, both on 4 May.
  std::vector<WarehouseDoc> docs;
  for (const char* mag : {"001", "002", "003"}) {
    docs.push_back({"PZ", mag, "00001", may(4), 10});
    docs.push_back({"MM", mag, "00001", may(4), 10, "009"});
  }
  writeDocuments(docs);
  struct Case {
    const char* name;
    char kind;
    std::string list, excluded;
    std::string selected;  // warehouses posted, in order
    char entries;          // LEN(_AMAG)
  };
  // Receipts drop a blank slot (LEN 2), while transfers keep it (LEN 3) though it matches no
  // warehouse. An excluded warehouse inside the list is skipped but still counted. With an empty
  // list LEN(_AMAG) is 0 and every warehouse is taken, except that the receipts still skip their
  // excluded 003.
  const Case cases[] = {
      {"receipts, blank slot", 'P', "001,   ,003", "", "001003", '2'},
      {"receipts, excluded inside the list", 'P', "001,002", "002", "001", '2'},
      {"receipts, empty list", 'P', "", "003", "001002", '0'},
      {"transfers, blank slot", 'M', "001,   ,003", "", "001003", '3'},
      {"transfers, excluded inside the list", 'M', "001,002", "002", "001", '2'},
      {"transfers, empty list", 'M', "", "", "001002003", '0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": list '" + c.list + "' excluded '" + c.excluded + "'");
    emptyLedger(true);
    // Only the call differs between the receipt cases and the MM transfer cases.
    const Call call = c.kind == 'P' ? receipts(c.list, c.excluded) : transfers('M', "MM", c.list, c.excluded);
    Outcome o = runWarehouse("{Enter}", call);
    ASSERT_TRUE(o.result) << frameText(o);
    std::string selected;
    for (const auto& p : postingsOf(rows("DKR_05"))) {
      // "PZ 00001/001 2" or "MM 001>009 00001 21"
      selected += c.kind == 'P' ? p.text.substr(9, 3) : p.text.substr(3, 3);
      // The receipt text ends with the entry count. The transfer text ends with two characters,
      // the count being the first of them.
      EXPECT_EQ(p.text[c.kind == 'P' ? p.text.size() - 1 : p.text.size() - 2], c.entries) << p.text;
    }
    EXPECT_EQ(selected, c.selected);
    expectIndexesConsistent();
  }
}

// Transfers summed per day, kind, warehouse and target warehouse; the last
// group of the period is written too, also with a blank target.
TEST_F(Warehouse, TransfersAreGroupedIntoSummaryRows) {
  // On day 11, 001→002 is 10 + 20 + 1.5 = 31.5 in one row, 001→003 is 5 and 002→001 is 4, ordered
  // by warehouse and then by target. Day 12 takes M/00002, and day 31 takes M/00003 with a blank
  // target. PW is not in the kind list.
  writeDocuments({{"MM", "001", "00001", may(11), 10, "002", "00005"},
                  {"MM", "001", "00002", may(11), 20, "002"},
                  {"MM", "001", "00003", may(11), 5, "003"},
                  {"MM", "001", "00004", may(11), 1.5, "002"},
                  {"MM", "001", "00006", may(12), 3, "002"},
                  {"MM", "001", "00007", may(31), 8, ""},
                  {"PW", "001", "00001", may(11), 77},
                  {"MM", "002", "00001", may(11), 4, "001"}});
  Outcome o = runWarehouse("{Enter}", transfers('M', "MM"));
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_EQ(postingsOf(rows("DKR_05")), (Postings{{"M/00001", "0001", "MM 001>002 00001 01", 31.5},
                                                  {"M/00001", "0002", "MM 001>003 00001 01", 5},
                                                  {"M/00001", "0003", "MM 002>001 00001 01", 4},
                                                  {"M/00002", "0001", "MM 001>002 00001 01", 3},
                                                  {"M/00003", "0001", "MM 001>    00001 01", 8}}));
  auto dkr = rows("DKR_05");
  // A blank target debits 490; otherwise the target's account is debited and the source's account
  // credited.
  EXPECT_EQ(trimmed(dkr[4]["WN"]), "490");
  EXPECT_EQ(trimmed(dkr[0]["WN"]), "330-002");
  EXPECT_EQ(trimmed(dkr[0]["MA"]), "330-001");
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 3u);
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "DOK. MAGAZYNOWE");
  EXPECT_EQ(dok[2]["DATA_DOK"].dateValue(), may(31));
  // The work table holds only the summary rows, the originals removed.
  auto work = readRows(this->work + "DOK_R.DBF");
  ASSERT_EQ(work.size(), 5u);
  for (const auto& r : work) {
    EXPECT_EQ(r["NR_DOK"].text(), "00001");
    EXPECT_EQ(trimmed(r["NR_KON"]), "");
  }
  ASSERT_FALSE(o.frames.empty());
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "DOKUMENTY MAGAZYNOWE");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 7), "Dołączenie zbioru dekretów do LEDGO-a");
  expectIndexesConsistent();
}

// Kind list entries compared non-exactly: an entry twice collects its
// documents twice; a one-character entry takes every kind beginning with it.
TEST_F(Warehouse, KindListEntries) {
  // Warehouse 001 gets one document of each of four kinds on 11 May.
  writeDocuments({{"MM", "001", "00001", may(11), 10, "002"},
                  {"PZ", "001", "00001", may(11), 3},
                  {"PW", "001", "00001", may(11), 4},
                  {"RW", "001", "00001", may(11), 5}});
  struct Case {
    std::string kinds;
    Postings want;
  };
  // "MM,MM" gathers the transfer twice into a single row of 20. Rows follow kind order within the
  // day whatever the list order, as with RW,P, and non-transfers show a blank target.
  const Case cases[] = {
      {"MM", {{"N/00001", "0001", "MM 001>002 00001", 10}}},
      {"MM,MM", {{"N/00001", "0001", "MM 001>002 00001", 20}}},
      {"P", {{"N/00001", "0001", "PW 001>    00001", 4}, {"N/00001", "0002", "PZ 001>    00001", 3}}},
      {"RW,P",
       {{"N/00001", "0001", "PW 001>    00001", 4},
        {"N/00001", "0002", "PZ 001>    00001", 3},
        {"N/00001", "0003", "RW 001>    00001", 5}}},
      {"",
       {{"N/00001", "0001", "MM 001>002 00001", 10},
        {"N/00001", "0002", "PW 001>    00001", 4},
        {"N/00001", "0003", "PZ 001>    00001", 3},
        {"N/00001", "0004", "RW 001>    00001", 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kinds '" + c.kinds + "'");
    emptyLedger(true);
    // These runs post into journal N, with warehouse list 001.
    Outcome o = runWarehouse("{Enter}", transfers('N', c.kinds, "001"));
    ASSERT_TRUE(o.result) << frameText(o);
    EXPECT_EQ(postingsOf(rows("DKR_05")), c.want);
  }
}

// The fourth argument is the group to skip. With OP, warehouse 003, whose group is OP, is left
// out, and the MM is another kind. Each text ends with the warehouse's group, 002's written as XX.
TEST_F(Warehouse, OtherDocumentsCarryTheirWarehouseGroupAndSkipTheExcludedGroup) {
  writeDocuments({{"PW", "001", "00001", may(15), 4},
                  {"PW", "002", "00001", may(15), 6, "", "", "XX"},
                  {"PW", "003", "00001", may(15), 8},
                  {"MM", "001", "00002", may(15), 9, "002"}});
  Outcome o = runWarehouse("{Enter}", others("PW", "", "", "OP"));
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_EQ(postingsOf(rows("DKR_05")),
            (Postings{{"F/00001", "0001", "PW 00001/001 HA", 4}, {"F/00001", "0002", "PW 00001/002 XX", 6}}));
  // This is the journal document's text for kind F.
  EXPECT_EQ(trimmed(rows("DOK_05")[0]["TRESC_DOK"]), "DOK. MAGAZYNOWE-TEST");

  // The excluded warehouse inside the list, the group blank.
  emptyLedger(true);
  // Only 003 remains, its group OP no longer excluded.
  o = runWarehouse("{Enter}", others("PW", "001,003", "001", ""));
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_EQ(postingsOf(rows("DKR_05")), (Postings{{"F/00001", "0001", "PW 00001/003 OP", 8}}));
  expectIndexesConsistent();
}

// Receipts of warehouse 001 valued per goods group from their lines; lines
// of an item missing from TOW are summed under a blank group.
TEST_F(Warehouse, ReceiptsByGoodsGroup) {
  // Lines are valued as quantity × price. MLEKO 25 and SER 20 make NAB 45, KAWA 21 makes SPO, and
  // CHLEB 5 makes the blank group, which comes first. Day 6's 00002 gives SPO 5 in Q/00002. The WZ
  // lines and warehouse 002's lines never reach a posting.
  writeDocuments({{"PZ", "001", "00001", may(5), 0, "", "00002"},
                  {"PZ", "001", "00002", may(6), 0},
                  {"WZ", "001", "00001", may(5), 0},
                  {"PZ", "002", "00001", may(5), 0}},
                 {{"PZ", "001", "00001", may(5), "MLEKO", 10, 2.5},
                  {"PZ", "001", "00001", may(5), "SER", 2, 10},
                  {"PZ", "001", "00001", may(5), "KAWA", 3, 7},
                  {"PZ", "001", "00001", may(5), "CHLEB", 4, 1.25},
                  {"PZ", "001", "00002", may(6), "KAWA", 1, 5},
                  {"WZ", "001", "00001", may(5), "KAWA", 100, 5},
                  {"PZ", "002", "00001", may(5), "KAWA", 100, 5}});
  sharedDictionary = true;
  Outcome o = runWarehouse("{Enter}", receiptsByGroup());
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_EQ(postingsOf(rows("DKR_05")), (Postings{{"Q/00001", "0001", "00001 gr.", 5},
                                                  {"Q/00001", "0002", "00001 gr.NAB", 45},
                                                  {"Q/00001", "0003", "00001 gr.SPO", 21},
                                                  {"Q/00002", "0001", "00002 gr.SPO", 5}}));
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(trimmed(dok[0]["TRESC_DOK"]), "DOK.MAG. PZ WG POZYCJI");
  // The day-5 total is 5 + 45 + 21 = 71.
  EXPECT_DOUBLE_EQ(dok[0]["OBROTY_WN"].num(), 71);
  // The receipt's contractor number is carried to its group rows.
  auto groups = readRows(work + "FAKT_R.DBF");
  // Three group rows belong to 00001 and carry its contractor 00002; one belongs to 00002, which
  // has none.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0]["NR_KON"].text(), "00002");
  EXPECT_EQ(groups[3]["NR_KON"].text(), "     ");
  ASSERT_FALSE(o.frames.empty());
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "DOKUMENTY MAGAZYNOWE PZ - ki wg pozycji");
  expectIndexesConsistent();
}

// Receipts whose numbers are not in date order: a receipt entered late
// does not split its day (each day is one journal document), and one of
// the period's last day does not hide the receipts numbered after it.
TEST_F(Warehouse, ReceiptsByGoodsGroupArePostedInDateOrder) {
  // The receipt headers are valued 0; only their lines carry value: 1, 2 or 3 by number.
  auto receipt = [](const char* nr, int day) { return WarehouseDoc{"PZ", "001", nr, may(day), 0}; };
  auto line = [](const char* nr, int day, double value) {
    return StockLine{"PZ", "001", nr, may(day), "SER", 1, value};
  };
  struct Case {
    const char* name;
    std::vector<int> days;  // of receipts 00001, 00002, 00003
    int to;
    Postings want;
  };
  // In the first case 00003 joins 00001 on day 5 in Q/00001. In the second, the day-20 receipt,
  // numbered first, is posted last, on the period's last day. In the third, day 21 falls outside
  // the period and 00001 is left out.
  const Case cases[] = {
      {"a day separated by another",
       {5, 6, 5},
       31,
       {{"Q/00001", "0001", "00001 gr.NAB", 1},
        {"Q/00001", "0002", "00003 gr.NAB", 3},
        {"Q/00002", "0001", "00002 gr.NAB", 2}}},
      {"the last day numbered first",
       {20, 10, 12},
       20,
       {{"Q/00001", "0001", "00002 gr.NAB", 2},
        {"Q/00002", "0001", "00003 gr.NAB", 3},
        {"Q/00003", "0001", "00001 gr.NAB", 1}}},
      {"a day after the period",
       {21, 10, 12},
       20,
       {{"Q/00001", "0001", "00002 gr.NAB", 2}, {"Q/00002", "0001", "00003 gr.NAB", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emptyLedger(true);
    writeDocuments({receipt("00001", c.days[0]), receipt("00002", c.days[1]), receipt("00003", c.days[2])},
                   {line("00001", c.days[0], 1), line("00002", c.days[1], 2), line("00003", c.days[2], 3)});
    // The period runs from day 1 to c.to.
    Outcome o = runWarehouse("{Enter}", receiptsByGroup(), 1, c.to);
    // EXPECT is used rather than ASSERT, so the postings are still compared when the run fails.
    EXPECT_TRUE(o.result) << frameText(o);
    EXPECT_EQ(postingsOf(rows("DKR_05")), c.want);
    expectIndexesConsistent();
  }
}

// A day already in the journal is refused by the day check: the days
// before it stay written.
TEST_F(Warehouse, ADayAlreadyTransferredStopsTheGenerator) {
  // Q/00001 already holds 7 May, so day 5 takes the next number, Q/00002, and is kept. Day 7 is
  // refused, and the run returns false.
  writeDocuments({{"PZ", "001", "00001", may(5), 0}, {"PZ", "001", "00002", may(7), 0}},
                 {{"PZ", "001", "00001", may(5), "SER", 1, 4}, {"PZ", "001", "00002", may(7), "SER", 1, 6}});
  writeJournal({{"Q/00001", may(7)}});
  Outcome o = runWarehouse("{Enter}{Enter}", receiptsByGroup());
  EXPECT_FALSE(o.result);
  const std::string frames = frameText(o);
  EXPECT_NE(frames.find("Dzień 07.05.26 już został przeniesiony do dziennika Q/00001"), std::string::npos) << frames;
  EXPECT_NE(frames.find("PRZERYWAMY PRZENOSZENIE DANYCH !"), std::string::npos);
  EXPECT_EQ(postingsOf(rows("DKR_05")), (Postings{{"Q/00002", "0001", "00001 gr.NAB", 4}}));
  expectIndexesConsistent();
}

// Internal issues go into the program directory's own journal: 5-digit
// numbers whatever the symbol width, no operator code, accounts added to
// its KONTA only, no structure test, nothing in the ledger.
TEST_F(Warehouse, InternalIssuesPostIntoTheirOwnJournal) {
  // The own journal already holds X/00007 on 2 May, so the new day takes X/00008.
  writeOwnJournal();
  {
    tables::TableWriter w(rt, program, tables::journalDocuments("05"));
    w.add({{"SYM_DOK", txt("X/00007")}, {"DATA_DOK", Value::date(may(2))}});
    w.finish();
  }
  auto rules = warehouseRules();
  // The rule's symbol becomes XW and its debit account one missing from the chart; the postings
  // are still numbered X/, and 4-01 is added to KONTA.
  for (auto& r : rules)
    if (r.kod == "X") {
      r.sym = "XW";
      r.wn = "\"4-01\"";  // no such synthetic account in the chart
    }
  writeRules(rules);
  // With symbol width 2 the numbers still have five digits.
  symbolWidth = 2;
  // Day 8's two issues post 12 and 3. Day 9's issue is 0 and the WZ is another kind, so day 9
  // writes nothing.
  writeDocuments({{"RW", "001", "00001", may(8), 12},
                  {"RW", "003", "00001", may(8), 3},
                  {"RW", "002", "00002", may(9), 0},
                  {"WZ", "002", "00003", may(9), 6}});
  // The kind list, padded with blanks, still matches RW.
  Outcome o = runWarehouse("{Enter}", internalIssues("RW                            "));
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_FALSE(o.blad);
  EXPECT_EQ(postingsOf(programRows("DKR_05")),
            (Postings{{"X/00008", "0001", "RW 00001/001", 12}, {"X/00008", "0002", "RW 00001/003", 3}}));
  for (const auto& r : programRows("DKR_05")) EXPECT_EQ(r["KOD_OPE"].text(), "   ");
  // The rows are the earlier X/00007 and the new X/00008, whose credit turnover is 12 + 3 = 15.
  auto dok = programRows("DOK_05");
  ASSERT_EQ(dok.size(), 2u);
  EXPECT_EQ(dok[1]["SYM_DOK"].text(), "X/00008");
  EXPECT_EQ(dok[1]["LICZBA_DKR"].num(), 2);
  EXPECT_DOUBLE_EQ(dok[1]["OBROTY_MA"].num(), 15);
  std::set<std::string> accounts;
  for (const auto& r : programRows("KONTA")) accounts.insert(trimmed(r["KONTO"]));
  EXPECT_EQ(accounts, (std::set<std::string>{"4-01", "330-001", "330-003"}));
  for (const char* t : {"DKR_05", "DOK_05", "KONTA", "OBROTY", "ROZLICZ"}) EXPECT_TRUE(rows(t).empty()) << t;
  ASSERT_FALSE(o.frames.empty());
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 5), "DOKUMENTY MAGAZYNOWE RW");
  EXPECT_EQ(HeadlessConsole::row(o.frames[0], 9), "Zapis w dzienniku : X od pozycji : 00008");
  // Unlike the receipts' run, this run leaves ROBO.DBF in the program directory.
  EXPECT_TRUE(std::filesystem::exists(program + "ROBO.DBF"));
  // Indexes are checked on the program directory's own tables.
  for (const auto& def : {tables::postings("05"), tables::journalDocuments("05"), tables::accounts()})
    for (const auto& index : def.indexes) expectIndexConsistent(program + def.name, program + index.file, index.key);
}

// Rows reach their contractor as the purchases do: by number in a shared
// dictionary, by tax identifier through KON with separate ones. The
// internal issues' own journal has no source contractors beside it: with
// separate dictionaries their rows reach no contractor.
TEST_F(Warehouse, RowsReachTheirContractorByModeOfSharing) {
  // KON ties source contractor 00002 to tax identifier 1234567890.
  writeKon({{"00002", "Alfa zrodlowa", "Krakow", "1234567890"}});
  auto rules = warehouseRules();
  for (auto& r : rules)
    if (r.kod == "P" || r.kod == "X") r.tresc = "NR_DOK+\" \"+TRIM(FIRMY->NAZWA_KON)";
  writeRules(rules);
  writeDocuments({{"PZ", "001", "00001", may(5), 10, "", "00002"}, {"RW", "001", "00002", may(5), 10, "", "00002"}});
  struct Case {
    bool shared;
    Call call;
    bool own;
    const char* text;
  };
  const Case cases[] = {
      {true, receipts(), false, "00001 Beta"},
      {false, receipts(), false, "00001 Alfa"},
      {true, internalIssues("RW"), true, "00002 Gamma"},
      {false, internalIssues("RW"), true, "00002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.shared ? " shared" : " separate"));
    emptyLedger(true);
    writeOwnJournal();
    // This dictionary, where 00002 is Gamma, is written in the program directory, beside the own
    // journal.
    writeContractors(program, tables::contractorDictionary(), {{"00002", "Gamma", "Lodz", "999-999-99-99"}});
    sharedDictionary = c.shared;
    Outcome o = runWarehouse("{Enter}", c.call);
    ASSERT_TRUE(o.result) << frameText(o);
    // The internal issues' rows are read from the program directory.
    auto dkr = c.own ? programRows("DKR_05") : rows("DKR_05");
    ASSERT_EQ(dkr.size(), 1u);
    EXPECT_EQ(trimmed(dkr[0]["TRESC_DKR"]), c.text);
  }
}

// Each generator's screen texts: rows 5 and 7 beside the starting number,
// rows 18 and 19 when its first day meets a day already in its journal.
TEST_F(Warehouse, ScreenTextsOfEachGenerator) {
  // One document of each kind is written on 5 May, plus one stock line for the by-group receipts.
  writeDocuments({{"PZ", "001", "00001", may(5), 10},
                  {"MM", "001", "00001", may(5), 10, "002"},
                  {"PW", "001", "00001", may(5), 10},
                  {"RW", "001", "00001", may(5), 10}},
                 {{"PZ", "001", "00001", may(5), "SER", 1, 10}});
  // Every journal, ledger and own, already holds 5 May, so each generator is refused on its first
  // day.
  writeJournal({{"Q/00001", may(5)}, {"P/00001", may(5)}, {"M/00001", may(5)}, {"F/00001", may(5)}});
  writeOwnJournal();
  {
    tables::TableWriter w(rt, program, tables::journalDocuments("05"));
    w.add({{"SYM_DOK", txt("X/00001")}, {"DATA_DOK", Value::date(may(5))}});
    w.finish();
  }
  struct Case {
    const char* name;
    Call call;
    const char* row5;
    const char* row7;
    const char* row18;
    // This is the count of asterisks expected on row 19 for each generator.
    std::size_t stars;
    const char* journal;
  };
  const char* plain7 = "Dołączenie zbioru dekretów do LEDGO-a";
  const Case cases[] = {
      {"PZ_KI_POZ", receiptsByGroup(), "DOKUMENTY MAGAZYNOWE PZ - ki wg pozycji", plain7,
       "Przenosimy dok. mag. PZ wg pozycji z dnia 05.05.26", 46, "Q/00001"},
      {"PZ_KI", receipts(), "DOKUMENTY MAGAZYNOWE PZ - ki", "Doĺćczenie zbioru dekretów do LEDGO-a",
       "Przenosimy dok. mag. PZ  z dnia 05.05.26", 46, "P/00001"},
      {"MM_KI", transfers('M', "MM"), "DOKUMENTY MAGAZYNOWE", plain7, "Przenosimy dok. mag. z dnia 05.05.26", 50,
       "M/00001"},
      {"INNE_KI", others("PW", "", "", ""), "DOKUMENTY MAGAZYNOWE", plain7, "Przenosimy dok. mag. z dnia 05.05.26", 50,
       "F/00001"},
      {"RW_KI", internalIssues("RW,PW"), "DOKUMENTY MAGAZYNOWE RW,PW", plain7, "Przenosimy dok. mag. z dnia 05.05.26",
       50, "X/00001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing is reset between cases, since each run is refused before writing.
    Outcome o = runWarehouse("{Enter}{Enter}", c.call);
    EXPECT_FALSE(o.result);
    ASSERT_GE(o.frames.size(), 2u);
    const std::string& first = o.frames.front();
    const std::string& last = o.frames.back();
    EXPECT_EQ(HeadlessConsole::row(first, 5), c.row5);
    EXPECT_EQ(HeadlessConsole::row(first, 7), c.row7);
    EXPECT_EQ(HeadlessConsole::row(last, 18), c.row18);
    EXPECT_EQ(HeadlessConsole::row(last, 19), std::string(c.stars, '*'));
    EXPECT_NE(last.find(std::string("Dzień 05.05.26 już został przeniesiony do dziennika ") + c.journal),
              std::string::npos)
        << last;
  }
  // Neither the ledger nor the own journal received a posting.
  EXPECT_TRUE(rows("DKR_05").empty());
  EXPECT_TRUE(programRows("DKR_05").empty());
}

TEST_F(Warehouse, NothingInThePeriodStopsWithTheGeneratorsMessage) {
  // There is only a WZ in May and a PZ dated 1 June. The WZ has a stock line, yet the by-group
  // receipts find nothing.
  writeDocuments({{"WZ", "001", "00001", may(5), 10}, {"PZ", "001", "00002", Date::fromYmd(2026, 6, 1), 10}},
                 {{"WZ", "001", "00001", may(5), "SER", 1, 10}});
  writeOwnJournal();
  struct Case {
    const char* name;
    Call call;
    const char* message;
  };
  const Case cases[] = {
      {"receipts by group", receiptsByGroup(), "Nie ma dokum. magaz. PZ w zadanym okresie !"},
      {"receipts", receipts(), "Nie ma dokum. magaz. PZ w zadanym okresie !"},
      {"transfers", transfers('M', "MM"), "Nie ma dokum. magaz. w zadanym okresie !"},
      {"others", others("PW", "", "", ""), "Nie ma dokum. magaz. w zadanym okresie !"},
      {"internal issues", internalIssues("RW"), "Nie ma dokum. magaz. w zadanym okresie !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = runWarehouse("{Enter}", c.call);
    EXPECT_FALSE(o.result);
    ASSERT_FALSE(o.frames.empty());
    EXPECT_NE(o.frames.back().find(c.message), std::string::npos) << o.frames.back();
  }
  // No journal document is written in either place.
  EXPECT_TRUE(rows("DOK_05").empty());
  EXPECT_TRUE(programRows("DOK_05").empty());
}

TEST_F(Warehouse, AKindWithoutRulesStops) {
  auto rules = warehouseRules();
  // Every rule of kind M is dropped, so the transfers have none.
  std::erase_if(rules, [](const RuleRow& r) { return r.kod == "M"; });
  writeRules(rules);
  writeDocuments({{"MM", "001", "00001", may(11), 10, "002"}});
  Outcome o = runWarehouse("{Enter}", transfers('M', "MM"));
  EXPECT_FALSE(o.result);
  ASSERT_FALSE(o.frames.empty());
  EXPECT_NE(o.frames.back().find("Przenoszenie dok. mag. - M jest niezdefiniowane !"), std::string::npos)
      << o.frames.back();
  // Nothing is posted.
  EXPECT_TRUE(rows("DKR_05").empty());
}

// Receipts leave the number field as soon as it is full; the others wait
// for Enter, so an Esc after the digits still gives up.
TEST_F(Warehouse, StartingNumberFieldExit) {
  // After five digits the receipts' field is full and left, so the following Esc no longer
  // cancels, and numbering starts at P/00005.
  writeDocuments({{"PZ", "001", "00001", may(5), 10}, {"MM", "001", "00001", may(5), 10, "002"}});
  Outcome o = runWarehouse("00005{Esc}", receipts());
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_EQ(rows("DOK_05")[0]["SYM_DOK"].text(), "P/00005");

  // The transfers' field still waits, so Esc gives up and no second journal document is written.
  o = runWarehouse("00005{Esc}", transfers('M', "MM"));
  EXPECT_FALSE(o.result);
  EXPECT_EQ(rows("DOK_05").size(), 1u);
  // With Enter the transfers start at M/00005.
  o = runWarehouse("00005{Enter}", transfers('M', "MM"));
  ASSERT_TRUE(o.result) << frameText(o);
  EXPECT_EQ(rows("DOK_05")[1]["SYM_DOK"].text(), "M/00005");
  expectIndexesConsistent();
}

}  // namespace
}  // namespace posting_test
