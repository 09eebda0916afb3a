// Look-ups in a snapshot: a shared table read many times by one batch of
// work answers from what it read before, until the snapshot is renewed,
// a lock is taken, or an index shows another station's change. Two
// runtimes over one file stand for two workstations.
#include <gtest/gtest.h>

#include <cstdio>

#include "table_helpers.h"

namespace {

using storage::OpenOptions;
using storage::OpenStatus;
using storage::Runtime;
using storage::WorkArea;
using table_test::num;
using table_test::text;

const storage::Structure kContractors = {{"KOD", 'C', 6, 0}, {"KONTO", 'N', 6, 0}};

std::string code(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "K%05d", n);
  return b;
}

class SnapshotLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = dir_.file("FIRMY.DBF");
    std::vector<std::vector<storage::Value>> rows;
    // Enough keys for an index of many pages, only some of them read.
    for (int i = 1; i <= 3000; ++i) rows.push_back({text(code(2 * i)), num(i)});
    table_test::writeTable(table_, kContractors, rows);
    {
      Runtime rt{storage::DriveMap{}};
      ASSERT_EQ(rt.workspace.use(table_, OpenOptions{true, false}), OpenStatus::Ok);
      rt.workspace.createIndex(dir_.file("FIRMY_KO"), "KOD");
    }
    reader_ = &open(one_);
    writer_ = &open(two_);
  }
  WorkArea& open(Runtime& rt) {
    EXPECT_EQ(rt.workspace.use(table_, OpenOptions{false, false}), OpenStatus::Ok);
    rt.workspace.openIndex(dir_.file("FIRMY_KO"));
    return *rt.workspace.current();
  }
  // The account the reader finds under a code; -1 when it finds none.
  double lookUp(int n) { return reader_->seek(text(code(n)), false) ? reader_->get("KONTO").num() : -1; }
  // The other station's changes, under its locks.
  void changeAccount(int n, double account) {
    ASSERT_TRUE(writer_->seek(text(code(n)), false));
    ASSERT_TRUE(writer_->lockRecord());
    writer_->put("KONTO", num(account));
    writer_->unlock();
  }
  void add(int n, double account) {
    ASSERT_TRUE(writer_->append());
    writer_->put("KOD", text(code(n)));
    writer_->put("KONTO", num(account));
    writer_->unlock();
  }

  testing_support::TempDir dir_;
  std::string table_;
  Runtime one_{storage::DriveMap{}}, two_{storage::DriveMap{}};
  WorkArea* reader_ = nullptr;
  WorkArea* writer_ = nullptr;
};

TEST_F(SnapshotLookup, ASnapshotAnswersAsFirstReadUntilRenewed) {
  reader_->beginSnapshot();
  EXPECT_EQ(lookUp(20), 10);
  changeAccount(20, 777);
  add(21, 888);  // a new key in a page the reader holds
  EXPECT_EQ(lookUp(20), 10);
  EXPECT_EQ(lookUp(21), -1);
  reader_->endSnapshot();
  EXPECT_EQ(lookUp(20), 777);
  EXPECT_EQ(lookUp(21), 888);

  // Without a snapshot every look-up sees the other station's last change.
  changeAccount(20, 778);
  EXPECT_EQ(lookUp(20), 778);
}

TEST_F(SnapshotLookup, ALockStartsTheSnapshotAfresh) {
  reader_->beginSnapshot();
  EXPECT_EQ(lookUp(40), 20);
  changeAccount(40, 555);
  add(41, 556);
  EXPECT_EQ(lookUp(40), 20);
  ASSERT_TRUE(reader_->lockRecord(1));
  EXPECT_EQ(lookUp(40), 555);
  EXPECT_EQ(lookUp(41), 556);
  reader_->unlock();
  // And it is a snapshot again from there.
  changeAccount(40, 556);
  EXPECT_EQ(lookUp(40), 555);
}

TEST_F(SnapshotLookup, AnIndexChangeSeenOnAMissRefreshesTheRecordsToo) {
  reader_->beginSnapshot();
  EXPECT_EQ(lookUp(2), 1);
  changeAccount(2, 4242);
  // Far from every page the reader holds: its look-up must read pages, under
  // the lock, and so sees the index changed.
  add(5999, 99);
  EXPECT_EQ(lookUp(5999), 99);
  // A record must not be older than an index that has moved on.
  EXPECT_EQ(lookUp(2), 4242);
}

TEST_F(SnapshotLookup, OurOwnChangesAreSeenInTheSnapshot) {
  reader_->beginSnapshot();
  EXPECT_EQ(lookUp(60), 30);
  ASSERT_TRUE(reader_->lockRecord());
  reader_->put("KONTO", num(3030));
  reader_->unlock();
  ASSERT_TRUE(reader_->append());
  reader_->put("KOD", text(code(61)));
  reader_->put("KONTO", num(3131));
  reader_->unlock();
  EXPECT_EQ(lookUp(60), 3030);
  EXPECT_EQ(lookUp(61), 3131);
  // The other station sees them too.
  ASSERT_TRUE(writer_->seek(text(code(61)), false));
  EXPECT_EQ(writer_->get("KONTO").num(), 3131);
}

// Under our file lock nobody else writes, so records read then are kept;
// once the lock is gone they are not trusted any more.
TEST_F(SnapshotLookup, RecordsReadUnderTheFileLockAreNotTrustedAfterIt) {
  ASSERT_TRUE(reader_->lockFile());
  EXPECT_EQ(lookUp(80), 40);
  reader_->unlock();
  changeAccount(80, 4040);
  EXPECT_EQ(lookUp(80), 4040);
  ASSERT_TRUE(reader_->lockFile());
  EXPECT_EQ(lookUp(80), 4040);
  reader_->unlock();
  changeAccount(80, 4141);
  reader_->beginSnapshot();
  EXPECT_EQ(lookUp(80), 4141);
}

}  // namespace
