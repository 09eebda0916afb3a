// Shared scans read records ahead in blocks (DbfTable, Shared (4)); two
// opens of one file in one process stand for two workstations. Whatever was
// read ahead, a record read under its lock, or after any lock, is what the
// other station last wrote, and a window does not outlive its short life.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "storage/dbf_table.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::DbfTable;
using storage::OpenOptions;
using storage::OpenStatus;
using testing_support::TempDir;

namespace {

constexpr int kLength = 41;

std::string record(std::uint32_t tag) {
  std::string r(kLength, ' ');
  std::string t = "R" + std::to_string(tag);
  r.replace(1, t.size(), t);
  return r;
}

class SharedReadAhead : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("S.DBF");
    {
      auto t = DbfTable::create(path, {{"T", 'C', 40, 0}});
      for (std::uint32_t i = 1; i <= 500; ++i) t->appendRecord(record(i).data());
    }
    ASSERT_EQ(DbfTable::open(path, OpenOptions{false, false}, &reader), OpenStatus::Ok);
    ASSERT_EQ(DbfTable::open(path, OpenOptions{false, false}, &writer), OpenStatus::Ok);
  }
  // The other station's change, under its record lock.
  void change(std::uint32_t recno, std::uint32_t tag) {
    ASSERT_TRUE(writer->lockRecord(recno));
    writer->writeRecord(recno, record(tag).data());
    writer->unlockRecord(recno);
  }
  std::string scanRead(std::uint32_t recno) {
    std::string buf(kLength, '\0');
    EXPECT_TRUE(reader->readRecord(recno, buf.data(), false, true)) << recno;
    return buf;
  }
  TempDir dir;
  std::string path;
  std::unique_ptr<DbfTable> reader, writer;
};

TEST_F(SharedReadAhead, ARecordReadUnderItsLockIsFresh) {
  for (std::uint32_t r = 1; r <= 10; ++r) EXPECT_EQ(scanRead(r), record(r));
  change(11, 9011);
  ASSERT_TRUE(reader->lockRecord(11));
  // The other station cannot take it now; what we read is its last write.
  EXPECT_FALSE(writer->lockRecord(11));
  EXPECT_EQ(scanRead(11), record(9011));
  reader->unlockRecord(11);
}

TEST_F(SharedReadAhead, ReadsAfterAnyLockAreFresh) {
  for (std::uint32_t r = 1; r <= 10; ++r) EXPECT_EQ(scanRead(r), record(r));
  change(30, 9030);
  change(400, 9400);
  // A lock on another record orders us after the other station's writes.
  ASSERT_TRUE(reader->lockRecord(5));
  for (std::uint32_t r = 11; r <= 29; ++r) EXPECT_EQ(scanRead(r), record(r));
  EXPECT_EQ(scanRead(30), record(9030));
  reader->unlockAll();
  change(31, 9031);
  ASSERT_TRUE(reader->lockFile());
  EXPECT_EQ(scanRead(31), record(9031));
  reader->unlockAll();
  change(32, 9032);
  ASSERT_TRUE(reader->lockForReading());
  EXPECT_EQ(scanRead(32), record(9032));
  for (std::uint32_t r = 33; r < 400; ++r) EXPECT_EQ(scanRead(r), record(r));
  EXPECT_EQ(scanRead(400), record(9400));
  reader->unlockAll();
}

TEST_F(SharedReadAhead, AWindowIsReadAgainAfterItsLife) {
  for (std::uint32_t r = 1; r <= 10; ++r) EXPECT_EQ(scanRead(r), record(r));
  change(12, 9012);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(scanRead(11), record(11));
  EXPECT_EQ(scanRead(12), record(9012));
}

TEST_F(SharedReadAhead, ReadsOutsideAScanGoToTheFile) {
  for (std::uint32_t r = 1; r <= 10; ++r) EXPECT_EQ(scanRead(r), record(r));
  change(11, 9011);
  change(50, 9050);
  std::string buf(kLength, '\0');
  // Not a natural-order scan (an index order's reads), and a jump.
  ASSERT_TRUE(reader->readRecord(11, buf.data()));
  EXPECT_EQ(buf, record(9011));
  EXPECT_EQ(scanRead(50), record(9050));
}

// The same through work areas: a natural-order walk, the other station's
// change, then the walker's lock on the record shows the change.
TEST(SharedReadAheadArea, LockingTheCurrentRecordReloadsIt) {
  TempDir dir;
  const std::string path = dir.file("W.DBF");
  std::vector<std::vector<storage::Value>> rows;
  for (int i = 1; i <= 20; ++i) rows.push_back({num(i), text("a")});
  writeTable(path, {{"ID", 'N', 3, 0}, {"NAZWA", 'C', 8, 0}}, rows);
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{}, "A"), OpenStatus::Ok);
  storage::WorkArea* a = rt.workspace.current();
  rt.workspace.select(0);
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{}, "B"), OpenStatus::Ok);
  storage::WorkArea* b = rt.workspace.current();
  a->goTop();
  for (int i = 0; i < 3; ++i) a->skip(1);
  b->goTo(6);
  ASSERT_TRUE(b->lockRecord());
  b->put("NAZWA", text("x"));
  b->unlock();
  a->skip(1);
  a->skip(1);
  ASSERT_EQ(a->recno(), 6u);
  ASSERT_TRUE(a->lockRecord());
  EXPECT_EQ(a->get("NAZWA").text(), "x       ");
  a->unlock();
}

}  // namespace
