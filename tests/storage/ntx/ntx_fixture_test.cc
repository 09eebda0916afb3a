// Hand-built index files (see ntx_fixture.h) read, sought and maintained.
#include <gtest/gtest.h>

#include "ntx_fixture.h"
#include "ntx_test_util.h"
#include "storage/date.h"
#include "storage/error.h"
#include "storage/ntx/ntx_key.h"
#include "support/temp_dir.h"

using namespace storage::ntx;
using ntx_fixture::Item;
using ntx_test::Entry;
using testing_support::TempDir;

namespace {

// Each call writes FIX.NTX in the given directory, overwriting any earlier fixture there.
std::unique_ptr<NtxIndex> openFixture(const TempDir& dir, const ntx_fixture::File& f, bool exclusive = false) {
  std::string path = dir.file("FIX.NTX");
  testing_support::writeFile(path, f.bytes);
  return NtxIndex::open(path, {exclusive, false});
}

// Single leaf, key length 4, a foreign maximum of 4 entries, entries kept
// in key order through a permuted slot array.
ntx_fixture::File singleLeaf() {
  // With slot order {2, 0, 4, 1, 3}, position 0 uses slot 2, position 1 uses slot 0, and so on.
  // The items lie in the page out of key order, and reading must follow the offset array to give
  // ALFA, BETA, GAMA.
  ntx_fixture::File f{4, 4};
  f.header(6, 3, 1024, 0, 0, "NAZWA");
  f.page(1024, {{0, 5, "ALFA"}, {0, 2, "BETA"}, {0, 1, "GAMA"}, {0, 0, ""}}, {2, 0, 4, 1, 3});
  return f;
}

// Two levels: root [DDD/4, HHH/8] over three leaves.
ntx_fixture::File twoLevels() {
  ntx_fixture::File f{3, 4};
  f.header(6, 7, 1024, 0, 0, "KOD");
  // The root entries DDD/4 and HHH/8 are records themselves. A walk yields each between the leaf
  // on its left and the next leaf, and the last root item carries only the child at 4096.
  f.page(1024, {{2048, 4, "DDD"}, {3072, 8, "HHH"}, {4096, 0, ""}});
  f.page(2048, {{0, 1, "AAA"}, {0, 2, "BBB"}, {0, 3, "CCC"}, {0, 0, ""}});
  // The middle leaf also uses a permuted slot array, so reordered slots are exercised below the
  // root too.
  f.page(3072, {{0, 5, "EEE"}, {0, 6, "FFF"}, {0, 7, "GGG"}, {0, 0, ""}}, {3, 1, 0, 2, 4});
  f.page(4096, {{0, 9, "III"}, {0, 10, "JJJ"}, {0, 0, ""}});
  return f;
}

std::vector<Entry> letters(const std::string& which) {
  std::vector<Entry> out;
  // The record is the letter's place in the alphabet. For example 'D' gives DDD/4, matching the
  // fixtures, where each key's record follows this rule.
  for (char c : which) out.emplace_back(std::string(3, c), static_cast<std::uint32_t>(c - 'A' + 1));
  return out;
}

}  // namespace

TEST(NtxFixture, SingleLeafReadsInKeyOrder) {
  TempDir dir;
  auto index = openFixture(dir, singleLeaf());
  EXPECT_EQ(index->keyExpression(), "NAZWA");
  EXPECT_EQ(index->header().maxEntries, 4);
  // The expected order follows the keys, not the records: ALFA has record 5 and GAMA record 1.
  std::vector<Entry> expected = {{"ALFA", 5}, {"BETA", 2}, {"GAMA", 1}};
  EXPECT_EQ(ntx_test::walkForward(*index), expected);
  EXPECT_EQ(ntx_test::walkBackward(*index), expected);
}

TEST(NtxFixture, SeekFollowsPrefixRules) {
  struct Case {
    std::string value;
    bool soft;
    bool found;
    std::uint32_t recno;  // 0: end of file
  };
  // A shorter value matches as a prefix: "BE" finds BETA/2 and "" finds the first entry, ALFA/5. A
  // longer value is never found. A soft seek then stands on the next key ("BETAX" gives GAMA/1),
  // while a hard seek goes to end of file with record 0. "Z" passes every key, so even a soft seek
  // ends at record 0.
  const Case cases[] = {
      {"BETA", false, true, 2},   {"BE", false, true, 2},    {"B", true, true, 2},      {"", false, true, 5},
      {"BETAX", false, false, 0}, {"BETAX", true, false, 1}, {"BETB", false, false, 0}, {"BETB", true, false, 1},
      {"C", true, false, 1},      {"A", true, true, 5},      {"Z", true, false, 0},     {"ALFAALFA", true, false, 2},
  };
  TempDir dir;
  auto index = openFixture(dir, singleLeaf());
  auto c = index->cursor();
  for (const Case& tc : cases) {
    SCOPED_TRACE("seek '" + tc.value + "' soft=" + std::to_string(tc.soft));
    EXPECT_EQ(c->seek(tc.value, tc.soft), tc.found);
    EXPECT_EQ(c->recno(), tc.recno);
    // The cursor is AfterLast exactly in the cases where record 0 is expected.
    EXPECT_EQ(c->status() == storage::CursorStatus::AfterLast, tc.recno == 0);
  }
}

TEST(NtxFixture, TwoLevelTreeWalksAndSeeksAcrossPages) {
  TempDir dir;
  auto index = openFixture(dir, twoLevels());
  auto all = letters("ABCDEFGHIJ");
  EXPECT_EQ(ntx_test::walkForward(*index), all);
  EXPECT_EQ(ntx_test::walkBackward(*index), all);
  auto c = index->cursor();
  // HHH is found in the root, and next() must descend into the right leaf to reach III/9.
  EXPECT_TRUE(c->seek("HHH", false));
  EXPECT_EQ(c->recno(), 8u);
  EXPECT_TRUE(c->next());
  EXPECT_EQ(c->recno(), 9u);
  // DDE is missing, and the soft seek lands on EEE/5, the first key of the middle leaf. prev()
  // then climbs back to the root entry DDD/4.
  EXPECT_FALSE(c->seek("DDE", true));
  EXPECT_EQ(c->recno(), 5u);
  EXPECT_TRUE(c->prev());
  EXPECT_EQ(c->recno(), 4u);
  // seekEntry matches key and record together, here GGG/7, the last entry of the permuted middle
  // leaf. The following next() climbs to the root entry HHH.
  EXPECT_TRUE(c->seekEntry("GGG", 7));
  EXPECT_TRUE(c->next());
  EXPECT_EQ(c->key(), "HHH");
}

TEST(NtxFixture, TwoLevelTreeIsMaintainedWithSplitsAndMerges) {
  TempDir dir;
  auto index = openFixture(dir, twoLevels());
  std::vector<Entry> model = letters("ABCDEFGHIJ");
  int changes = 0;
  // Two inserts overflow the first leaf (maximum 4).
  for (auto [k, r] : std::vector<Entry>{{"CCA", 11}, {"CCB", 12}, {"BBA", 13}}) {
    // The first leaf holds AAA, BBB and CCC. CCA makes four and CCB a fifth, past the maximum of
    // 4, so CCB splits the leaf. BBA then goes into one of the halves.
    ASSERT_TRUE(index->insert(k, r));
    model.emplace_back(k, r);
    ++changes;
  }
  // An interior entry and enough of its neighbours to force merges.
  for (auto [k, r] : std::vector<Entry>{{"DDD", 4}, {"HHH", 8}, {"EEE", 5}, {"FFF", 6}, {"III", 9}}) {
    // DDD/4 and HHH/8 sit in interior pages, so removing them needs a replacement key from a leaf.
    // Later removals empty neighbours enough to merge them.
    ASSERT_TRUE(index->remove(k, r)) << k;
    std::erase(model, Entry{k, r});
    ++changes;
  }
  // Removing a missing entry returns false and is not counted, so the counter check below sees
  // only real changes.
  EXPECT_FALSE(index->remove("ZZZ", 1));
  std::sort(model.begin(), model.end());
  EXPECT_EQ(ntx_test::walkForward(*index), model);
  index.reset();

  std::string bytes = testing_support::readFile(dir.file("FIX.NTX"));
  // The header counter started at 7, and the eight successful changes should each add one, giving
  // 15.
  EXPECT_EQ(ntx_fixture::get16(bytes, 2), 7u + changes) << "update counter";
  SKIP_WITHOUT_PEER();
  auto peer = ntx_test::peerWalk(dir.file("FIX.NTX"));
  ASSERT_EQ(peer.status, 0) << peer.output;
  EXPECT_EQ(peer.entries, model) << ntx_test::show(peer.entries);
}

TEST(NtxFixture, FreePageIsReusedAndFreedPagesAreChained) {
  ntx_fixture::File f = twoLevels();
  // Header offset 8 is the free-list head. Pointing it at 5120, a page whose link is 0, gives a
  // chain of one page, and the file grows to 6144 bytes.
  ntx_fixture::put32(f.bytes, 8, 5120);
  f.freePage(5120, 0);
  TempDir dir;
  auto index = openFixture(dir, f);
  const std::string path = dir.file("FIX.NTX");
  ASSERT_TRUE(index->insert("CCA", 11));
  ASSERT_TRUE(index->insert("CCB", 12));  // splits the first leaf: takes page 5120
  std::string bytes = testing_support::readFile(path);
  // The split needed a page. The unchanged size of 6144 shows it took 5120 instead of appending
  // one.
  EXPECT_EQ(bytes.size(), 6144u) << "a free page was there to take";
  // A head of 0 means the single free page was taken and the chain is now empty.
  EXPECT_EQ(ntx_fixture::get32(bytes, 8), 0u);

  // These removals empty the left part of the tree, so merges free at least one page, which
  // becomes the new head.
  for (auto [k, r] : std::vector<Entry>{{"AAA", 1}, {"BBB", 2}, {"CCA", 11}, {"CCB", 12}})
    ASSERT_TRUE(index->remove(k, r));
  bytes = testing_support::readFile(path);
  std::uint32_t freeHead = ntx_fixture::get32(bytes, 8);
  EXPECT_NE(freeHead, 0u) << "a merge frees a page";
  SKIP_WITHOUT_PEER();
  auto peer = ntx_test::peerWalk(path);
  ASSERT_EQ(peer.status, 0) << peer.output;
  EXPECT_NE(peer.headerLine.find("free=1"), std::string::npos) << peer.headerLine;
  EXPECT_EQ(peer.entries, letters("CDEFGHIJ"));

  // The next page needed comes from the chain again, not from the file end.
  std::size_t size = bytes.size();
  // The keys ABA, ABB and ABC with records 20 to 22 all sort to the left end. Any page they need
  // must come from the freed chain, since the size must not change.
  for (std::uint32_t r = 20; r < 23; ++r) ASSERT_TRUE(index->insert("AB" + std::string(1, char('A' + r - 20)), r));
  EXPECT_EQ(testing_support::readFile(path).size(), size);
}

TEST(NtxFixture, NumericKeysOrderAndSeekIncludingNegatives) {
  // Key length 8 with 2 decimals, bytes written out by hand from the
  // documented digit-complement form.
  ntx_fixture::File f{8, 6};
  // Decimals 2 go into header offset 16. All five entries fit one root leaf of at most 6.
  f.header(6, 0, 1024, 0, 2, "KWOTA");
  f.page(1024, {{0, 1, ",,+*,.',"},  // -120.50
                {0, 2, ",,,,'.*'"},  //   -5.25
                {0, 3, "00000.00"},  //    0.00
                {0, 4, "00003.00"},  //    3.00
                {0, 5, "00012.50"},  //   12.50
                {0, 0, ""}});
  TempDir dir;
  auto index = openFixture(dir, f);
  // numericKey must produce exactly the hand-written bytes of the fixture, so seeks with computed
  // keys match stored entries.
  EXPECT_EQ(numericKey(-120.5, 8, 2), ",,+*,.',");
  EXPECT_EQ(numericKey(-5.25, 8, 2), ",,,,'.*'");
  EXPECT_EQ(numericKey(12.5, 8, 2), "00012.50");
  struct Case {
    double value;
    bool found;
    std::uint32_t recno;
  };
  // Soft seeks on absent values land on the next larger one. -5 gives 0.00/3, -200 gives -120.50/1
  // and 1 gives 3.00/4, while 13 lies past every key and gives record 0.
  const Case cases[] = {{-120.5, true, 1}, {-5.25, true, 2}, {-5, false, 3},  {-200, false, 1},
                        {0, true, 3},      {1, false, 4},    {12.5, true, 5}, {13, false, 0}};
  auto c = index->cursor();
  for (const Case& tc : cases) {
    SCOPED_TRACE("value " + std::to_string(tc.value));
    EXPECT_EQ(c->seek(numericKey(tc.value, 8, 2), true), tc.found);
    EXPECT_EQ(c->recno(), tc.recno);
  }
  ASSERT_TRUE(index->insert(numericKey(-7, 8, 2), 6));
  ASSERT_TRUE(index->insert(numericKey(-0.01, 8, 2), 7));
  ASSERT_TRUE(index->insert(numericKey(99999.99, 8, 2), 8));
  std::vector<std::uint32_t> order;
  for (auto& [k, r] : ntx_test::walkForward(*index)) order.push_back(r);
  // Value order after the inserts: -120.5/1, -7/6, -5.25/2, -0.01/7, 0/3, 3/4, 12.5/5, 99999.99/8.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 6, 2, 7, 3, 4, 5, 8}));
}

TEST(NtxFixture, DateKeysPutTheEmptyDateFirst) {
  ntx_fixture::File f{8, 4};
  f.header(6, 0, 1024, 0, 0, "dtos(DATA_DOK)");
  // The empty date is stored as eight spaces and sorts before every digit key, so record 3 comes
  // first.
  f.page(1024, {{0, 3, "        "}, {0, 1, "20231231"}, {0, 2, "20240105"}, {0, 0, ""}});
  TempDir dir;
  auto index = openFixture(dir, f);
  auto c = index->cursor();
  // The key for 1 January 2024 is absent, so the soft seek stands on 20240105, record 2.
  EXPECT_FALSE(c->seek(dateKey(storage::Date::fromYmd(2024, 1, 1)), true));
  EXPECT_EQ(c->recno(), 2u);
  // "2023" matches 20231231 as a prefix, so even a hard seek finds it.
  EXPECT_TRUE(c->seek("2023", false));
  EXPECT_EQ(c->recno(), 1u);
  EXPECT_TRUE(c->seek(dateKey(storage::Date()), false));
  EXPECT_EQ(c->recno(), 3u);
  ASSERT_TRUE(index->insert(dateKey(storage::Date::fromYmd(2024, 1, 1)), 4));
  ASSERT_TRUE(index->insert(dateKey(storage::Date::fromYmd(1999, 12, 31)), 5));
  std::vector<std::uint32_t> order;
  for (auto& [k, r] : ntx_test::walkForward(*index)) order.push_back(r);
  // Order: empty date/3, 1999-12-31/5, 2023-12-31/1, 2024-01-01/4, 2024-01-05/2.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 5, 1, 4, 2}));
}

TEST(NtxFixture, ConditionAndUniqueFlagsAreRead) {
  ntx_fixture::File f{2, 4};
  // Signature 7, the unique flag at byte 278 and a condition from byte 280 are all set, so each
  // can be checked as it is read.
  f.header(7, 0, 1024, 0, 0, "nr_kon", true, "KWOTA > 0");
  f.page(1024, {{0, 1, "AA"}, {0, 0, ""}});
  TempDir dir;
  auto index = openFixture(dir, f);
  EXPECT_EQ(index->keyExpression(), "nr_kon");
  EXPECT_EQ(index->condition(), "KWOTA > 0");
  EXPECT_TRUE(index->header().unique);
  // The unique flag refuses a second record for AA, while the new key AB goes in.
  EXPECT_FALSE(index->insert("AA", 2)) << "a unique index keeps one record per key";
  EXPECT_TRUE(index->insert("AB", 3));
}

TEST(NtxFixture, CreatedHeaderFollowsTheLayout) {
  struct Case {
    int keyLength;
    unsigned max;
  };
  // Each key length is paired with the maximum a created file must store. The half at offset 20
  // must be that maximum divided by 2, for example 46 / 2 = 23.
  for (Case tc : {Case{11, 46}, Case{15, 38}, Case{10, 50}}) {
    SCOPED_TRACE("key length " + std::to_string(tc.keyLength));
    TempDir dir;
    NtxDefinition def{"NR_KON", tc.keyLength == 11 ? "SALDO <> 0" : "", tc.keyLength, 0, false};
    // An empty key list gives a file of two pages: the header and an empty root at 1024.
    NtxIndex::create(dir.file("A.NTX"), def, NtxKeyList(tc.keyLength));
    std::string b = testing_support::readFile(dir.file("A.NTX"));
    ASSERT_EQ(b.size(), 2048u);
    // Only the case with a condition (key length 11) expects signature 7. The others expect 6, as
    // in the hand-built fixture with a condition.
    EXPECT_EQ(ntx_fixture::get16(b, 0), tc.keyLength == 11 ? 7u : 6u);
    EXPECT_EQ(ntx_fixture::get32(b, 4), 1024u);
    EXPECT_EQ(ntx_fixture::get16(b, 12), unsigned(tc.keyLength + 8));
    EXPECT_EQ(ntx_fixture::get16(b, 14), unsigned(tc.keyLength));
    EXPECT_EQ(ntx_fixture::get16(b, 18), tc.max);
    EXPECT_EQ(ntx_fixture::get16(b, 20), tc.max / 2);
    // The expression must be followed by a NUL byte, as the corrupt-file test refuses an
    // unterminated one.
    EXPECT_EQ(b.substr(22, 7), std::string("NR_KON\0", 7));
    if (tc.keyLength == 11) {
      EXPECT_EQ(b.substr(280, 11), std::string("SALDO <> 0\0", 11));
    }
    // A count of 0 at the root's first two bytes means the new root holds no entries.
    EXPECT_EQ(ntx_fixture::get16(b, 1024), 0u) << "empty root";
  }
}
