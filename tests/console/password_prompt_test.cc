// HA: the password prompt, its quiet mode, the service-code setting and the
// emergency exit of a non-cancellable table open that it guards.
#include "console/password_prompt.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/table_open.h"
#include "reader_fixture.h"
#include "storage/codepage.h"
#include "support/child_process.h"

using namespace storage::literals;
using testing_support::HeadlessConsole;
using testing_support::ReaderConsole;

namespace {

// Runs HA; -1 when the script ran out.
int runHA(ReaderConsole& rc, std::string_view expected, bool quiet = false, int level = 0) {
  // `HA` ends the program with `ProgramExit` when the script runs out of keys. That is turned into
  // -1 so that a test expecting 0 or 1 fails plainly instead of exiting.
  try {
    return console::HA(rc.console, expected, quiet, level) ? 1 : 0;
  } catch (const console::ProgramExit&) {
    return -1;
  }
}

TEST(HA, ServiceCodeTypedInLowerCaseMatches) {
  // The service code is six characters long, so typing it fills the field and no Enter is needed.
  ReaderConsole rc("tramex");  // six characters leave the field by themselves
  // The confirm flag is set beforehand so that `HA` is seen to restore it.
  rc.console.confirm = true;
  EXPECT_EQ(runHA(rc, "TRAMEX"), 1);
  EXPECT_TRUE(rc.console.confirm);  // put back
  const auto frames = rc.frames();
  ASSERT_GE(frames.size(), 2u);
  // Frame 0 is the screen before the prompt and frame 1 the first with the box, which sits at
  // column 35, rows 20 to 22.
  const std::string box = HeadlessConsole::row(frames[1], 20);
  EXPECT_EQ(box, std::string(35, ' ') + "╔════════╗");
  EXPECT_EQ(HeadlessConsole::row(frames[1], 22), std::string(35, ' ') + "╚════════╝");
  // Nothing typed ever reaches the screen.
  EXPECT_EQ(rc.framesFile().find("TRAMEX"), std::string::npos);
  EXPECT_EQ(rc.framesFile().find("tramex"), std::string::npos);
  // The prompt is gone afterwards.
  EXPECT_EQ(rc.console.screen().rowText(20), "");
}

TEST(HA, TheFieldIsInvisibleAndInTheScreenColours) {
  // F2 is pressed after "T" is typed, to inspect the screen mid-entry. Esc then abandons the
  // entry, and the Enter is for the message after it.
  ReaderConsole rc("t{F2}{Esc}{Enter}");
  // The first pair of the screen colours decides the frame's colour, as checked below.
  rc.console.screenColour = "GR+/B, N/W, N/N";
  console::Cell frame, typed;
  int shape = -1;
  rc.console.bindKey(console::key::F(2), [&](console::Console& c) {
    frame = c.screen().at(20, 35);
    typed = c.screen().at(21, 37);
    shape = c.cursorShape();
  });
  EXPECT_EQ(runHA(rc, "TRAMEX"), 0);
  EXPECT_EQ(frame.attr, console::ColourSet::parse("GR+/B").standard());
  // The typed character lands at (21, 37) but is drawn as a blank in white on white, so even a
  // screen capture shows nothing.
  EXPECT_EQ(typed.ch, ' ');                        // the typed "T" is not drawn
  EXPECT_EQ(typed.attr, console::makeAttr(7, 7));  // white on white
  EXPECT_EQ(shape, console::kCursorNormal);
  EXPECT_EQ(rc.console.colourText(), "W/N,N/W");  // colour put back
}

TEST(HA, WrongPasswordSaysSoAndFails) {
  ReaderConsole rc("abc{Enter}{Enter}");
  EXPECT_EQ(runHA(rc, "TRAMEX"), 0);
  EXPECT_NE(rc.framesFile().find("Złe hasło !"), std::string::npos);
  // Esc fails the same way.
  ReaderConsole esc("tra{Esc}{Enter}");
  EXPECT_EQ(runHA(esc, "TRAMEX"), 0);
}

TEST(HA, LevelIsShownAndAuditedExceptAtTwo) {
  // Levels 0, 2 and 5 cover no level, a level shown but not logged, and a level shown and logged.
  for (int level : {0, 2, 5}) {
    ReaderConsole rc("kod123");
    std::vector<std::string> log;
    // Log text arrives in code page 852 and is converted to UTF-8 so it can be compared with the
    // literal below.
    rc.console.activityLog = [&](const std::string& text) { log.push_back(storage::cp852::toUtf8(text)); };
    EXPECT_EQ(runHA(rc, "KOD123", false, level), 1) << level;
    const std::string row21 = HeadlessConsole::row(rc.frames()[1], 21);
    if (level > 0) {
      // With a level above 0 the box grows from eight to eleven inner columns. The level is shown
      // as two digits at its right, for example 5 as "05".
      EXPECT_EQ(HeadlessConsole::row(rc.frames()[1], 20), std::string(35, ' ') + "╔═══════════╗");
      EXPECT_EQ(row21, std::string(35, ' ') + "║        " + (level == 5 ? "05" : "02") + " ║");
    }
    if (level == 5) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], "Akceptacja hasła specjalnego 5");
    } else {
      EXPECT_TRUE(log.empty()) << level;
    }
  }
}

TEST(HA, QuietModeRefusesALetterWithoutAPrompt) {
  ReaderConsole rc("a");
  // In quiet mode a letter as the first key is refused at once, with only the tone.
  EXPECT_EQ(runHA(rc, "123456", true), 0);
  const std::string all = rc.framesFile();
  EXPECT_NE(all.find("--- tone 800 Hz, 1 ticks ---"), std::string::npos);
  EXPECT_EQ(all.find("╔"), std::string::npos);
  EXPECT_EQ(all.find("Złe"), std::string::npos);  // quiet: no message
}

TEST(HA, QuietModeReadsADigitOrSlashOnTheBottomRow) {
  {
    // A slash is a valid first key in quiet mode, and six characters end the entry.
    ReaderConsole rc("/12345");
    EXPECT_EQ(runHA(rc, "/12345", true), 1);
  }
  {
    ReaderConsole rc("99{Enter}");
    // A digit starts the entry, but a wrong code in quiet mode gives no message.
    EXPECT_EQ(runHA(rc, "123456", true), 0);
    EXPECT_EQ(rc.framesFile().find("Złe"), std::string::npos);
  }
}

TEST(ServiceCode, ComesFromTheSettingWithTheBuiltInDefault) {
  struct Case {
    const char* env;
    std::string expected;
  } cases[] = {{nullptr, "TRAMEX"}, {"", "TRAMEX"}, {"kod1", "KOD1"}, {"zażółć", "ZAŻÓŁĆ"_cp}, {"SEVENCH", "TRAMEX"}};
  for (const auto& t : cases) {
    if (t.env)
      setenv("POBRANIE_SERVICE_CODE", t.env, 1);
    else
      unsetenv("POBRANIE_SERVICE_CODE");
    EXPECT_EQ(console::serviceCodeFromEnvironment(), t.expected) << (t.env ? t.env : "(unset)");
    ReaderConsole rc("");
    // A console built after the setting changes reads the same value.
    EXPECT_EQ(rc.console.serviceCode(), t.expected);
  }
  unsetenv("POBRANIE_SERVICE_CODE");
}

TEST(ServiceCode, SettingChangesWhatTheEmergencyPromptAccepts) {
  // The setting is read when the console is built. It is removed straight afterwards, and the
  // console keeps "ABC" while `old` gets the default.
  setenv("POBRANIE_SERVICE_CODE", "abc", 1);
  ReaderConsole rc("abc{Enter}");
  unsetenv("POBRANIE_SERVICE_CODE");
  EXPECT_TRUE(rc.console.emergencyPassword(rc.console));
  ReaderConsole old("tramex{Enter}");
  // `setServiceCode` replaces the code for that console only, so the built-in code typed into
  // `old` is refused.
  old.console.setServiceCode("XYZ");
  EXPECT_FALSE(old.console.emergencyPassword(old.console));
}

// The whole emergency exit: a second process holds the table exclusively,
// the non-cancellable open waits, Esc asks the question, a wrong code keeps
// waiting, the service code typed in lower case ends the program with the
// blocked file in the error log.
TEST(EmergencyExit, TableHeldByAnotherProcessEndsTheProgramWithALogRecord) {
  unsetenv("POBRANIE_SERVICE_CODE");
  testing_support::TempDir dir;
  const std::string path = dir.file("ZAP.DBF");
  {
    storage::Runtime rt;
    rt.workspace.create(path, {{"NAZWA", 'C', 10, 0}});
  }
  // The child opens the table with exclusive options and then waits. The table stays held until
  // the test sends it a line at the end.
  testing_support::ChildProcess other([&](testing_support::LineChannel& ch) {
    storage::Runtime rt;
    if (rt.workspace.use(path, storage::OpenOptions{true, false}) != storage::OpenStatus::Ok) return 2;
    ch.send("held");
    ch.receive();  // until the test lets go
    return 0;
  });
  ASSERT_EQ(other.receive(), "held");

  // The first Esc interrupts the wait and "T" answers the question. "zly" is a wrong code and its
  // message is dismissed by the Space, after which waiting resumes. The second Esc and "T" ask
  // again, and "tramex", typed in lower case, ends the program.
  ReaderConsole rc("{Esc}Tzly{Enter}{Space}{Esc}Ttramex");
  std::vector<std::pair<std::string, console::Caller>> log;
  rc.console.emergencyLog = [&](const std::string& text, const console::Caller& c) { log.emplace_back(text, c); };
  storage::Runtime rt;
  rt.workspace.select(2);
  // Area 2 is selected and the open of a missing table must report `NotFound`, leaving that area
  // empty before `USE_` runs.
  ASSERT_EQ(rt.workspace.use(dir.file("OTHER.DBF"), {}), storage::OpenStatus::NotFound);
  int status = 0;
  try {
    // The "E!" options make the open wait instead of giving up, so only the emergency exit can end
    // it.
    console::USE_(rc.console, rt, dir.file("ZAP"), "E!");
    ADD_FAILURE() << "the open cannot succeed while the other process holds the table";
  } catch (const console::ProgramExit& e) {
    status = e.status;
  }
  // This exit reports status 1, unlike the status 0 of the timeout and password exits.
  EXPECT_EQ(status, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, "Blokada dostępu do zbioru "_cp + dir.file("ZAP") + ".");
  // The recorded caller is the test function itself, with a real line number, not a frame inside
  // the console code.
  EXPECT_NE(log[0].second.routine.find("TableHeldByAnotherProcess"), std::string::npos) << log[0].second.routine;
  EXPECT_GT(log[0].second.line, 0);

  const std::string all = rc.framesFile();
  EXPECT_NE(all.find("Awaryjne wyjście z programu ?"), std::string::npos);
  EXPECT_NE(all.find("Złe hasło !"), std::string::npos);  // the first, wrong code
  EXPECT_NE(all.find(std::string(35, ' ') + "╔════════╗"), std::string::npos);
  // The service code is never drawn, neither as typed nor upper-cased.
  EXPECT_EQ(all.find("TRAMEX"), std::string::npos);
  // Tables closed and the screen cleared with the cursor at the top left.
  EXPECT_EQ(rt.workspace.current(), nullptr);
  for (int r = 0; r < console::Screen::kRows; ++r) EXPECT_EQ(rc.console.screen().rowText(r), "") << r;
  EXPECT_EQ(rc.console.screen().row(), 0);
  EXPECT_EQ(rc.console.screen().col(), 0);

  // The child is released only after all checks, so it holds the table throughout the exit.
  other.send("release");
  EXPECT_EQ(other.wait(), 0);
}

TEST(EmergencyExit, WrongCodeKeepsWaitingUntilTheTableIsFree) {
  unsetenv("POBRANIE_SERVICE_CODE");
  testing_support::TempDir dir;
  const std::string path = dir.file("KON.DBF");
  {
    storage::Runtime rt;
    rt.workspace.create(path, {{"NAZWA", 'C', 10, 0}});
  }
  auto other = std::make_unique<testing_support::ChildProcess>([&](testing_support::LineChannel& ch) {
    storage::Runtime rt;
    if (rt.workspace.use(path, storage::OpenOptions{true, false}) != storage::OpenStatus::Ok) return 2;
    ch.send("held");
    ch.receive();
    return 0;
  });
  ASSERT_EQ(other->receive(), "held");
  // After the wrong code and its message there is no further Esc, so `USE_` goes back to waiting.
  ReaderConsole rc("{Esc}Tnie{Enter}{Space}");
  bool logged = false;
  rc.console.emergencyLog = [&](const std::string&, const console::Caller&) { logged = true; };
  // Once the wrong code is dealt with the other station lets go.
  rc.console.activityLog = nullptr;
  storage::Runtime rt;
  // The Space that dismisses the wrong-code message also makes the child let go and waits for it
  // to exit, so the retried open finds the table free.
  rc.console.bindKey(' ', [&](console::Console&) {
    other->send("release");
    other->wait();
  });
  EXPECT_TRUE(console::USE_(rc.console, rt, dir.file("KON"), "E!"));
  EXPECT_FALSE(logged);
  // Success leaves the table open in the current area, and nothing is written to the emergency
  // log.
  EXPECT_NE(rt.workspace.current(), nullptr);
}

}  // namespace
