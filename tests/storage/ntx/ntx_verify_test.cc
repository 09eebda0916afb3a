// The structural verifier on hand-built files: a well-formed tree passes,
// each kind of damage is reported as the first problem.
#include <gtest/gtest.h>

#include <functional>

#include "ntx_fixture.h"
#include "storage/ntx/ntx_verify.h"
#include "support/temp_dir.h"

using ntx_fixture::File;
using storage::ntx::verifyNtx;
using testing_support::TempDir;

namespace {

// Root [DDD/4, HHH/8] over three leaves (key length 3, at most 4 entries,
// at least 2 below the root), and a free page at 5120.
File healthy() {
  // Each page list holds {child, recno, key} entries, and the last one has an empty key and
  // carries only the rightmost child; leaves use child 0. The separators DDD/4 and HHH/8 are real
  // entries, so walking the tree in order visits them between the leaves.
  File f{3, 4};
  f.header(6, 7, 1024, 5120, 0, "KOD");
  f.page(1024, {{2048, 4, "DDD"}, {3072, 8, "HHH"}, {4096, 0, ""}});
  f.page(2048, {{0, 1, "AAA"}, {0, 2, "BBB"}, {0, 3, "CCC"}, {0, 0, ""}});
  f.page(3072, {{0, 5, "EEE"}, {0, 6, "FFF"}, {0, 7, "GGG"}, {0, 0, ""}}, {3, 1, 0, 2, 4});
  f.page(4096, {{0, 9, "III"}, {0, 10, "JJJ"}, {0, 0, ""}});
  f.freePage(5120, 0);
  return f;
}

// Each row names a case, applies one mutation to a copy of the healthy file, and gives a substring
// the reported problem must contain.
struct Damage {
  const char* name;
  std::function<void(File&)> apply;
  const char* problem;  // part of the reported problem
};

const Damage kDamage[] = {
    {"keys out of order",
     [](File& f) {
       // BBB after III breaks the order inside the last leaf.
       f.page(4096, {{0, 9, "III"}, {0, 10, "BBB"}, {0, 0, ""}});
     },
     "out of order"},
    {"separator out of order",
     [](File& f) {
       // ZZZ as the first separator sorts above HHH and above every key in its right subtree.
       f.page(1024, {{2048, 4, "ZZZ"}, {3072, 8, "HHH"}, {4096, 0, ""}});
     },
     "out of order"},
    {"count above the maximum", [](File& f) { ntx_fixture::put16(f.bytes, 2048, 5); }, "more than the maximum"},
    {"root outside the file", [](File& f) { ntx_fixture::put32(f.bytes, 4, 9 * 1024); }, "outside the file"},
    {"child outside the file",
     [](File& f) {
       // 40960 lies far past the last page at 5120.
       f.page(1024, {{2048, 4, "DDD"}, {3072, 8, "HHH"}, {40960, 0, ""}});
     },
     "outside the file"},
    {"page reached twice",
     [](File& f) {
       // Both keyed entries lead to 2048, so that leaf is met a second time.
       f.page(1024, {{2048, 4, "DDD"}, {2048, 8, "HHH"}, {4096, 0, ""}});
     },
     "reached twice"},
    {"loop back to the root",
     [](File& f) {
       // The last leaf becomes an interior page whose children are all the root.
       f.page(4096, {{1024, 9, "III"}, {1024, 10, "JJJ"}, {1024, 0, ""}});
     },
     "reached twice"},
    {"leaves at different depths",
     [](File& f) {
       // Page 4096 turns interior over two new leaves, so those leaves sit at depth 3 while the
       // others stay at depth 2. The keys HHI…KKK stay in order, so only the depth check can fire.
       f.page(4096, {{6144, 9, "III"}, {7168, 0, ""}});
       f.page(6144, {{0, 11, "HHI"}, {0, 12, "HHJ"}, {0, 0, ""}});
       f.page(7168, {{0, 10, "JJJ"}, {0, 13, "KKK"}, {0, 0, ""}});
     },
     "depth"},
    {"record number 0",
     [](File& f) {
       // Record 0 on a keyed entry is damage. The trailing entry's 0 is allowed because it only
       // carries a child.
       f.page(4096, {{0, 9, "III"}, {0, 0, "JJJ"}, {0, 0, ""}});
     },
     "record 0"},
    {"same entry twice",
     [](File& f) {
       f.page(4096, {{0, 9, "III"}, {0, 9, "III"}, {0, 0, ""}});
     },
     "twice"},
    {"free list into the tree", [](File& f) { ntx_fixture::put32(f.bytes, 8, 3072); }, "also a page of the tree"},
    {"free list loop", [](File& f) { f.freePage(5120, 5120); }, "loops"},
    {"free list outside the file", [](File& f) { f.freePage(5120, 1024 * 99); }, "outside the file"},
    {"bad signature", [](File& f) { ntx_fixture::put16(f.bytes, 0, 0x4242); }, "not an index file"},
    {"header cut short", [](File& f) { f.bytes.resize(600); }, "cut short"},
    {"interior page without entries",
     [](File& f) {
       // The root keeps only its rightmost child and no keyed entry.
       f.page(1024, {{2048, 0, ""}});
     },
     "without entries"},
};

}  // namespace

// Strict mode passes here because every non-root page holds at least the minimum of 2 entries. The
// visitor sees keys in tree order.
TEST(NtxVerify, HealthyTreeIsWellFormedAndVisitedInOrder) {
  TempDir dir;
  const std::string path = dir.file("OK.NTX");
  testing_support::writeFile(path, healthy().bytes);
  std::string seen;
  storage::ntx::NtxVerifyOptions options;
  options.strict = true;
  options.visit = [&](std::string_view key, std::uint32_t recno) {
    seen += std::string(key) + std::to_string(recno) + " ";
  };
  auto r = verifyNtx(path, options);
  EXPECT_TRUE(r.ok()) << r.problem;
  // Ten entries: three per leaf plus the two separators, which are visited between the leaves.
  EXPECT_EQ(seen, "AAA1 BBB2 CCC3 DDD4 EEE5 FFF6 GGG7 HHH8 III9 JJJ10 ");
  EXPECT_EQ(r.entries, 10u);
  EXPECT_EQ(r.depth, 2);
  EXPECT_EQ(r.treePages, 4u);
  EXPECT_EQ(r.freePages, 1u);
  EXPECT_TRUE(r.warnings.empty());
}

// Default options, not strict: each damage must be a hard problem, not just a warning.
TEST(NtxVerify, EachDamageIsReported) {
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.name);
    TempDir dir;
    const std::string path = dir.file("BAD.NTX");
    File f = healthy();
    d.apply(f);
    testing_support::writeFile(path, f.bytes);
    auto r = verifyNtx(path);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.problem.find(d.problem), std::string::npos) << r.problem;
  }
}

// Loose checking only warns about a leaf below the minimum, which suits files written by other
// programs. Strict checking turns the same leaf into a problem.
TEST(NtxVerify, UnderFilledPagesWarnForForeignFilesAndFailStrictly) {
  TempDir dir;
  const std::string path = dir.file("THIN.NTX");
  File f = healthy();
  f.page(4096, {{0, 9, "III"}, {0, 0, ""}});
  testing_support::writeFile(path, f.bytes);
  auto loose = verifyNtx(path);
  EXPECT_TRUE(loose.ok()) << loose.problem;
  ASSERT_EQ(loose.warnings.size(), 1u);
  EXPECT_NE(loose.warnings[0].find("page at 4096 holds 1 entries"), std::string::npos) << loose.warnings[0];
  // {true, {}} sets strict and leaves the visitor empty.
  auto strict = verifyNtx(path, {true, {}});
  EXPECT_NE(strict.problem.find("fewer than the minimum"), std::string::npos) << strict.problem;
}

// III/10 before III/9 keeps key order but breaks record order within equal keys.
TEST(NtxVerify, EqualKeysOutOfRecordOrderOnlyFailStrictly) {
  TempDir dir;
  const std::string path = dir.file("EQ.NTX");
  File f = healthy();
  f.page(4096, {{0, 10, "III"}, {0, 9, "III"}, {0, 0, ""}});
  testing_support::writeFile(path, f.bytes);
  EXPECT_TRUE(verifyNtx(path).ok());
  EXPECT_NE(verifyNtx(path, {true, {}}).problem.find("record order"), std::string::npos);
}

TEST(NtxVerify, UniqueIndexMayNotHoldAKeyTwice) {
  TempDir dir;
  const std::string path = dir.file("UNI.NTX");
  File f = healthy();
  // Header byte 278 set to 1 makes the verifier treat the index as unique, so a repeated key fails
  // even without strict mode.
  f.bytes[278] = 1;
  f.page(4096, {{0, 9, "III"}, {0, 10, "III"}, {0, 0, ""}});
  testing_support::writeFile(path, f.bytes);
  EXPECT_NE(verifyNtx(path).problem.find("unique index holds"), std::string::npos);
}

// A file that cannot be opened yields a failed result with headerRead false.
TEST(NtxVerify, MissingFileIsAProblemNotACrash) {
  TempDir dir;
  auto r = verifyNtx(dir.file("NONE.NTX"));
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.headerRead);
}
