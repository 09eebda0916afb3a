// Every input a fuzz target once failed on (tests/storage/fuzz_crashers/
// <target>/), replayed through the same entry: it must end normally or with
// a described storage::Error, never with anything else. New crashers are
// added by dropping the file into the folder of their target.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fuzz_entries.h"
#include "storage/dbt_memo.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

namespace {

namespace fs = std::filesystem;
using storage::GenCode;
using testing_support::readFile;
using testing_support::TempDir;

using Entry = std::function<void(const std::string& dir, std::string_view input)>;

struct Target {
  const char* folder;
  Entry entry;
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.folder; }

const Target kTargets[] = {
    {"dbf", [](const std::string& d, std::string_view in) { storage_fuzz::readWholeTable(d, in); }},
    {"ntx", [](const std::string& d, std::string_view in) { storage_fuzz::walkWholeIndex(d, in); }},
    {"expr", [](const std::string& d, std::string_view in) { storage_fuzz::evaluateText(d, in); }},
};

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCrasherEndsCleanly) {
  const fs::path folder = fs::path(TEST_SOURCE_DIR) / "storage/fuzz_crashers" / GetParam().folder;
  // A target whose fuzzing has found nothing keeps no folder (git keeps no
  // empty ones).
  if (!fs::exists(folder)) GTEST_SKIP() << "no crashers kept for " << GetParam().folder;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  for (const auto& file : fs::directory_iterator(folder)) {
    SCOPED_TRACE(file.path().string());
    TempDir dir;
    try {
      GetParam().entry(dir.path(), readFile(file.path().string()));
    } catch (const storage::Error& e) {
      EXPECT_NE(e.description().genCode, GenCode::None) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets));

// The first table crasher: a memo field holding "-82024020" was cast to a
// block number (undefined behaviour, then a read at a random block).
TEST(FuzzFindings, MemoFieldWithoutABlockNumberIsCorruption) {
  TempDir dir;
  std::string input = readFile(TEST_SOURCE_DIR "/storage/fuzz_crashers/dbf/memo-block-negative");
  storage::Error e = table_test::catchError([&] { storage_fuzz::readWholeTable(dir.path(), input); });
  EXPECT_EQ(e.description().genCode, GenCode::Corruption) << e.what();
  EXPECT_NE(std::string(e.what()).find("memo field UWAGI of record 2 holds no block number"), std::string::npos)
      << e.what();
}

TEST(FuzzFindings, MemoBlockNumbersAcceptOnlyBlankPaddedDigits) {
  struct Case {
    const char* field;
    std::optional<std::uint32_t> block;
  };
  const Case cases[] = {
      {"          ", 0},
      {"         7", 7},
      {"       123", 123},
      {"0000000012", 12},
      {"  -8202402", std::nullopt},
      {"       1.5", std::nullopt},
      {"     1 2  ", std::nullopt},
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"9999999999", std::nullopt},
      {"\x1a\x1a        ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(storage::parseMemoBlock(c.field), c.block) << "'" << c.field << "'";
}

// A memo field of another length than 10 would make writing its block
// number run past the field; the table is refused as damaged.
TEST(FuzzFindings, MemoFieldOfAnotherLengthIsRefusedAtOpen) {
  TempDir dir;
  const std::string path = dir.file("M.DBF");
  table_test::writeTable(path, {{"NAZWA", 'C', 5, 0}, {"OPIS", 'M', 10, 0}}, {{table_test::text("a")}});
  std::string bytes = readFile(path);
  bytes[32 + 32 + 16] = 4;  // OPIS: length 4
  table_test::putLe16(bytes, 10, 1 + 5 + 4);
  testing_support::writeFile(path, bytes);
  storage::Runtime rt{storage::DriveMap{}};
  storage::Error e = table_test::catchError([&] { rt.workspace.use(path, storage::OpenOptions{false, true}); });
  EXPECT_EQ(e.description().genCode, GenCode::Corruption);
  EXPECT_NE(std::string(e.what()).find("memo field OPIS has length 4"), std::string::npos) << e.what();
}

}  // namespace
