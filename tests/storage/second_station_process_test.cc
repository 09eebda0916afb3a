// Two processes on one shared table, as two workstations: the locks of one
// keep the other out, and appends from both all arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <utility>

#include "storage/platform/file.h"
#include "storage/runtime.h"
#include "storage/work_area.h"
#include "support/spawned_program.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

namespace {

using table_test::num;
using table_test::text;

const storage::Structure kShared = {{"KTO", 'C', 8, 0}, {"NR", 'N', 6, 0}};

// Polls every 10 ms for up to 60000 ms; the test waits for the ready file before probing the
// peer's locks.
bool appears(const std::string& path) {
  for (int waited = 0; waited < 60000; waited += 10) {
    if (storage::platform::fileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SecondStationProcess, LocksOfOneProcessKeepTheOtherOut) {
  testing_support::TempDir dir;
  const std::string table = dir.file("WSPOL.DBF");
  table_test::writeTable(table, kShared, {{text("X"), num(1)}, {text("X"), num(2)}, {text("X"), num(3)}});
  struct Case {
    const char* held;
    bool record1, record2, file;  // what this process can lock meanwhile
  } cases[] = {{"2", true, false, false}, {"file", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    const std::string ready = dir.file(std::string("READY_") + c.held), go = dir.file(std::string("GO_") + c.held);
    // The peer is given the table, what to hold, and the two signal file names: the test waits for
    // the ready file, and writing the go file lets the peer finish.
    testing_support::SpawnedProgram peer({LOCK_PEER_PATH, "hold", table, c.held, ready, go});
    ASSERT_TRUE(appears(ready));
    storage::Runtime rt{storage::DriveMap{}};
    ASSERT_EQ(rt.workspace.use(table, storage::OpenOptions{}), storage::OpenStatus::Ok);
    storage::WorkArea& area = *rt.workspace.current();
    // Each probe is released at once so it cannot block the next one.
    EXPECT_EQ(area.lockRecord(1), c.record1);
    area.unlock();
    EXPECT_EQ(area.lockRecord(2), c.record2);
    area.unlock();
    EXPECT_EQ(area.lockFile(), c.file);
    area.unlock();
    // The peer must end with exit code 0 after the go file appears; only then are its locks
    // expected to be gone.
    testing_support::writeFile(go, "");
    EXPECT_EQ(peer.wait(), 0);
    // The other station is gone: its locks with it.
    EXPECT_TRUE(area.lockRecord(2));
    area.unlock();
    EXPECT_TRUE(area.lockFile());
  }
}

TEST(SecondStationProcess, AppendsFromBothProcessesAllArrive) {
  testing_support::TempDir dir;
  const std::string table = dir.file("WSPOL.DBF");
  table_test::writeTable(table, kShared, {{text("X"), num(1)}});
  // Two peers run at the same time, each appending 150 records tagged A or B and numbered 1 to
  // 150.
  constexpr int kEach = 150;
  {
    testing_support::SpawnedProgram a({LOCK_PEER_PATH, "append", table, "A", std::to_string(kEach)});
    testing_support::SpawnedProgram b({LOCK_PEER_PATH, "append", table, "B", std::to_string(kEach)});
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
  }
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(table, storage::OpenOptions{}), storage::OpenStatus::Ok);
  storage::WorkArea& area = *rt.workspace.current();
  // 1 original record plus 2 * 150 appended gives 301.
  ASSERT_EQ(area.lastRec(), 1u + 2 * kEach);
  std::set<std::pair<std::string, int>> seen;
  // Starts at 2 to skip the original X record; comparing sets of pairs shows that no record is
  // missing and none is duplicated.
  for (std::uint32_t r = 2; r <= area.lastRec(); ++r) {
    area.goTo(r);
    seen.emplace(area.get("KTO").text(), static_cast<int>(area.get("NR").num()));
  }
  std::set<std::pair<std::string, int>> expected;
  for (int i = 1; i <= kEach; ++i) {
    // KTO is an 8-character field, so each tag is padded with 7 spaces.
    expected.emplace("A       ", i);
    expected.emplace("B       ", i);
  }
  EXPECT_EQ(seen, expected);
  // Header count and file length agree: no record was written over.
  rt.workspace.closeAll();
  const std::string bytes = testing_support::readFile(table);
  // 301 records, each 1 + 8 + 6 = 15 bytes, after the header, plus the end mark.
  EXPECT_EQ(bytes.size(), table_test::le16(bytes, 8) + (1u + 2 * kEach) * table_test::le16(bytes, 10) + 1);
}

}  // namespace
