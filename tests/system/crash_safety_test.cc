// A whole transfer over the demo installation interrupted at points spread
// over the run: killed (SIGKILL) between two writes or in the middle of one,
// sent SIGTERM, or finding the disk full. Every day reaches the books whole
// or not at all: after the interruption and the roll-back at the next start
// the books are byte for byte what a run that was never interrupted held
// after its last complete day (or after the one being written, when the
// signal waited for it), and the indexes pass the check without repair.
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "books_check.h"
#include "ledger_digest.h"
#include "station.h"
#include "support/tmux_session.h"

namespace {

using namespace books_check;

struct Snapshot {
  long writes;
  std::uint64_t digest;
};

// A killed program's writes are in the page cache whether or not it forced
// them to disk, so the kills need no disk of their own: in memory when the
// machine offers a memory file system, hundreds of runs take minutes less.
inline std::string scratchBase() {
  return fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                         : fs::temp_directory_path().string();
}

// The clean run, once for the whole suite: its number of writes and the
// state of the books after each complete transaction.
struct CleanRun {
  testing_support::TempDir dir{scratchBase()};
  std::string pristine;
  long total = 0;
  std::uint64_t before = 0, after = 0;
  std::vector<Snapshot> snapshots;

  CleanRun() {
    pristine = pristineDemo(dir);
    before = ledger_digest::digest(pristine);
    const std::string root = dir.file("clean");
    fs::copy(pristine, root, fs::copy_options::recursive);
    const std::string counted = root + "/writes.txt", log = root + "/snapshots.txt";
    const Transfer r =
        runTransfer(root, "WRITE_COUNT_FILE=" + shellQuoted(counted) + " SNAPSHOT_ROOT=" + shellQuoted(root) +
                              " SNAPSHOT_LOG=" + shellQuoted(log));
    EXPECT_EQ(r.status, 0) << r.output;
    total = std::stol(testing_support::readFile(counted));
    after = ledger_digest::digest(root);
    std::istringstream in(testing_support::readFile(log));
    for (Snapshot s; in >> s.writes >> s.digest;) snapshots.push_back(s);
  }

  // The books after the last transaction complete once `writes` writes were
  // made (the pristine ones before the first).
  std::uint64_t lastCompleteAt(long writes) const {
    std::uint64_t d = before;
    for (const Snapshot& s : snapshots)
      if (s.writes <= writes) d = s.digest;
    return d;
  }
  bool isWholeState(std::uint64_t digest) const {
    if (digest == before || digest == after) return true;
    for (const Snapshot& s : snapshots)
      if (s.digest == digest) return true;
    return false;
  }
  // ... and after the first transaction that completes at or after it.
  std::uint64_t nextCompleteFrom(long writes) const {
    for (const Snapshot& s : snapshots)
      if (s.writes >= writes) return s.digest;
    return after;
  }
};

class CrashSafety : public testing::Test {
 protected:
  static void SetUpTestSuite() { clean_ = new CleanRun; }
  static void TearDownTestSuite() {
    delete clean_;
    clean_ = nullptr;
  }
  static const CleanRun& clean() { return *clean_; }

  std::string fresh(const std::string& name) {
    const std::string root = dir_.file(name);
    fs::copy(clean().pristine, root, fs::copy_options::recursive);
    return root;
  }
  static std::vector<fs::path> journals(const std::string& root) { return filesEnding(root + "/LEDGO", ".JRN"); }
  static int recover(const std::string& root, const std::string& options, std::string* out) {
    return testing_support::runCommand(
        std::string(DBTOOL_PATH) + " recover " + options + " " + shellQuoted(root + "/PROGRAM") + " 2>&1", out);
  }

  testing_support::TempDir dir_{scratchBase()};

 private:
  static CleanRun* clean_;
};

CleanRun* CrashSafety::clean_ = nullptr;

TEST_F(CrashSafety, EveryKillIsRolledBackToTheLastWholeDay) {
  ASSERT_GT(clean().total, 50);
  ASSERT_GE(clean().snapshots.size(), 10u);
  // 200 points spread evenly over the run, the first writes among them;
  // every other one cuts the write itself in half.
  std::set<long> points = {0, 1, 2, 3};
  for (long i = 1; i < 196; ++i) points.insert(clean().total * i / 196);
  bool startUpSaidSo = false;
  int withJournal = 0;
  for (long point : points) {
    const bool inside = point % 2 == 1;
    SCOPED_TRACE("killed at write " + std::to_string(point + 1) + " of " + std::to_string(clean().total) +
                 (inside ? ", inside it" : ""));
    const std::string root = fresh("kill" + std::to_string(point));
    const Transfer killed =
        runTransfer(root, "KILL_AFTER_WRITES=" + std::to_string(point) + (inside ? " KILL_INSIDE_WRITE=1" : ""));
    ASSERT_EQ(killed.status, 128 + 9) << killed.output;
    const bool leftJournal = !journals(root).empty();
    withJournal += leftJournal;

    if (leftJournal && !startUpSaidSo) {
      // The program's own start rolls the day back and says so, then the
      // transfer goes on over books that agree with themselves.
      startUpSaidSo = true;
      const Transfer again = runTransfer(root, "", "{Enter}");
      EXPECT_NE(testing_support::readFile(root + "/frames.txt").find("Przywrócono stan sprzed przerwanego dnia"),
                std::string::npos);
      EXPECT_TRUE(again.status == 0 || again.status == 3) << again.output;
      EXPECT_TRUE(journals(root).empty());
      expectTablesRead(root);
      EXPECT_EQ(expectIndexesSoundOrRepaired(root), 0);
      expectJournalAgrees(root + "/LEDGO/");
      fs::remove_all(root);
      continue;
    }
    std::string out;
    EXPECT_EQ(recover(root, "", &out), 0) << out;
    EXPECT_TRUE(journals(root).empty());
    EXPECT_EQ(ledger_digest::digest(root), clean().lastCompleteAt(point)) << out;
    if (point % 10 == 0) {
      expectTablesRead(root);
      EXPECT_EQ(expectIndexesSoundOrRepaired(root), 0);
    }
    fs::remove_all(root);
  }
  EXPECT_TRUE(startUpSaidSo);
  RecordProperty("kills_that_left_a_journal", withJournal);
}

TEST_F(CrashSafety, AJournalWhoseFilesChangedSinceIsLeftForForce) {
  // The first kill that leaves a day half written.
  std::string root;
  long point = 0;
  for (const Snapshot& s : clean().snapshots) {
    if (s.writes < 3) continue;
    root = fresh("changed" + std::to_string(s.writes));
    point = s.writes - 2;  // the journal is written, the files partly
    runTransfer(root, "KILL_AFTER_WRITES=" + std::to_string(point));
    if (!journals(root).empty() &&
        testing_support::readFile(journals(root)[0].string()).find("DKR_05.DBF") != std::string::npos)
      break;
    fs::remove_all(root);
    root.clear();
  }
  ASSERT_FALSE(root.empty()) << "no kill left a journal of the postings";
  // Another program appends to the postings after the crash.
  const std::string postings = root + "/LEDGO/DKR_05.DBF";
  std::ofstream(postings, std::ios::app) << "x";
  const std::uint64_t changed = ledger_digest::digest(root);

  std::string out;
  EXPECT_EQ(recover(root, "", &out), 1);
  EXPECT_NE(out.find("DKR_05.DBF"), std::string::npos) << out;
  EXPECT_EQ(out.find("DOK_05_N.NTX"), std::string::npos) << "names only what changed: " << out;
  EXPECT_EQ(ledger_digest::digest(root), changed);
  EXPECT_EQ(journals(root).size(), 1u);
  // Neither program starts over it.
  const Transfer refused = runTransfer(root, "", "{Enter}");
  EXPECT_NE(testing_support::readFile(root + "/frames.txt").find("Zbiory zmienione od przerwania"), std::string::npos);
  EXPECT_EQ(ledger_digest::digest(root), changed);

  EXPECT_EQ(recover(root, "--force", &out), 0) << out;
  EXPECT_EQ(ledger_digest::digest(root), clean().lastCompleteAt(point));
}

TEST_F(CrashSafety, AFullDiskRollsTheDayBackAndSaysWhy) {
  const std::string root = fresh("full");
  // Appends to the postings fail from the start: the first day of every
  // kind is rolled back, the alert names the reason, nothing of it stays.
  const Transfer full = runTransfer(root, "FULL_AFTER_WRITES=0 FULL_AT_FILE=DKR_05.DBF");
  const std::string frames = testing_support::readFile(root + "/frames.txt");
  EXPECT_NE(frames.find("dysk jest pełny"), std::string::npos) << full.output;
  EXPECT_NE(frames.find("DKR_05.DBF"), std::string::npos);
  EXPECT_TRUE(journals(root).empty());
  // The contractors (committed before) are in; not one posting is.
  EXPECT_EQ(ledger_digest::digest(root), clean().lastCompleteAt(clean().snapshots.front().writes));
  expectTablesRead(root);
  EXPECT_EQ(expectIndexesSoundOrRepaired(root), 0);
}

TEST_F(CrashSafety, SigtermEndsTheRunAtAWholeDay) {
  for (int i = 1; i <= 4; ++i) {
    const long point = clean().total * i / 5;
    SCOPED_TRACE("SIGTERM at write " + std::to_string(point + 1));
    const std::string root = fresh("term" + std::to_string(i));
    const Transfer stopped = runTransfer(root, "SIGNAL_AFTER_WRITES=" + std::to_string(point) + " SIGNAL=15");
    EXPECT_EQ(stopped.status, 128 + 15) << stopped.output;
    EXPECT_TRUE(journals(root).empty());
    const std::uint64_t d = ledger_digest::digest(root);
    EXPECT_TRUE(d == clean().lastCompleteAt(point) || d == clean().nextCompleteFrom(point));
  }
}

TEST_F(CrashSafety, ClosingTheTerminalEndsTheRunAtAWholeDay) {
  if (!testing_support::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  const std::string root = fresh("hangup");
  const std::string pidFile = root + "/pid";
  // Stopped in the middle of the run (perhaps inside a day's writes), the
  // pane is closed: the hang-up ends the program once it goes on.
  const std::string command = "cd " + shellQuoted(root + "/PROGRAM") + " && echo $$ > " + shellQuoted(pidFile) +
                              " && exec env TERM=xterm-256color LANG=C.UTF-8 POBRANIE_TONES=0 "
                              "POBRANIE_NOW=2026-05-14 STOP_AFTER_WRITES=" +
                              std::to_string(clean().total / 2) + " LD_PRELOAD=" + shellQuoted(WRITE_TRAP_PATH) + " " +
                              shellQuoted(POBRANIE_PATH) + " DEMO";
  testing_support::TmuxSession t("hangup_" + std::to_string(::getpid()));
  // Not the pane's own process: tmux would continue it at once.
  ASSERT_EQ(
      t.run("-f /dev/null new-session -d -s b -x 80 -y 25 " + shellQuoted("sh -c " + shellQuoted(command) + "; true")),
      0);
  ASSERT_TRUE(station::eventually([&] { return t.capture().find("POBRANIE") != std::string::npos; }, 20));
  std::string keys = "Enter Enter Enter Enter Enter N";
  for (int question = 0; question < 25; ++question) keys += " T Enter Enter Enter Enter Enter Enter Enter Enter";
  t.run("send-keys -t b " + keys);
  const pid_t pid = static_cast<pid_t>(std::stol(testing_support::readFile(pidFile)));
  auto state = [&] {
    const std::string stat = testing_support::readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 'X' : stat[close + 2];
  };
  ASSERT_TRUE(station::eventually([&] { return state() == 'T'; }, 60)) << state() << "\n" << t.capture();
  t.run("kill-pane -t b");
  ::kill(pid, SIGCONT);
  ASSERT_TRUE(station::eventually([&] { return state() == 'X' || state() == 'Z'; }, 30));
  EXPECT_TRUE(journals(root).empty());
  // Ended there, not run to its end, and at a whole day.
  const std::uint64_t d = ledger_digest::digest(root);
  EXPECT_NE(d, clean().after);
  EXPECT_TRUE(clean().isWholeState(d));
  expectTablesRead(root);
  EXPECT_EQ(expectIndexesSoundOrRepaired(root), 0);
}

}  // namespace
