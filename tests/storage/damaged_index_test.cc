// A damaged index met through a work area: a page whose keys are out of
// order is corruption as soon as it is read, reported with the index's file
// name, and the index is not written.
#include <gtest/gtest.h>

#include <cstdio>

#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::Runtime;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

constexpr int kAccounts = 300;

std::string account(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d-%04d", 100 + i % 7, i);
  return b;
}

class DamagedIndex : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= kAccounts; ++i) rows.push_back({text(account(i)), text("05"), num(i)});
    writeTable(table, {{"KONTO", 'C', 15, 0}, {"MIESIAC", 'C', 2, 0}, {"OBROTY_WN", 'N', 15, 2}}, rows);
    Runtime rt{storage::DriveMap{}};
    ASSERT_EQ(rt.workspace.use(table, OpenOptions{true, false}), OpenStatus::Ok);
    rt.workspace.createIndex(index, "KONTO+MIESIAC");
    rt.workspace.closeAll();
    // The first page after the header is the leaf of the lowest keys. Three
    // bytes of its 11th key are overwritten: that key now sorts after the
    // keys that follow it in the page.
    std::string bytes = readFile(index);
    const unsigned slot = le16(bytes, 1024 + 2 + 2 * 10);
    ASSERT_EQ(bytes.substr(1024 + slot + 8, 3), "100");
    firstKey = bytes.substr(1024 + le16(bytes, 1024 + 2) + 8, 17);
    bytes.replace(1024 + slot + 8, 3, "999");
    writeFile(index, bytes);
    tableBytes = readFile(table);
    indexBytes = bytes;
  }

  // Opens the table with the index, shared or exclusive as the parameter says.
  storage::WorkArea& open(Runtime& rt) {
    EXPECT_EQ(rt.workspace.use(table, OpenOptions{GetParam(), false}), OpenStatus::Ok);
    rt.workspace.openIndex(index);
    return *rt.workspace.current();
  }

  void expectCorruption(const storage::Error& e) {
    EXPECT_EQ(e.description().genCode, storage::GenCode::Corruption) << e.what();
    EXPECT_EQ(e.description().fileName, index) << e.what();
    EXPECT_NE(std::string(e.what()).find("keys out of order"), std::string::npos) << e.what();
  }

  TempDir dir;
  std::string table = dir.file("OBROTY.DBF");
  std::string index = dir.file("OBROTY.NTX");
  std::string firstKey, tableBytes, indexBytes;
};

TEST_P(DamagedIndex, SeekIntoTheDamagedPageIsCorruptionAndWritesNothing) {
  {
    Runtime rt{storage::DriveMap{}};
    storage::WorkArea& a = open(rt);
    expectCorruption(catchError([&] { a.seek(text(firstKey), false); }));
    rt.workspace.closeAll();
  }
  EXPECT_TRUE(readFile(table) == tableBytes) << "the table was written";
  EXPECT_TRUE(readFile(index) == indexBytes) << "the index was written";
}

TEST_P(DamagedIndex, KeyGoingIntoTheDamagedPageIsCorruptionAndTheIndexIsNotWritten) {
  {
    Runtime rt{storage::DriveMap{}};
    storage::WorkArea& a = open(rt);
    ASSERT_TRUE(a.append());
    a.put("KONTO", text(firstKey.substr(0, 15)));
    a.put("MIESIAC", text("06"));
    expectCorruption(catchError([&] { a.flush(); }));
  }
  EXPECT_TRUE(readFile(index) == indexBytes) << "the index was written";
}

INSTANTIATE_TEST_SUITE_P(Modes, DamagedIndex, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Exclusive" : "Shared");
                         });

}  // namespace
