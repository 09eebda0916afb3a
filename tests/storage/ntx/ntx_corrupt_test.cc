// Damaged index files: a clear error naming the file, no crash, no write.
#include <gtest/gtest.h>

#include <functional>

#include "ntx_fixture.h"
#include "ntx_test_util.h"
#include "storage/error.h"
#include "storage/ntx/ntx_order.h"
#include "support/temp_dir.h"

using namespace storage::ntx;
using testing_support::TempDir;

namespace {

// Key length 3 with at most 4 entries a page. The root at 1024 holds DDD/4 over a leaf at 2048
// (AAA, BBB, CCC) and a leaf at 3072 (EEE, FFF), so a full walk yields six entries.
ntx_fixture::File validTree() {
  ntx_fixture::File f{3, 4};
  f.header(6, 1, 1024, 0, 0, "KOD");
  f.page(1024, {{2048, 4, "DDD"}, {3072, 0, ""}});
  f.page(2048, {{0, 1, "AAA"}, {0, 2, "BBB"}, {0, 3, "CCC"}, {0, 0, ""}});
  f.page(3072, {{0, 5, "EEE"}, {0, 6, "FFF"}, {0, 0, ""}});
  return f;
}

// Opens the file, walks it and tries a change: whatever the damage, the
// result must be a storage::Error naming the file.
void useIndex(const std::string& path) {
  // The index is opened shared and writable, so the insert below is really attempted.
  auto index = NtxIndex::open(path, {false, false});
  ntx_test::walkForward(*index);
  // The insert goes after the walk, so damage that reading might let pass is still met before
  // anything could be written.
  index->insert("ZZZ", 99);
}

}  // namespace

TEST(NtxCorrupt, DamagedFilesAreReportedWithoutWriting) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* expected;  // part of the message
  };
  // Offsets follow the fixture layout. The header has the signature at 0, root at 4, free head at
  // 8, key length at 14, maximum at 18 and expression from 22. A page has its count at +0 and slot
  // offsets from +2, and its items start at +12 (2 + 2*5), each 11 bytes long: child, record, key.
  // So 1024+12 is the root's first child, 2048+12+8+11 is BBB, and 2048+12+2*11+8 is CCC.
  const Case cases[] = {
      {"header cut short", [](std::string& b) { b.resize(500); }, "header cut short"},
      {"tree cut short", [](std::string& b) { b.resize(2500); }, "outside the file"},
      {"root outside the file", [](std::string& b) { ntx_fixture::put32(b, 4, 65536); }, "root page offset"},
      {"root not a page offset", [](std::string& b) { ntx_fixture::put32(b, 4, 1000); }, "root page offset"},
      {"count above the maximum", [](std::string& b) { ntx_fixture::put16(b, 2048, 5); }, "more than the maximum"},
      {"item size and key length disagree", [](std::string& b) { ntx_fixture::put16(b, 14, 4); }, "item size"},
      {"maximum too large for a page", [](std::string& b) { ntx_fixture::put16(b, 18, 200); }, "does not fit"},
      {"unknown signature", [](std::string& b) { ntx_fixture::put16(b, 0, 9); }, "not an index file"},
      {"child outside the file", [](std::string& b) { ntx_fixture::put32(b, 1024 + 2 + 2 * 5, 9 * 1024); },
       "outside the file"},
      {"slot offset outside the page", [](std::string& b) { ntx_fixture::put16(b, 2048 + 2, 1020); },
       "outside the page"},
      {"page loops to the root", [](std::string& b) { ntx_fixture::put32(b, 1024 + 12, 1024); }, "loop"},
      {"unterminated key expression", [](std::string& b) { b.replace(22, 256, std::string(256, 'K')); },
       "not terminated"},
      {"free list outside the file", [](std::string& b) { ntx_fixture::put32(b, 8, 40960); }, "free page offset"},
      // Damage inside a page the walk reads: each is found as the page is
      // loaded, before the insert that follows could write anything.
      {"keys out of order in a page", [](std::string& b) { b.replace(2048 + 12 + 8 + 11, 3, "ZZZ"); },
       "keys out of order"},
      {"last key of a leaf above its parent's", [](std::string& b) { b.replace(2048 + 12 + 2 * 11 + 8, 3, "DZZ"); },
       "keys out of order with the entries of the page above"},
      {"first key of a leaf below its parent's", [](std::string& b) { b.replace(3072 + 12 + 8, 3, "DAA"); },
       "keys out of order with the entries of the page above"},
      {"entry for record 0", [](std::string& b) { ntx_fixture::put32(b, 3072 + 12 + 4, 0); }, "record 0"},
      {"interior root without entries", [](std::string& b) { ntx_fixture::put16(b, 1024, 0); },
       "interior page without entries"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    TempDir dir;
    const std::string path = dir.file("BAD.NTX");
    ntx_fixture::File f = validTree();
    // The bytes are damaged in memory and kept there, so the file can be compared with them after
    // the attempt.
    tc.damage(f.bytes);
    testing_support::writeFile(path, f.bytes);
    try {
      useIndex(path);
      ADD_FAILURE() << "no error";
    } catch (const storage::Error& e) {
      EXPECT_EQ(e.description().genCode, storage::GenCode::Corruption) << e.what();
      EXPECT_EQ(e.description().fileName, path);
      EXPECT_NE(std::string(e.what()).find(tc.expected), std::string::npos) << e.what();
    }
    // This comparison runs whether or not an error came, so a write during a failed change is
    // caught too.
    EXPECT_EQ(testing_support::readFile(path), f.bytes) << "the damaged file was written";
  }
}

TEST(NtxCorrupt, FailedChangeWritesNothingAndRefusesFurtherChanges) {
  // The leaf right of the root is damaged; reading the left part works.
  TempDir dir;
  const std::string path = dir.file("BAD.NTX");
  ntx_fixture::File f = validTree();
  // A count of 7 exceeds the maximum of 4. This damages only the right leaf, which a change at the
  // left end never loads.
  ntx_fixture::put16(f.bytes, 3072, 7);
  testing_support::writeFile(path, f.bytes);
  for (bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    auto index = NtxIndex::open(path, {exclusive, false});
    // AAB sorts into the leaf at 2048, so this change reads only the root and that leaf.
    ASSERT_TRUE(index->insert("AAB", 7));  // the left leaf is sound
    // In exclusive mode flushing puts the sound change on disk. The file then differs from the
    // damaged bytes, so only its size is checked below.
    if (exclusive) index->flush();
    // ZZZ sorts past DDD into the damaged leaf at 3072, whose load throws.
    EXPECT_THROW(index->insert("ZZZ", 8), storage::Error);
    // The second insert aims at the sound left leaf, yet it is refused because the earlier failure
    // marked the index as broken.
    EXPECT_THROW(index->insert("AAC", 9), storage::Error) << "a broken index takes no more changes";
    index.reset();
    std::string now = testing_support::readFile(path);
    // The same size shows that the failed change appended no page.
    EXPECT_EQ(now.size(), f.bytes.size());
    // The damaged original is restored so that the next pass starts from the same file.
    testing_support::writeFile(path, f.bytes);
  }
}

TEST(NtxCorrupt, KeyLengthDisagreeingWithTheExpressionIsRefused) {
  TempDir dir;
  const std::string path = dir.file("K.NTX");
  testing_support::writeFile(path, validTree().bytes);
  try {
    // The explicit 5 states a key length that disagrees with the file's 3, so construction throws
    // an error naming the file.
    NtxOrder order(
        NtxIndex::open(path, {}), [] { return std::string("AAAAA"); }, {}, 5);
    ADD_FAILURE() << "no error";
  } catch (const storage::Error& e) {
    EXPECT_EQ(e.description().fileName, path);
    EXPECT_NE(std::string(e.what()).find("key length 3"), std::string::npos) << e.what();
  }
  // A key callable producing the wrong width is caught before any write.
  NtxOrder order(NtxIndex::open(path, {}), [] { return std::string("AAAAA"); }, {});
  EXPECT_THROW(order.appended(10), storage::Error);
  EXPECT_EQ(testing_support::readFile(path), validTree().bytes);
}

TEST(NtxCorrupt, ReadOnlyIndexRefusesChanges) {
  TempDir dir;
  const std::string path = dir.file("R.NTX");
  testing_support::writeFile(path, validTree().bytes);
  // {false, true} opens the index shared and read-only. Reading still walks all six entries.
  auto index = NtxIndex::open(path, {false, true});
  EXPECT_EQ(ntx_test::walkForward(*index).size(), 6u);
  try {
    index->insert("AAB", 7);
    ADD_FAILURE() << "no error";
  } catch (const storage::Error& e) {
    // A refused change in read-only mode reports ReadOnly, not Corruption.
    EXPECT_EQ(e.description().genCode, storage::GenCode::ReadOnly);
  }
  EXPECT_EQ(testing_support::readFile(path), validTree().bytes);
}
