/*
 * Exercises opening tables with console::USE_ and the lock waits that follow when a second process
 * holds the table. Each test builds a one-record table with makeTable, lets an OtherStation child
 * process take it exclusively, shared or with record 1 locked, and then drives USE_ or the lock
 * helpers through a HeadlessConsole. Its scripted keys and bound F9 handler decide whether the
 * wait is given up, turned into the emergency question or ended by releasing the child. The checks
 * cover the wait notice in the captured frames, what is left on screen and in the work areas, and
 * the log written when nobody is at the console.
 */
#include "console/table_open.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "console/boxes.h"
#include "console/keys.h"
#include "console/unattended.h"
#include "headless_console.h"
#include "storage/codepage.h"

using namespace storage::literals;
using testing_support::anyFrameHas;
using testing_support::HeadlessConsole;
using testing_support::TempDir;
namespace key = console::key;

namespace {

// Writes a table with exactly one record whose NAZWA is set, so tests can goTo(1); a failing
// ASSERT here only leaves this helper, not the calling test.
void makeTable(const std::string& path) {
  storage::Runtime rt;
  rt.workspace.create(path, {{"NAZWA", 'C', 10, 0}, {"KWOTA", 'N', 8, 2}});
  rt.workspace.select(1);
  ASSERT_EQ(rt.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  ASSERT_TRUE(rt.workspace.current()->append());
  rt.workspace.current()->put("NAZWA", storage::Value::character("pierwszy"));
  rt.workspace.close();
}

// Another workstation: a second process holding the table until released.
class OtherStation {
 public:
  enum class Hold { Exclusive, Shared, RecordLock };

  // Forks a child that opens the table and reports one byte on the ready pipe: 'R' when it holds
  // the table as asked, 'F' otherwise. The constructor blocks on that byte, so the table is held
  // once it returns, and it throws on anything but 'R'. The child then blocks reading the release
  // pipe until release() writes to it.
  OtherStation(const std::string& path, Hold hold) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      // Stays 'F' unless every step below succeeds, so a failed open or lock is reported to the
      // parent instead of leaving it waiting.
      char answer = 'F';
      {
        // The inner scope destroys the runtime, closing the table and dropping its locks, before
        // _exit, which runs no destructors or atexit handlers inherited from the test process.
        storage::Runtime rt;
        bool ok =
            rt.workspace.use(path, storage::OpenOptions{hold == Hold::Exclusive, false}) == storage::OpenStatus::Ok;
        // RecordLock opens shared and then locks record 1, the only record makeTable writes.
        if (ok && hold == Hold::RecordLock) {
          rt.workspace.current()->goTo(1);
          ok = rt.workspace.current()->lockRecord();
        }
        if (ok) answer = 'R';
        (void)!write(ready[1], &answer, 1);
        char c;
        (void)!read(release[0], &c, 1);
      }
      _exit(0);
    }
    // The parent keeps only the read end of ready and the write end of release, the opposite of
    // what the child kept.
    close(ready[1]);
    close(release[0]);
    releaseFd_ = release[1];
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c != 'R') throw std::runtime_error("the other station could not take the table");
    close(ready[0]);
  }
  ~OtherStation() { release(); }

  // Guarded by pid_, so it can run early, for example from an F9 binding, and again from the
  // destructor without effect. The written byte wakes the child, and waitpid reaps it, so the
  // table is free once this returns.
  void release() {
    if (pid_ <= 0) return;
    char c = 'x';
    (void)!write(releaseFd_, &c, 1);
    close(releaseFd_);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  // Child process id while the table is held, -1 once released.
  pid_t pid_ = -1;
  int releaseFd_ = -1;
};

// The notice row when the wait can be given up; the geometry check below makes it 60 cells wide,
// 58 between the two bars.
const char* kNoticeCancellable = "║ Oczekiwanie na dostęp do danych ...   <Esc> - rezygnacja ║";

}  // namespace

// On a free table every mode opens at once and draws no frames. The checks tie each flag to the
// mode text: exclusive when 'E' appears anywhere, read only when it starts with 'R', whole-file
// lock when it starts with 'F'.
TEST(Use, FreeTableOpensWithoutANotice) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  HeadlessConsole h("");
  storage::Runtime rt;
  for (const char* mode : {"E", "E!", "!E", "R", "R!", "S", "S!", "F"}) {
    rt.workspace.select(1);
    ASSERT_TRUE(console::USE_(h.console, rt, dir.file("KONTA"), mode)) << mode;
    ASSERT_NE(rt.workspace.current(), nullptr);
    EXPECT_EQ(rt.workspace.current()->alias(), "KONTA");
    EXPECT_EQ(rt.workspace.current()->table().exclusive(), std::string(mode).find('E') != std::string::npos) << mode;
    EXPECT_EQ(rt.workspace.current()->table().readOnly(), mode[0] == 'R') << mode;
    EXPECT_EQ(rt.workspace.current()->table().fileLocked(), mode[0] == 'F') << mode;
    rt.workspace.close();
  }
  EXPECT_TRUE(h.frames().empty());
  // Lower-case name with an explicit alias: the alias given is the one used.
  ASSERT_TRUE(console::USE_(h.console, rt, dir.file("konta"), "S", "KT"));
  EXPECT_EQ(rt.workspace.current()->alias(), "KT");
}

TEST(Use, HeldExclusivelyShowsTheNoticeAndEscGivesUp) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::Exclusive);
  HeadlessConsole h("x{Esc}");
  // Fills row 11 with '#' so the check after USE_ can prove the notice's row gets back what was
  // under it.
  h.console.screen().write(11, 0, std::string(80, '#'), 0x07);
  storage::Runtime rt;
  rt.workspace.select(1);
  EXPECT_FALSE(console::USE_(h.console, rt, dir.file("KONTA"), "E"));
  EXPECT_EQ(rt.workspace.current(), nullptr);
  EXPECT_TRUE(rt.workspace.netErr());
  auto frames = h.frames();
  ASSERT_EQ(frames.size(), 2u);  // 'x' is ignored and the open retried; Esc ends
  const std::string file = "Blokowany plik : " + dir.file("KONTA");
  // Box geometry: w = 58 inner columns and col = (79 - 58) / 2 = 10, so the frame starts 9 cells
  // in and row 11 reads 9 '#', the 60-cell notice and 80 - 10 - 58 - 1 = 11 '#'.
  const int w = 58, col = (79 - w) / 2;
  EXPECT_EQ(
      HeadlessConsole::row(frames[0], 10), std::string(col - 1, ' ') + "╔" + [&] {
        std::string s;
        for (int i = 0; i < w; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(HeadlessConsole::row(frames[0], 11),
            std::string(col - 1, '#') + kNoticeCancellable + std::string(80 - col - w - 1, '#'));
  std::string row12 = HeadlessConsole::row(frames[0], 12);
  // The file line is centred in the same 58 columns: the text follows (58 - length) / 2 blanks
  // after the left bar.
  EXPECT_NE(row12.find("║" + std::string((w - file.size()) / 2, ' ') + file), std::string::npos) << row12;
  EXPECT_EQ(h.console.screen().rowText(11), std::string(80, '#')) << "the notice is removed";
  // The colour setting expected once the notice has gone.
  EXPECT_EQ(h.console.colourText(), "W/N,N/W");
}

TEST(Use, RetriesUntilTheOtherStationLetsGo) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::Exclusive);
  HeadlessConsole h("{F9}");
  // The scripted F9 arrives during the wait; its handler releases the child, and the next retry of
  // the open succeeds.
  h.console.bindKey(key::F(9), [&](console::Console&) { other.release(); });
  storage::Runtime rt;
  rt.workspace.select(1);
  EXPECT_TRUE(console::USE_(h.console, rt, dir.file("KONTA"), "E"));
  ASSERT_NE(rt.workspace.current(), nullptr);
  EXPECT_TRUE(anyFrameHas(h.frames(), kNoticeCancellable));
  // Row 11 was blank before the wait, and the notice is taken off again.
  EXPECT_EQ(h.console.screen().rowText(11), "");
}

TEST(Use, NonCancellableEscAsksTheEmergencyQuestionAndWaitsOn) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  // '!' before or after 'E' makes the wait one that Esc cannot simply give up.
  for (const char* mode : {"E!", "!E"}) {
    OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::Exclusive);
    // Answer no; then, with the exit refused, yes; then the table comes free.
    HeadlessConsole h("{Esc}n{Esc}t{F9}");
    bool asked = false;
    // Refuses every password, so even after T is answered the wait goes on.
    h.console.emergencyPassword = [&](console::Console&) {
      asked = true;
      return false;
    };
    h.console.bindKey(key::F(9), [&](console::Console&) { other.release(); });
    storage::Runtime rt;
    rt.workspace.select(1);
    EXPECT_TRUE(console::USE_(h.console, rt, dir.file("KONTA"), mode)) << mode;
    EXPECT_TRUE(asked);
    auto frames = h.frames();
    EXPECT_TRUE(anyFrameHas(frames, " Oczekiwanie na dostęp do danych ... ")) << mode;
    EXPECT_FALSE(anyFrameHas(frames, "<Esc> - rezygnacja")) << mode;
    EXPECT_TRUE(anyFrameHas(frames, "║ Awaryjne wyjście z programu ? (T/N) ║")) << mode;
    // Closes the table this process now holds exclusively, so the next iteration's child can take
    // it.
    rt.workspace.closeAll();
  }
}

TEST(Use, EmergencyExitLogsTheBlockedFileAndEnds) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  // PLAN is opened in area 2 only so the test can show the emergency exit closes every table, not
  // just the one being opened.
  makeTable(dir.file("PLAN.DBF"));
  OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::Exclusive);
  HeadlessConsole h("{Esc}T");
  // Accepts the password, so T after Esc really ends the program.
  h.console.emergencyPassword = [](console::Console&) { return true; };
  std::string logged;
  console::Caller caller;
  h.console.emergencyLog = [&](const std::string& text, const console::Caller& c) {
    logged = text;
    caller = c;
  };
  storage::Runtime rt;
  rt.workspace.select(2);
  ASSERT_TRUE(console::USE_(h.console, rt, dir.file("PLAN"), "R"));
  rt.workspace.select(1);
  // The USE_ call sits two lines below, and the caller passed to emergencyLog must name that line,
  // so nothing may be inserted between here and the call.
  const int line = __LINE__ + 2;
  try {
    // The trailing blank in the name does not reach the logged message checked below.
    console::USE_(h.console, rt, dir.file("KONTA") + " ", "E!");
    FAIL() << "the emergency exit must end the program";
  } catch (const console::ProgramExit& e) {
    // The exit arrives as a ProgramExit with status 1 rather than ending the test process.
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(logged, "Blokada dostępu do zbioru "_cp + dir.file("KONTA") + ".");
  EXPECT_EQ(caller.line, line);
  EXPECT_EQ(rt.workspace.area(2), nullptr) << "every table is closed";
  EXPECT_EQ(h.console.screen().rowText(11), "");
}

TEST(Use, ModeFFailsWhenTheWholeTableLockIsRefused) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  // The child holds record 1 on a shared open, so an 'F' open itself succeeds but its lock of the
  // whole table is refused.
  OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::RecordLock);
  HeadlessConsole h("{Esc}");
  storage::Runtime rt;
  rt.workspace.select(1);
  EXPECT_FALSE(console::USE_(h.console, rt, dir.file("KONTA"), "F"));
  EXPECT_EQ(rt.workspace.current(), nullptr) << "the table is closed again";
  EXPECT_TRUE(anyFrameHas(h.frames(), kNoticeCancellable));
  // Shared opens are not refused by the other station.
  ASSERT_TRUE(console::USE_(h.console, rt, dir.file("KONTA"), "S"));
}

TEST(Use, MissingFileGoesToTheErrorHandler) {
  TempDir dir;
  HeadlessConsole h("");
  storage::Runtime rt;
  rt.workspace.select(1);
  // With no errorHandler set, the open error escapes as storage::Error.
  EXPECT_THROW(console::USE_(h.console, rt, dir.file("BRAK"), "E"), storage::Error);

  int calls = 0;
  // The first call creates the missing table and asks for a retry, so that open succeeds; the
  // second returns Default, and USE_ then returns false instead of throwing.
  h.console.errorHandler = [&](const storage::ErrorDescription& d) {
    ++calls;
    EXPECT_EQ(d.genCode, storage::GenCode::Open);
    EXPECT_EQ(d.osCode, 2);
    // Named as the table layer names files: the path opened, with ".DBF".
    EXPECT_EQ(d.fileName, dir.file(calls == 1 ? "BRAK.DBF" : "NIEMA.DBF"));
    if (calls == 1) {
      makeTable(dir.file("BRAK.DBF"));
      return console::ErrorAnswer::Retry;
    }
    return console::ErrorAnswer::Default;
  };
  EXPECT_TRUE(console::USE_(h.console, rt, dir.file("BRAK"), "E"));
  rt.workspace.close();
  EXPECT_FALSE(console::USE_(h.console, rt, dir.file("NIEMA"), "E"));
  EXPECT_EQ(calls, 2);
  // Open errors reach the handler without any wait notice being drawn.
  EXPECT_TRUE(h.frames().empty());
}

TEST(LockWaits, RecordLockWaitsForTheOtherStation) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::RecordLock);
  HeadlessConsole h("");
  storage::Runtime rt;
  rt.workspace.select(1);
  ASSERT_TRUE(console::USE_(h.console, rt, dir.file("KONTA"), "S"));
  rt.workspace.current()->goTo(1);
  // Shows record 1 is really held by the child before the blocking wait starts.
  ASSERT_FALSE(rt.workspace.current()->lockRecord());
  // Frees the lock from another thread after 200 ms, while RBLOK waits in this one.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.release();
  });
  console::RBLOK(h.console, rt);
  releaser.join();
  EXPECT_TRUE(rt.workspace.current()->table().recordLocked(1));
  EXPECT_EQ(h.console.screen().rowText(11), "") << "the notice is gone";
  // With the child gone nothing blocks the whole-table lock.
  console::FBLOK(h.console, rt);
  EXPECT_TRUE(rt.workspace.current()->table().fileLocked());
  // Unlocks before APPE_BLOK, which is expected to add record 2 and leave it locked.
  rt.workspace.current()->unlock();
  console::APPE_BLOK(h.console, rt);
  EXPECT_EQ(rt.workspace.current()->recno(), 2u);
  EXPECT_TRUE(rt.workspace.current()->table().recordLocked(2));
}

TEST(DirExist, DrivesRootsAndTrailingBackslash) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("STACJA/PDF"));
  // Drive C stands for the temporary directory, so DOS-style paths resolve under it; D is not
  // mapped.
  storage::Runtime rt(storage::DriveMap::parse("C=" + dir.path()));
  const auto cwd = std::filesystem::current_path();
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {{"C:", true},
               {"C:\\", true},
               {"C:\\STACJA\\PDF\\", true},
               {"c:\\stacja\\pdf", true},
               {"C:\\STACJA\\X\\", false},
               {"D:\\", false},
               {"", false}};
  // A bare drive, its root, either letter case and a trailing backslash all count; an unmapped
  // drive, a missing subdirectory and the empty string do not.
  for (const auto& c : cases) EXPECT_EQ(console::DIR_EXIST(rt, c.path), c.exists) << c.path;
  // A native path is accepted as well.
  EXPECT_TRUE(console::DIR_EXIST(rt, dir.path() + "/STACJA"));
  // DIR_EXIST must leave the process's current directory as it found it.
  EXPECT_EQ(std::filesystem::current_path(), cwd);
}

TEST(Dictionary, WeSlOpensUnderSlAndKeepsTheSelection) {
  TempDir dir;
  makeTable(dir.file("KONTRAH.DBF"));
  HeadlessConsole h("");
  storage::Runtime rt;
  // Area 3 is selected so the checks can show WE_SL opens elsewhere and leaves 3 selected.
  rt.workspace.select(3);
  EXPECT_TRUE(console::WE_SL(h.console, rt, dir.file("KONTRAH")));
  EXPECT_EQ(rt.workspace.selected(), 3);
  int sl = rt.workspace.areaOf("SL");
  ASSERT_NE(sl, 0);
  // The SL table is opened shared.
  EXPECT_FALSE(rt.workspace.area(sl)->table().exclusive());
  EXPECT_TRUE(console::WE_SL(h.console, rt, dir.file("KONTRAH")));  // again: the same area
  EXPECT_EQ(rt.workspace.areaOf("SL"), sl);
  // WY_SL returns the value it is given and closes the SL area while keeping the selection.
  EXPECT_EQ(console::WY_SL(rt, 42), 42);
  EXPECT_EQ(rt.workspace.areaOf("SL"), 0);
  EXPECT_EQ(rt.workspace.selected(), 3);
  // A further name, KONTRAH1, for which no file is created here, makes the open throw.
  EXPECT_THROW(console::WE_SL(h.console, rt, dir.file("KONTRAH"), {"KONTRAH1"}), storage::Error);
}

// Nobody at the console: a wait that may be given up is given up after the
// run's lock wait, one that may not ends the work in progress; both say so
// in the log. Questions are answered N, messages acknowledged, and a read
// nobody can answer stops too.
TEST(Unattended, LockWaitsEndAndQuestionsAreAnsweredInTheLog) {
  TempDir dir;
  makeTable(dir.file("KONTA.DBF"));
  // A console with nobody to answer: output goes to the UnattendedBackend, and every wait is
  // settled by the Unattended settings, whose first member receives the log lines.
  console::Console c(std::make_unique<console::UnattendedBackend>());
  std::vector<std::string> log;
  console::Unattended unattended{[&log](const std::string& line) { log.push_back(line); }, 0};
  c.unattended = &unattended;
  storage::Runtime rt;
  {
    OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::Exclusive);
    rt.workspace.select(1);
    // A wait that may be given up is, leaving one log line: the notice rows joined by " | ".
    EXPECT_FALSE(console::USE_(c, rt, dir.file("KONTA"), "E"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Oczekiwanie na dostęp do danych ... <Esc> - rezygnacja | Blokowany plik : " + dir.file("KONTA"));
    // The same wait with no way out stops the work by throwing UnattendedStop.
    EXPECT_THROW(console::USE_(c, rt, dir.file("KONTA"), "E!"), console::UnattendedStop);
  }
  {
    OtherStation other(dir.file("KONTA.DBF"), OtherStation::Hold::RecordLock);
    rt.workspace.select(1);
    ASSERT_TRUE(console::USE_(c, rt, dir.file("KONTA"), "S"));
    rt.workspace.current()->goTo(1);
    // A record lock wait stops the same way; its log line names the file with its .DBF extension,
    // unlike the USE_ line above.
    EXPECT_THROW(console::RBLOK(c, rt), console::UnattendedStop);
    EXPECT_EQ(log.back(), "Blokowany plik : " + dir.file("KONTA.DBF"));
    rt.workspace.close();
  }
  log.clear();
  EXPECT_FALSE(console::QTN(c, "Kontynuacja programu ?"));
  console::QKE(c, "Brak zbioru !", "drugi wiersz");
  EXPECT_EQ(log, (std::vector<std::string>{"Kontynuacja programu ? (T/N) N", "Brak zbioru ! | drugi wiersz"}));
  // A key read with no time limit cannot be answered, so it stops.
  EXPECT_THROW(c.waitKey(), console::UnattendedStop);
  EXPECT_EQ(c.waitKey(5.0), 0);  // a pause has nobody to wait for
}
