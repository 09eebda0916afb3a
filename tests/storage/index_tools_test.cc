// Checking index files against their table and rebuilding damaged ones.
#include <gtest/gtest.h>

#include <functional>

#include "storage/index_tools.h"
#include "storage/ntx/ntx_index.h"
#include "storage/ntx/ntx_key.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::Runtime;
using storage::ntx::NtxIndex;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// 900 records are enough that both indexes reach a depth of at least 2, which
// FreshIndexesCheckStrictly asserts.
constexpr int kRecords = 900;

// 7919 and 1000 share no factor, so i*7919 mod 1000 differs for every i from 1 to 900. The names
// are therefore distinct and arrive out of order; for example, i = 17 gives 134623 mod 1000 = 623,
// so "N623".
std::string name(int i) { return "N" + std::to_string((i * 7919) % 1000); }

class IndexTools : public testing::Test {
 protected:
  // Builds the table with KWOTA = i % 50 - 25, a value from -25 to 24, and marks every 11th record
  // deleted. It then creates byName on NAZWA and byAmount on KWOTA, holding only records where
  // KWOTA > 0. The runtime is closed when the constructor ends, so the tests start from files on
  // disk.
  IndexTools() {
    std::vector<std::vector<Value>> rows;
    std::set<std::uint32_t> deleted;
    for (int i = 1; i <= kRecords; ++i) {
      rows.push_back({text(name(i)), num(i % 50 - 25)});
      if (i % 11 == 0) deleted.insert(static_cast<std::uint32_t>(i));
    }
    writeTable(table, {{"NAZWA", 'C', 8, 0}, {"KWOTA", 'N', 6, 0}}, rows, deleted);
    Runtime rt{storage::DriveMap{}};
    EXPECT_EQ(rt.workspace.use(table, OpenOptions{true, false}), OpenStatus::Ok);
    rt.workspace.createIndex(byName, "NAZWA");
    rt.workspace.createIndex(byAmount, "KWOTA", "KWOTA > 0");
  }

  // Opens the table read-only and checks one index.
  storage::IndexCheck check(const std::string& index, bool strict = false) {
    Runtime rt{storage::DriveMap{}};
    EXPECT_EQ(rt.workspace.use(table, OpenOptions{false, true}), OpenStatus::Ok);
    return storage::checkIndex(rt.workspace, rt.workspace.selected(), index, strict);
  }
  // A rebuild needs the table opened with the first option set, like the constructor's open.
  void rebuild(const std::string& index) {
    Runtime rt{storage::DriveMap{}};
    ASSERT_EQ(rt.workspace.use(table, OpenOptions{true, false}), OpenStatus::Ok);
    storage::rebuildIndex(rt.workspace, index);
  }

  TempDir dir;
  std::string table = dir.file("T.DBF");
  std::string byName = dir.file("BYNAME.NTX");
  std::string byAmount = dir.file("BYAMOUNT.NTX");
};

// Changes the index through the index layer only (the table stays as it is).
void withIndex(const std::string& path, const std::function<void(NtxIndex&)>& change) {
  // The index is opened writable and flushed after the change, so the checker, which opens the
  // files again, reads the damage from disk.
  auto index = NtxIndex::open(path, {true, false});
  change(*index);
  index->flush();
}

// Changes the table without any index open.
void withTable(const std::string& path, const std::function<void(storage::WorkArea&)>& change) {
  // No index is opened here, so changing a record leaves the index holding the old key.
  Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
  change(*rt.workspace.current());
}

}  // namespace

TEST_F(IndexTools, FreshIndexesCheckStrictly) {
  for (const auto& index : {byName, byAmount}) {
    SCOPED_TRACE(index);
    auto c = check(index, true);
    EXPECT_TRUE(c.ok()) << c.problem;
    EXPECT_GE(c.structure.depth, 2);
  }
  // Deleted records keep their keys; the condition leaves out KWOTA <= 0.
  EXPECT_EQ(check(byName).structure.entries, static_cast<std::uint64_t>(kRecords));
  std::uint64_t positive = 0;
  for (int i = 1; i <= kRecords; ++i) positive += (i % 50 - 25) > 0;
  EXPECT_EQ(check(byAmount).structure.entries, positive);
}

struct ContentDamage {
  const char* name;
  std::function<void(const std::string& table, const std::string& index)> apply;
  const char* problem;
};

TEST_F(IndexTools, ContentDamageIsFoundAndRebuildRepairsIt) {
  // The key in the form the index stores it: "N623" padded to the field width of 8.
  const std::string key17 = storage::ntx::characterKey(name(17), 8);
  const ContentDamage cases[] = {
      {"missing key",
       [&](auto&, auto& index) { withIndex(index, [&](NtxIndex& x) { ASSERT_TRUE(x.remove(key17, 17)); }); },
       "no key for record 17"},
      {"key of a record that does not exist",
       [&](auto&, auto& index) { withIndex(index, [&](NtxIndex& x) { x.insert(key17, 5000); }); }, "beyond the table"},
      {"second key for a record",
       [&](auto&, auto& index) {
         withIndex(index, [&](NtxIndex& x) { x.insert(storage::ntx::characterKey("A", 8), 17); });
       },
       "record 17 has two keys"},
      {"wrong key",
       [&](auto& table, auto&) {
         withTable(table, [](storage::WorkArea& a) {
           a.goTo(30);
           a.put("NAZWA", text("ZMIANA"));
         });
       },
       "record 30 has key"},
  };
  // The cases run in sequence on the same files. Each one starts from the index rebuilt by the
  // previous case. The "wrong key" case also leaves record 30 renamed, so later rebuilds index
  // "ZMIANA".
  for (const auto& d : cases) {
    SCOPED_TRACE(d.name);
    d.apply(table, byName);
    auto damaged = check(byName);
    EXPECT_NE(damaged.problem.find(d.problem), std::string::npos) << damaged.problem;
    rebuild(byName);
    auto repaired = check(byName, true);
    EXPECT_TRUE(repaired.ok()) << repaired.problem;
  }
}

TEST_F(IndexTools, KeyOfARecordOutsideTheConditionIsFound) {
  // Record 1 has KWOTA -24: the conditional index must not hold it.
  withIndex(byAmount, [](NtxIndex& x) { x.insert(storage::ntx::numericKey(-24, 6, 0), 1); });
  EXPECT_NE(check(byAmount).problem.find("record 1, which should have none"), std::string::npos)
      << check(byAmount).problem;
  rebuild(byAmount);
  EXPECT_TRUE(check(byAmount, true).ok());
}

TEST_F(IndexTools, RebuildKeepsNameExpressionsAndWorksWhenTheTreeIsUnreadable) {
  std::string bytes = readFile(byAmount);
  // Damages the tree but leaves the header's expression, condition and key length alone. The
  // asserts after the rebuild show all three are kept, though the index can no longer be opened.
  putLe32(bytes, 4, 1024 * 5000);  // root far outside the file
  putLe16(bytes, 1024, 999);       // and the first page's count beyond any maximum
  writeFile(byAmount, bytes);
  EXPECT_THROW(NtxIndex::open(byAmount, {true, false}), storage::Error);
  EXPECT_FALSE(check(byAmount).ok());
  rebuild(byAmount);
  auto c = check(byAmount, true);
  EXPECT_TRUE(c.ok()) << c.problem;
  EXPECT_EQ(c.structure.header.keyExpression, "KWOTA");
  EXPECT_EQ(c.structure.header.condition, "KWOTA > 0");
  EXPECT_EQ(c.structure.header.keyLength, 6);
}

TEST_F(IndexTools, RebuildFailsClearlyWhenEvenTheHeaderIsUnreadable) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;
  };
  // Cases that damage the header itself: the first two bytes, the 256-byte key expression text
  // starting at offset 22 (left without a terminator), and a file cut to 40 bytes. Each must raise
  // Corruption, name the file, and leave its bytes exactly as damaged.
  const Case cases[] = {
      {"signature", [](std::string& b) { putLe16(b, 0, 0x7777); }, "not an index header"},
      {"key text unterminated", [](std::string& b) { b.replace(22, 256, std::string(256, 'X')); }, "key expression"},
      {"file cut to a few bytes", [](std::string& b) { b.resize(40); }, "not an index header"},
  };
  const std::string original = readFile(byName);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = original;
    c.damage(bytes);
    writeFile(byName, bytes);
    storage::Error e = catchError([&] { rebuild(byName); });
    EXPECT_EQ(e.description().genCode, storage::GenCode::Corruption);
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(byName), std::string::npos) << e.what();
    EXPECT_EQ(readFile(byName), bytes);  // nothing written
  }
}

// A text wider or narrower than the stored key is cut or padded to it, as
// every writer builds its keys; a value whose type fixes another width
// cannot be a key of this index.
TEST_F(IndexTools, KeyExpressionWidthAgainstTheStoredKeyLength) {
  struct Case {
    std::string expression;
    const char* problem;  // "" = checks
  } cases[] = {{"NAZWA+'X'", ""}, {"trim(NAZWA)", ""}, {"KWOTA > 0", "gives 1 bytes"}};
  const std::string original = readFile(byName);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string bytes = original;
    // Overwrites the expression at offset 22 with the new NUL-terminated text. "NAZWA+'X'" is 9
    // wide against the key length of 8 and is cut to it. trim(NAZWA) can be shorter and is padded.
    // A logical result has a fixed 1-byte width and is reported instead.
    bytes.replace(22, c.expression.size() + 1, c.expression + '\0');
    writeFile(byName, bytes);
    storage::IndexCheck result = check(byName);
    if (*c.problem == '\0') {
      EXPECT_TRUE(result.ok()) << result.problem;
    } else {
      EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
    }
  }
}
