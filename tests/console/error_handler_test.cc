/*
 * Tests the console error system: the one-line text from ERRORMESSAGE, and how ErrorSystem::handle
 * picks an outcome. Some errors end quietly, such as Substitute for a zero divisor or Default with
 * the workspace's network flag for a sharing conflict. Others raise the alert, and the choice
 * keyed there becomes the returned action, while Quit writes a report in the station directory and
 * throws ProgramExit. Each Fixture's HeadlessConsole replays a key script and keeps the frames
 * drawn, so frame text and counts show what the alert displayed. ERRORSYS lets USE_ and expression
 * evaluation reach the handler, and FixedNow pins the time used in report names.
 */
#include "console/error_handler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console/keys.h"
#include "console/table_open.h"
#include "headless_console.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"

using namespace storage::literals;
using testing_support::anyFrameHas;
using testing_support::framesWith;
using testing_support::HeadlessConsole;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Builds an open failure of KONTA.DBF from DBFNTX; osCode picks the DOS error line (or the quiet
// sharing branch for 32 and 5), and the two flags decide whether Default and Retry are offered
// beside Quit.
storage::ErrorDescription openError(int osCode, bool canDefault = true, bool canRetry = true) {
  storage::ErrorDescription d;
  d.genCode = storage::GenCode::Open;
  d.subsystem = "DBFNTX";
  d.subCode = 1001;
  d.osCode = osCode;
  d.description = "Open error";
  d.fileName = "KONTA.DBF";
  d.canDefault = canDefault;
  d.canRetry = canRetry;
  return d;
}

// Fixes the clock for one test.
class FixedNow {
 public:
  // Overwrite flag 1 replaces any earlier value; the destructor removes the variable so the fixed
  // time does not outlive the test.
  explicit FixedNow(const char* when) { setenv("POBRANIE_NOW", when, 1); }
  ~FixedNow() { unsetenv("POBRANIE_NOW"); }
};

// Members are built in declaration order, so h and rt already exist when es is constructed from
// references to them.
struct Fixture {
  explicit Fixture(const std::string& script) : h(script), es(h.console, rt) {}
  HeadlessConsole h;
  storage::Runtime rt;
  console::ErrorSystem es;
};

}  // namespace

TEST(ErrorMessage, BuildsTheOneLineText) {
  struct Case {
    storage::Severity severity;
    std::string subsystem;
    int subCode;
    std::string description, fileName, operation, expected;
  } cases[] = {
      {storage::Severity::Error, "DBFNTX", 1001, "Open error", "KONTA.DBF", "USE",
       "Error DBFNTX/1001  Open error: KONTA.DBF"},
      {storage::Severity::Warning, "BASE", 1003, "Variable does not exist", "", "X",
       "Warning BASE/1003  Variable does not exist: X"},
      {storage::Severity::Error, "", 0, "", "", "", "Error \?\?\?/\?\?\?"},
      {storage::Severity::Catastrophic, "TERM", 7, "", "", "", "Error TERM/7"},
      {storage::Severity::Error, "BASE", 2, "Bound error", "", "", "Error BASE/2  Bound error"},
  };
  for (const auto& c : cases) {
    storage::ErrorDescription d;
    d.severity = c.severity;
    d.subsystem = c.subsystem;
    d.subCode = c.subCode;
    d.description = c.description;
    d.fileName = c.fileName;
    d.operation = c.operation;
    EXPECT_EQ(console::ERRORMESSAGE(d), c.expected) << "subsystem " << c.subsystem << " description " << c.description;
  }
}

// An empty script and no frames after finish(): the zero divisor is answered with Substitute
// without drawing.
TEST(ErrorHandler, ZeroDivisorYieldsZeroWithoutAlert) {
  Fixture f("");
  storage::ErrorDescription d;
  d.genCode = storage::GenCode::ZeroDiv;
  d.subsystem = "BASE";
  d.subCode = 1340;
  EXPECT_EQ(f.es.handle(d), console::ErrorAction::Substitute);
  f.h.console.finish();
  EXPECT_TRUE(f.h.frames().empty());
}

// Two open errors with OS codes 32 and 5 and an append-lock failure with code 0 each return
// Default, set netErr and draw nothing; a fresh Fixture per case keeps one case's flag out of the
// next.
TEST(ErrorHandler, SharingConflictsSetTheNetworkFlagQuietly) {
  struct Case {
    storage::GenCode gen;
    int os;
  } cases[] = {{storage::GenCode::Open, 32}, {storage::GenCode::Open, 5}, {storage::GenCode::AppendLock, 0}};
  for (const auto& c : cases) {
    Fixture f("");
    storage::ErrorDescription d = openError(c.os);
    d.genCode = c.gen;
    EXPECT_EQ(f.es.handle(d), console::ErrorAction::Default) << "code " << static_cast<int>(c.gen) << " os " << c.os;
    EXPECT_TRUE(f.rt.workspace.netErr());
    f.h.console.finish();
    EXPECT_TRUE(f.h.frames().empty()) << "code " << static_cast<int>(c.gen) << " os " << c.os;
  }
}

// Without canDefault the same conflict is not quiet: the alert shows the DOS line, the choices are
// Quit and Retry, {Right}{Enter} picks Retry, and netErr stays clear.
TEST(ErrorHandler, SharingViolationWithoutDefaultGoesToTheAlert) {
  Fixture f("{Right}{Enter}");
  EXPECT_EQ(f.es.handle(openError(32, false, true)), console::ErrorAction::Retry);
  EXPECT_FALSE(f.rt.workspace.netErr());
  EXPECT_TRUE(anyFrameHas(f.h.frames(), "(DOS Error 32: plik używany przez inny proces)"));
}

// The file is held by a second Runtime, so USE_ fails; with only {Esc} in the script USE_ returns
// false, the wait notice was drawn and no frame ever offered Quit.
TEST(ErrorHandler, TableHeldExclusivelyShowsTheWaitNoticeNotTheAlert) {
  TempDir dir;
  const std::string path = dir.file("KONTA.DBF");
  Fixture f("{Esc}");
  f.rt.workspace.create(path, {{"NAZWA", 'C', 10, 0}});
  console::ERRORSYS(f.es);
  // Another open of the same file excludes us like another station would.
  storage::Runtime other;
  ASSERT_EQ(other.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  EXPECT_FALSE(console::USE_(f.h.console, f.rt, path, "S"));
  EXPECT_TRUE(anyFrameHas(f.h.frames(), "Oczekiwanie na dostęp do danych"));
  EXPECT_FALSE(anyFrameHas(f.h.frames(), "Quit"));
}

// First block: two Rights from Quit land on Default, the third choice, and the DOS line sits on
// the row just below the message. Second block: a data-type error with OS code 0 and neither flag
// offers Quit alone with no DOS line, and Esc does not choose it.
TEST(ErrorHandler, AlertShowsTheDosErrorLineOnlyWithAnOsCode) {
  {
    Fixture f("{Right}{Right}{Enter}");
    EXPECT_EQ(f.es.handle(openError(2)), console::ErrorAction::Default);
    const auto frames = f.h.frames();
    ASSERT_FALSE(frames.empty());
    const std::string& frame = frames.front();
    // All 25 rows are scanned because the test does not fix where the alert is drawn; -1 means the
    // message was not found.
    int messageRow = -1;
    for (int r = 0; r < 25; ++r)
      if (HeadlessConsole::row(frame, r).find("Error DBFNTX/1001  Open error: KONTA.DBF") != std::string::npos)
        messageRow = r;
    ASSERT_GE(messageRow, 0) << frame;
    EXPECT_NE(HeadlessConsole::row(frame, messageRow + 1).find("(DOS Error 2: nie ma takiego pliku)"),
              std::string::npos)
        << frame;
    EXPECT_NE(frame.find("Quit"), std::string::npos);
    EXPECT_NE(frame.find("Retry"), std::string::npos);
    EXPECT_NE(frame.find("Default"), std::string::npos);
  }
  {
    storage::ErrorDescription d = openError(0, false, false);
    d.genCode = storage::GenCode::DataType;
    Fixture f("{Esc}");
    EXPECT_THROW(f.es.handle(d), console::ProgramExit);  // the script ends with the alert up
    ASSERT_FALSE(f.h.frames().empty());
    EXPECT_EQ(f.h.frames().front().find("DOS Error"), std::string::npos);
    EXPECT_EQ(f.h.frames().front().find("Retry"), std::string::npos);
    EXPECT_EQ(f.h.frames().front().find("Default"), std::string::npos);
  }
}

// F10 runs the bound callback while the alert waits, sampling the message attribute and the
// highlighted " Quit ", the choice selected before any arrow; Right and Enter then return Retry.
TEST(ErrorHandler, AlertIsBrightWhiteOnRedWithTheChoiceOnBlue) {
  Fixture f("{F10}{Right}{Enter}");
  console::Attr message = 0, chosen = 0;
  f.h.console.bindKey(console::key::F(10), [&](console::Console& c) {
    const console::Screen& s = c.screen();
    for (int r = 0; r < 25; ++r) {
      const std::string text = s.rowBytes(r);
      if (auto at = text.find("Error DBFNTX"); at != std::string::npos) message = s.at(r, static_cast<int>(at)).attr;
      if (auto at = text.find(" Quit "); at != std::string::npos) chosen = s.at(r, static_cast<int>(at)).attr;
    }
  });
  EXPECT_EQ(f.es.handle(openError(2)), console::ErrorAction::Retry);
  EXPECT_EQ(message, console::makeAttr(15, 4));
  EXPECT_EQ(chosen, console::makeAttr(15, 1));
}

// Esc never chooses, so after three of them Right and Enter still give Retry; five keys read, five
// frames.
TEST(ErrorHandler, EscShowsTheAlertAgainUntilAChoice) {
  Fixture f("{Esc}{Esc}{Esc}{Right}{Enter}");
  EXPECT_EQ(f.es.handle(openError(2)), console::ErrorAction::Retry);
  // One frame per key read, each with the alert up.
  EXPECT_EQ(framesWith(f.h.frames(), "Open error"), 5);
  EXPECT_EQ(f.h.frames().size(), 5u);
}

// Left from Quit, the first choice, wraps to the last one, Default.
TEST(ErrorHandler, ArrowsWrapAroundTheChoices) {
  Fixture f("{Left}{Enter}");
  EXPECT_EQ(f.es.handle(openError(2)), console::ErrorAction::Default);
}

// Quit writes the report, then throws ProgramExit with status 1. reportFileName(12, 1, 9, 5) gives
// "12010905.prn", two digits each of month, day, hour and minute, matching 2026-12-01T09:05. The
// first line adds "(DOS Error 2)", callFrames supplies the Called from lines in order, and every
// line ends in CRLF.
TEST(ErrorHandler, QuitWritesTheDatedReportWithTheCallChain) {
  FixedNow now("2026-12-01T09:05");
  TempDir station;
  Fixture f("{Enter}");
  f.es.station.stationDir = station.path() + "/";
  f.es.callFrames = [] { return std::vector<console::Caller>{{"OTWORZ", 57}, {"ZAKUPY", 345}, {"POBRANIE", 12}}; };
  try {
    f.es.handle(openError(2));
    FAIL() << "the handler returned from a quit";
  } catch (const console::ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(console::reportFileName(12, 1, 9, 5), "12010905.prn");
  const std::string report = readFile(station.file("12010905.prn"));
  EXPECT_EQ(report,
            "Error DBFNTX/1001  Open error: KONTA.DBF (DOS Error 2) \r\n"
            "Called from OTWORZ(57)  \r\n"
            "Called from ZAKUPY(345)  \r\n"
            "Called from POBRANIE(12)  \r\n");
}

// Failing to write the report does not stop the quit: handle still throws ProgramExit.
TEST(ErrorHandler, QuitWithoutAWritableStationStillEnds) {
  Fixture f("{Enter}");
  f.es.station.stationDir = "/nonexistent/dir/";
  EXPECT_THROW(f.es.handle(openError(0)), console::ProgramExit);
}

// guarded reruns its body after Retry: the first call raises a write error, {Right}{Enter} picks
// Retry, the second call passes, so calls is 2 and guarded returns true. In the second block a
// sharing conflict that allows Default makes guarded return false with no key read and sets
// netErr.
TEST(ErrorHandler, GuardedRetriesAndDefaults) {
  {
    Fixture f("{Right}{Enter}");
    int calls = 0;
    EXPECT_TRUE(f.es.guarded([&] {
      if (++calls == 1) storage::raise(storage::GenCode::Write, "Write error", "X.DBF", "WRITE", 5);
    }));
    EXPECT_EQ(calls, 2);
  }
  {
    Fixture f("");
    // A storage sharing conflict with a default: failed quietly.
    EXPECT_FALSE(f.es.guarded([&] {
      storage::ErrorDescription d = openError(32);
      throw storage::Error(d);
    }));
    EXPECT_TRUE(f.rt.workspace.netErr());
  }
}

// With ERRORSYS installed, USE_ of a missing table reaches the alert with DOS error 2; two Rights
// pick Default and USE_ returns false.
TEST(ErrorHandler, MissingTableThroughUseGoesToTheAlert) {
  TempDir dir;
  Fixture f("{Right}{Right}{Enter}");
  console::ERRORSYS(f.es);
  EXPECT_FALSE(console::USE_(f.h.console, f.rt, dir.file("BRAK"), "E"));
  EXPECT_TRUE(anyFrameHas(f.h.frames(), "(DOS Error 2: nie ma takiego pliku)"));
}

// Inside runService an error beeps (440 Hz, 2 ticks), shows the message, closes every table and
// unwinds: the body stops at the failing get, so after stays false and runService returns false.
TEST(ServiceError, BeepsShowsTheMessageAndUnwindsToTheRunner) {
  TempDir dir;
  Fixture f("{Enter}");
  f.rt.workspace.create(dir.file("A.DBF"), {{"NAZWA", 'C', 10, 0}});
  bool after = false;
  const bool ok = f.es.runService([&] {
    ASSERT_EQ(f.rt.workspace.use(dir.file("A.DBF"), storage::OpenOptions{}), storage::OpenStatus::Ok);
    f.rt.workspace.current()->get("NIE_MA");  // raises: no such field
    after = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(after);
  EXPECT_EQ(f.rt.workspace.current(), nullptr);  // every table closed
  EXPECT_NE(f.h.framesFile().find("--- tone 440 Hz, 2 ticks ---"), std::string::npos);
  EXPECT_TRUE(anyFrameHas(f.h.frames(), "Błąd w wywołaniu lub wykonaniu funkcji !"));
  // The normal handler is back: a zero divisor is quiet again, an open
  // error alerts instead of unwinding.
  storage::ErrorDescription zero;
  zero.genCode = storage::GenCode::ZeroDiv;
  EXPECT_EQ(f.es.handle(zero), console::ErrorAction::Substitute);
}

// Even an error routed to the installed handler by USE_ unwinds the service instead of showing the
// alert, so no Quit is ever drawn.
TEST(ServiceError, ErrorsReachingTheHandlerInsideTheCommandUnwindToo) {
  Fixture f("{Enter}");
  console::ERRORSYS(f.es);
  TempDir dir;
  const bool ok = f.es.runService([&] { console::USE_(f.h.console, f.rt, dir.file("BRAK"), "E"); });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(anyFrameHas(f.h.frames(), "Quit"));
}

// F10 raises a second error while the first alert waits for a key; the nested handle draws nothing
// (no frame holds "Inner") and quits with status 1, and the report file written in the station
// directory contains "Inner".
TEST(ErrorHandler, AnErrorWhileTheAlertIsUpQuitsInsteadOfStackingAlerts) {
  TempDir station;
  Fixture f("{F10}");
  f.es.station.stationDir = station.path() + "/";
  f.h.console.bindKey(console::key::F(10), [&](console::Console&) {
    storage::ErrorDescription inner = openError(0);
    inner.genCode = storage::GenCode::DataType;
    inner.description = "Inner";
    f.es.handle(inner);
  });
  try {
    f.es.handle(openError(2));
    FAIL() << "returned";
  } catch (const console::ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(framesWith(f.h.frames(), "Inner"), 0);
  bool reported = false;
  for (const auto& entry : std::filesystem::directory_iterator(station.path()))
    reported = readFile(entry.path().string()).find("Inner") != std::string::npos;
  EXPECT_TRUE(reported);
}

// Once installed, the handler also serves stored expressions: a division
// by zero yields 0 quietly, an unknown function brings the alert, and a quit
// reports the routine chain of the runtime's call frames.
TEST(ErrorHandler, InstalledHandlerServesStoredExpressions) {
  FixedNow now("2026-12-01T09:05");
  TempDir station;
  Fixture f("{Enter}");
  f.es.station.stationDir = station.path() + "/";
  console::ERRORSYS(f.es);
  // The zero divisor costs no key: the result is numeric 0 and the script's Enter is still unread.
  storage::Value zero = storage::expr::evaluate(f.rt, "10 / (2 - 2)");
  ASSERT_TRUE(zero.isNumeric());
  EXPECT_EQ(zero.num(), 0);
  // Frames pushed outer then inner; the report lists the innermost, ZAKUPY, first.
  storage::Variables::Frame outer(f.rt.variables, "POBRANIE", 12);
  storage::Variables::Frame inner(f.rt.variables, "ZAKUPY", 345);
  try {
    storage::expr::evaluate(f.rt, "NIEZNANA(1)");
    FAIL() << "the alert's Quit returned";
  } catch (const console::ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  // The single Enter picks Quit on the first alert, so exactly one frame shows it.
  EXPECT_EQ(framesWith(f.h.frames(), "Quit"), 1);
  const std::string report = readFile(station.file("12010905.prn"));
  EXPECT_NE(report.find("NIEZNANA"), std::string::npos) << report;
  EXPECT_NE(report.find("Called from ZAKUPY(345)  \r\nCalled from POBRANIE(12)  \r\n"), std::string::npos) << report;
}
