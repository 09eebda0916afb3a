// Two shared opens of one table in one process see each other's changes, as
// two workstations do.
#include <gtest/gtest.h>

#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::WorkArea;
using testing_support::TempDir;

namespace {

class SharedView : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("WSPOLNA.DBF");
    writeTable(path, {{"ID", 'N', 3, 0}, {"NAZWA", 'C', 8, 0}}, {{num(1), text("a")}, {num(2), text("b")}});
    ASSERT_EQ(rt.workspace.use(path, OpenOptions{}, "A"), OpenStatus::Ok);
    a = rt.workspace.current();
    // Selecting area 0 before the second use gives B its own area, so a and b stay two live opens
    // of one file.
    rt.workspace.select(0);
    ASSERT_EQ(rt.workspace.use(path, OpenOptions{}, "B"), OpenStatus::Ok);
    b = rt.workspace.current();
  }
  std::string names(WorkArea* area) {
    std::string out;
    // With an empty condition, every record is visited and the first letter of NAZWA is collected:
    // "ab" for the two starting rows.
    area->evalRecords({}, [&] { out += area->get("NAZWA").text().substr(0, 1); });
    return out;
  }
  TempDir dir;
  std::string path;
  storage::Runtime rt{storage::DriveMap{}};
  WorkArea* a = nullptr;
  WorkArea* b = nullptr;
};

TEST_F(SharedView, AppendsOfTheOtherOpenBecomeVisible) {
  ASSERT_TRUE(b->append());
  b->put("ID", num(3));
  b->unlock();
  // b's append shows in a's record count without a reopening, and a can skip onto the new record.
  EXPECT_EQ(a->lastRec(), 3u);
  a->goTo(2);
  a->skip(1);
  EXPECT_FALSE(a->eof());
  EXPECT_DOUBLE_EQ(a->get("ID").num(), 3);
  a->goBottom();
  EXPECT_EQ(a->recno(), 3u);
}

TEST_F(SharedView, ScansSeeChangesMadeBetweenThem) {
  EXPECT_EQ(names(a), "ab");
  b->goTo(2);
  ASSERT_TRUE(b->lockRecord());
  b->put("NAZWA", text("x"));
  b->unlock();
  // A second scan by a sees b's change to record 2, made and released between the two scans.
  EXPECT_EQ(names(a), "ax");
  a->goTo(2);
  EXPECT_EQ(a->get("NAZWA").text(), "x       ");
  EXPECT_TRUE(a->locate([&] { return a->get("NAZWA").text()[0] == 'x'; }));
  EXPECT_EQ(a->recno(), 2u);
}

TEST_F(SharedView, RecordLocksOfOneOpenHoldTheOtherOff) {
  a->goTo(1);
  ASSERT_TRUE(a->lockRecord());
  b->goTo(1);
  // a's record lock keeps b from both that record and the whole-file lock until a unlocks.
  EXPECT_FALSE(b->lockRecord());
  EXPECT_FALSE(b->lockFile());
  a->unlock();
  EXPECT_TRUE(b->lockRecord());
}

}  // namespace
