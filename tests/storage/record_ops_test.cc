// Append, delete, recall, pack and zap, checked through the area and on disk.
#include <gtest/gtest.h>

#include "storage/runtime.h"
#include "support/held_file.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::GenCode;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::WorkArea;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Record length is 1 + 3 + 10 + 8 + 1 = 23 bytes, and the first byte of each record is the
// deletion flag, so ID occupies bytes 1 to 3 of every record, which is where idsOnDisk reads it.
const Structure kStructure = {{"ID", 'N', 3, 0}, {"NAZWA", 'C', 10, 0}, {"DATA", 'D', 8, 0}, {"OK", 'L', 1, 0}};

// The ids of every record of a table's bytes in file order, deleted ones marked with '*'.
std::string idsOnDisk(const std::string& bytes) {
  // Header length comes from offset 8, record length from offset 10, and the record count from
  // offset 4, so record r (counted from 0) starts at hl + r * rl.
  const std::size_t hl = le16(bytes, 8), rl = le16(bytes, 10);
  std::string out;
  for (std::uint32_t r = 0; r < le32(bytes, 4); ++r) {
    std::string rec = bytes.substr(hl + r * rl, rl);
    if (!out.empty()) out += ',';
    if (rec[0] == '*') out += '*';
    std::string id = rec.substr(1, 3);
    // ID is a right-aligned 3-byte number, so leading spaces are dropped and "  7" gives "7";
    // every record passed here must carry a non-blank ID.
    out += id.substr(id.find_first_not_of(' '));
  }
  return out;
}

class RecordOps : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("REK.DBF");
    // Five records with only ID set, 1 to 5; the other fields stay blank, and every test starts
    // from this file unless it rewrites it.
    writeTable(path, kStructure, {{num(1)}, {num(2)}, {num(3)}, {num(4)}, {num(5)}});
  }
  WorkArea& open(bool exclusive) {
    // Closing first lets one test reopen the same file in the other mode inside a loop.
    rt.workspace.closeAll();
    EXPECT_EQ(rt.workspace.use(path, OpenOptions{exclusive, false}), OpenStatus::Ok);
    return *rt.workspace.current();
  }
  TempDir dir;
  std::string path;
  storage::Runtime rt{storage::DriveMap{}};
};

TEST_F(RecordOps, AppendAddsABlankRecordAndPositionsOnIt) {
  // Both passes append to the same file: the exclusive pass adds record 6 and the shared pass adds
  // record 7, which gives the ids 1 to 7 checked after the loop.
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    WorkArea& area = open(exclusive);
    area.goTo(2);
    if (!exclusive) {
      // In shared mode, changing an existing record needs its lock first; exclusive use takes no
      // lock.
      ASSERT_TRUE(area.lockRecord());
    }
    area.put("NAZWA", text("zmieniony"));  // pending change written before the append
    const std::uint32_t before = area.lastRec();
    ASSERT_TRUE(area.append());
    EXPECT_EQ(area.recno(), before + 1);
    EXPECT_EQ(area.lastRec(), before + 1);
    EXPECT_FALSE(area.eof());
    EXPECT_FALSE(area.bof());
    EXPECT_FALSE(area.deleted());
    // A new record is all blanks, so the number reads as 0, the date as empty and the logical as
    // false.
    EXPECT_DOUBLE_EQ(area.get("ID").num(), 0);
    EXPECT_EQ(area.get("NAZWA").text(), std::string(10, ' '));
    EXPECT_TRUE(area.get("DATA").dateValue().empty());
    EXPECT_FALSE(area.get("OK").logicalValue());
    if (!exclusive) {
      EXPECT_TRUE(area.table().recordLocked(area.recno()));
    }
    area.put("ID", num(before + 1));  // shared: the new record is locked for us
    area.commit();
    area.goTo(2);
    // The change to record 2 made before the append survived, padded to the 10-byte field width.
    EXPECT_EQ(area.get("NAZWA").text(), "zmieniony ");
  }
  rt.workspace.closeAll();
  EXPECT_EQ(idsOnDisk(testing_support::diskBytes(rt.workspace, path)), "1,2,3,4,5,6,7");
  std::string bytes = readFile(path);
  // Worked size: header 32 + 4 * 32 + 1 = 161, plus 7 records of 23 bytes = 161, plus 1 end-mark
  // byte, gives 323.
  EXPECT_EQ(bytes.size(), le16(bytes, 8) + 7u * le16(bytes, 10) + 1);
  EXPECT_EQ(byteAt(bytes, bytes.size() - 1), 0x1Au);
}

TEST_F(RecordOps, DeleteAndRecallToggleTheFlag) {
  WorkArea& area = open(true);
  // Deleted records are kept visible so that goTo and the final read of record 5 can land on them.
  rt.settings.deletedHidden = false;
  for (std::uint32_t r : {2u, 4u, 5u}) {
    area.goTo(r);
    area.deleteRecord();
    EXPECT_TRUE(area.deleted());
  }
  area.goTo(4);
  area.recall();
  EXPECT_FALSE(area.deleted());
  area.commit();
  // Recall cleared only record 4's flag, so records 2 and 5 keep their '*' on disk after the
  // commit.
  EXPECT_EQ(idsOnDisk(testing_support::diskBytes(rt.workspace, path)), "1,*2,3,4,*5");
  // The deleted record's data stays readable.
  area.goTo(5);
  EXPECT_DOUBLE_EQ(area.get("ID").num(), 5);
}

TEST_F(RecordOps, DeleteInSharedModeNeedsTheLock) {
  WorkArea& area = open(false);
  area.goTo(3);
  // Without the lock the delete fails with GenCode::Unlocked, and record 3 stays unmarked until
  // the locked delete below.
  EXPECT_EQ(catchError([&] { area.deleteRecord(); }).description().genCode, GenCode::Unlocked);
  ASSERT_TRUE(area.lockRecord());
  area.deleteRecord();
  area.unlock();
  EXPECT_EQ(idsOnDisk(testing_support::diskBytes(rt.workspace, path)), "1,2,*3,4,5");
}

TEST_F(RecordOps, PackRemovesDeletedRecordsAndCutsTheFile) {
  struct Case {
    std::set<std::uint32_t> deleted;
    const char* after;
  } cases[] = {{{}, "1,2,3,4,5"}, {{1}, "2,3,4,5"}, {{5}, "1,2,3,4"}, {{2, 3, 5}, "1,4"}, {{1, 2, 3, 4, 5}, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // The last argument lists 1-based record numbers to write already flagged deleted: {1} removes
    // id 1.
    writeTable(path, kStructure, {{num(1)}, {num(2)}, {num(3)}, {num(4)}, {num(5)}}, c.deleted);
    WorkArea& area = open(true);
    const std::uint32_t kept = area.pack();
    EXPECT_EQ(kept, 5 - c.deleted.size());
    EXPECT_EQ(area.lastRec(), kept);
    // Packing everything leaves an empty table at end of file, yet recno still reads 1.
    EXPECT_EQ(area.eof(), kept == 0);
    EXPECT_EQ(area.recno(), 1u);
    rt.workspace.closeAll();
    EXPECT_EQ(idsOnDisk(testing_support::diskBytes(rt.workspace, path)), c.after);
    std::string bytes = readFile(path);
    // For example, {2, 3, 5} keeps 2 records, so the file is 161 + 2 * 23 + 1 = 208 bytes.
    EXPECT_EQ(bytes.size(), le16(bytes, 8) + kept * le16(bytes, 10) + 1);
    EXPECT_EQ(byteAt(bytes, bytes.size() - 1), 0x1Au);
  }
}

TEST_F(RecordOps, PackAndZapNeedExclusiveUse) {
  // The first of two records is flagged deleted, so a pack that ran would change the file.
  writeTable(path, kStructure, {{num(1)}, {num(2)}}, {1});
  const std::string before = readFile(path);
  WorkArea& area = open(false);
  EXPECT_EQ(catchError([&] { area.pack(); }).description().genCode, GenCode::Shared);
  EXPECT_EQ(catchError([&] { area.zap(); }).description().genCode, GenCode::Shared);
  rt.workspace.closeAll();
  // Both refused operations left the file unchanged byte for byte.
  EXPECT_EQ(readFile(path), before);
}

TEST_F(RecordOps, ZapLeavesAnEmptyTableWithItsStructure) {
  WorkArea& area = open(true);
  area.zap();
  EXPECT_EQ(area.lastRec(), 0u);
  EXPECT_TRUE(area.eof());
  EXPECT_TRUE(area.bof());
  ASSERT_TRUE(area.append());
  area.put("ID", num(9));
  rt.workspace.closeAll();
  EXPECT_EQ(idsOnDisk(testing_support::diskBytes(rt.workspace, path)), "9");
  std::string bytes = readFile(path);
  // Zap keeps all four descriptors: 32 + 32 * 4 + 1 = 161.
  EXPECT_EQ(le16(bytes, 8), 32u + 32 * 4 + 1);
  EXPECT_EQ(bytes.size(), le16(bytes, 8) + le16(bytes, 10) + 1u);
}

TEST_F(RecordOps, PutAtEndOfFileChangesNothing) {
  const std::string before = readFile(path);
  WorkArea& area = open(true);
  area.goBottom();
  // Skipping past the last record reaches the end-of-file position, where put and deleteRecord
  // have no effect and reads give blanks.
  area.skip(1);
  ASSERT_TRUE(area.eof());
  area.put("ID", num(99));
  area.deleteRecord();
  EXPECT_DOUBLE_EQ(area.get("ID").num(), 0);
  EXPECT_FALSE(area.deleted());
  rt.workspace.closeAll();
  EXPECT_EQ(readFile(path), before);
}

}  // namespace
