// A whole transfer over the demo installation killed (SIGKILL) between two
// writes, at points spread over the run. After every kill the books must be
// usable: each table reads cleanly and its record count agrees with its
// size, each index passes the check or is reported by it and repaired by a
// rebuild, no journal document claims more postings than the posting table
// holds, and running the transfer again writes no day twice.
#include "books_check.h"

namespace {

using namespace books_check;

TEST(CrashSafety, KilledTransferLeavesTheBooksUsable) {
  testing_support::TempDir dir;
  const std::string pristine = pristineDemo(dir);
  const int total = writesOfWholeRun(pristine, dir.file("whole"));
  ASSERT_GT(total, 50);

  // Points spread evenly over the run, plus the first writes.
  std::set<int> points = {1, 2, 3, 5, 8};
  const int spread = 24;
  for (int i = 1; i < spread; ++i) points.insert(total * i / spread);
  int rebuilt = 0;
  for (int point : points) {
    SCOPED_TRACE("killed before write " + std::to_string(point + 1) + " of " + std::to_string(total));
    const std::string root = dir.file("kill" + std::to_string(point));
    fs::copy(pristine, root, fs::copy_options::recursive);
    const Transfer killed = runTransfer(root, "KILL_AFTER_WRITES=" + std::to_string(point));
    EXPECT_TRUE(killed.status == 137 || killed.status == -1) << killed.status << "\n" << killed.output;

    expectTablesRead(root);
    rebuilt += expectIndexesSoundOrRepaired(root);
    expectJournalAgrees(root + "/LEDGO/");

    // The operator starts the transfer again: days already in a journal are
    // refused, nothing is written twice and every index stays sound.
    const Transfer again = runTransfer(root, "");
    EXPECT_TRUE(again.status == 0 || again.status == 3) << again.status << "\n" << again.output;
    expectTablesRead(root);
    EXPECT_EQ(expectIndexesSoundOrRepaired(root), 0);
    expectJournalAgrees(root + "/LEDGO/");
    fs::remove_all(root);
  }
  RecordProperty("indexes_rebuilt", rebuilt);
}

}  // namespace
