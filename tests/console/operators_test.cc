// Sign-in, the idle screen, the change of operator, special passwords and
// the edit guard, against a real SL_OPE table with its password index.
#include "console/operators.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <filesystem>

#include "console/password_cipher.h"
#include "operator_fixture.h"
#include "storage/codepage.h"

using namespace storage::literals;
using storage::Value;
using testing_support::HeadlessConsole;
using testing_support::OperatorInstallation;

namespace {

// Each case is one scripted sign-in and the state it must leave. The script is fed as keystrokes,
// so `{Enter}`, `{BkSp}` and `{Esc}` stand for single keys. `code` and `priority` are the public
// values expected after `OPERATOR` returns. Failed cases expect an empty code and zero, just like
// an installation that nobody has signed into.
struct SignInCase {
  const char* name;
  const char* script;
  bool signedIn;
  const char* code;   // _OPERATOR afterwards
  double priority;    // _PRIORYTET afterwards
  bool wrongMessage;  // "Złe hasło operatora !" shown
};

// Failures name the case, not its bytes.
void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.name; }

// The fixture's table holds ABC, XYZ and DEF, whose passwords sign in as "kot", "pies12" and
// "ala". "kox{BkSp}t" therefore arrives as "kot". "pies1" is XYZ's password without its last
// character, so the padded entry no longer matches. Wrong passwords carry a second Enter after the
// refused entry, while Esc needs nothing more.
const SignInCase kSignIns[] = {
    {"ShortPasswordPaddedWithBlanks", "KOT{Enter}", true, "ABC", 10, false},
    {"LowerCaseMatchesUpperCase", "kot{Enter}", true, "ABC", 10, false},
    {"SixCharactersEndTheEntryByThemselves", "pies12", true, "XYZ", 5, false},
    {"BackspaceRemovesTheLastCharacter", "kox{BkSp}t{Enter}", true, "ABC", 10, false},
    {"BackspaceOnNothingIsIgnored", "{BkSp}ala{Enter}", true, "DEF", 3, false},
    {"WrongPasswordRefused", "koty{Enter}{Enter}", false, "", 0, true},
    {"PasswordOfAnotherCaseLengthRefused", "pies1{Enter}{Enter}", false, "", 0, true},
    {"EscGivesUpWithoutAMessage", "ko{Esc}", false, "", 0, false},
};

// This is an empty fixture; all the work is in the parameter, and `PrintTo` above keeps a failing
// case's raw script out of the report.
class SignIn : public ::testing::TestWithParam<SignInCase> {};

TEST_P(SignIn, FindsTheOperatorByTheTransformedPassword) {
  const SignInCase& t = GetParam();
  OperatorInstallation inst(t.script);
  bool result = false;
  // `OPERATOR` must report failure by its return value. An exception for a wrong password or Esc
  // would fail here rather than in the value checks below.
  ASSERT_NO_THROW(result = console::OPERATOR(inst.h.console, inst.rt)) << t.script;
  EXPECT_EQ(result, t.signedIn) << t.script;
  EXPECT_EQ(inst.publicText("_OPERATOR"), t.code) << t.script;
  EXPECT_EQ(inst.publicNumber("_PRIORYTET"), t.priority) << t.script;
  if (t.signedIn) {
    // The record number is the only way to tell from the outside which record was matched, so
    // success only requires it to be nonzero.
    EXPECT_GT(inst.publicNumber("_NR_OPE"), 0);
  } else {
    EXPECT_EQ(inst.publicNumber("_NR_OPE"), 0);
  }
  // `framesFile` joins every frame drawn during the run. The message check therefore does not
  // depend on when the message appeared or was cleared.
  const std::string all = inst.h.framesFile();
  EXPECT_EQ(all.find("Złe hasło operatora !") != std::string::npos, t.wrongMessage) << t.script;

  // The box with its placeholder; what is typed never reaches the screen.
  const auto frames = inst.h.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(HeadlessConsole::row(frames[0], 10), std::string(35, ' ') + "╔════════╗");
  EXPECT_EQ(HeadlessConsole::row(frames[0], 11), std::string(35, ' ') + "║ ****** ║");
  EXPECT_EQ(HeadlessConsole::row(frames[0], 12), std::string(35, ' ') + "╚════════╝");
  // Both the typed forms and their upper-cased forms are checked, since the entry is upper-cased
  // before matching.
  for (const char* secret : {"KOT", "kot", "PIES", "pies", "koty", "KOX"})
    EXPECT_EQ(all.find(secret), std::string::npos);
  // Every table is closed again.
  EXPECT_EQ(inst.rt.workspace.areaOf("SL_OPE"), 0);
}

// Tests are named after `SignInCase::name`, which must therefore be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Operators, SignIn, ::testing::ValuesIn(kSignIns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SignInState, FillsEveryPublicFromTheRecord) {
  OperatorInstallation inst("ala{Enter}");
  ASSERT_TRUE(console::OPERATOR(inst.h.console, inst.rt));
  EXPECT_EQ(inst.publicText("_OPERATOR"), "DEF");
  EXPECT_EQ(inst.publicNumber("_NR_OPE"), 3);
  // The name field comes back at its full stored width: "Ewa Lis" is padded with 13 blanks to 20
  // characters, not trimmed.
  EXPECT_EQ(inst.publicText("_NAZWISKO"), "Ewa Lis" + std::string(13, ' '));
  EXPECT_EQ(inst.publicText("_BIERNY"), " *");
  EXPECT_EQ(inst.publicText("_KASA_OPE"), "01");
  const Value* udocezak = inst.rt.variables.findPublic("_UDOCEZAK");
  ASSERT_TRUE(udocezak && udocezak->isLogical());
  EXPECT_FALSE(udocezak->logicalValue());  // "*" in the second flag place
}

TEST(SignInState, CursorMovesWithTheTypingWithoutShowingIt) {
  // F2 is pressed after "al" has been typed, so the handler sees the cursor two places into the
  // field.
  OperatorInstallation inst("al{F2}a{Enter}");
  int col = -1;
  inst.h.console.bindKey(console::key::F(2), [&](console::Console& c) { col = c.screen().col(); });
  EXPECT_TRUE(console::OPERATOR(inst.h.console, inst.rt));
  // The field's first character sits at column 37: the frame "║" is at 35 and a blank at 36. After
  // two characters the cursor stands at 37 + 2 = 39, even though nothing visible was drawn there.
  EXPECT_EQ(col, 39);
}

TEST(SignInState, APriorityChangedByHandRefusesTheSignIn) {
  OperatorInstallation inst("pies12{Enter}");
  // XYZ is record 2: raise its priority from 5 to 10 in the file itself.
  inst.patchTable(inst.recordOffset(2) + testing_support::kPriorityOffset, "10");
  EXPECT_FALSE(console::OPERATOR(inst.h.console, inst.rt));
  EXPECT_EQ(inst.publicNumber("_NR_OPE"), 0);
  EXPECT_EQ(inst.publicNumber("_PRIORYTET"), 0);
  EXPECT_NE(inst.h.framesFile().find("Niedozwolona ingerencja w hasła i priorytety !"), std::string::npos);
  // The tampering message replaces the wrong-password message rather than adding to it.
  EXPECT_EQ(inst.h.framesFile().find("Złe hasło operatora"), std::string::npos);
}

TEST(SignInTimeout, TenSecondsWithoutAKeyEndTheProgram) {
  // One key is given and then the script runs dry, so the only way out is the idle timeout.
  OperatorInstallation inst("k");
  // The marker is there so that the all-empty check below proves the screen was cleared, not
  // merely never drawn.
  inst.h.console.screen().write(5, 5, "marker", console::makeAttr(7, 0));
  const auto start = std::chrono::steady_clock::now();
  int status = -1;
  try {
    console::OPERATOR(inst.h.console, inst.rt);
  } catch (const console::ProgramExit& e) {
    status = e.status;
  }
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(status, 0);
  // The bounds allow for scheduling slack around the ten-second limit. The 20-second ceiling
  // catches a wait that restarted after the "k".
  EXPECT_GE(waited, 9.5);
  EXPECT_LT(waited, 20);
  for (int r = 0; r < console::Screen::kRows; ++r) EXPECT_EQ(inst.h.console.screen().rowText(r), "") << r;
  EXPECT_EQ(inst.publicText("_OPERATOR"), "");
}

TEST(IdleScreen, ShowsTheTimeUntilEnterThenSignsInAndRestoresTheScreen) {
  // The clock is pinned through the environment so that the idle screen shows a known "07:05" and
  // the frames can be searched for it. The variable is set before the installation is built and
  // removed right after the call.
  setenv("POBRANIE_NOW", "2026-03-04T07:05", 1);
  // "x" is a key that does not leave the idle screen, the first Enter does, and "kot" then signs
  // in as ABC.
  OperatorInstallation inst("x{Enter}kot{Enter}");
  inst.h.console.screen().write(23, 0, "pod spodem", console::makeAttr(7, 0));
  EXPECT_TRUE(console::NOWY_OPE(inst.h.console, inst.rt));
  unsetenv("POBRANIE_NOW");
  const auto frames = inst.h.frames();
  ASSERT_GE(frames.size(), 3u);
  // Two idle screens ("x" does not end it), each the time alone somewhere
  // in rows 2 to 18, columns 0 to 59.
  for (int f = 0; f < 2; ++f) {
    int found = 0;
    for (int r = 0; r < console::Screen::kRows; ++r) {
      const std::string row = HeadlessConsole::row(frames[f], r);
      // Only nonempty rows count. Exactly one may exist, and the time must be the last thing on
      // it.
      if (row.empty()) continue;
      ++found;
      EXPECT_GE(r, 2);
      EXPECT_LE(r, 18);
      const std::size_t col = row.find("07:05");
      ASSERT_NE(col, std::string::npos) << row;
      EXPECT_LE(col, 59u);
      EXPECT_EQ(row.substr(col), "07:05");
    }
    EXPECT_EQ(found, 1) << frames[f];
  }
  EXPECT_NE(HeadlessConsole::row(frames[2], 11).find("******"), std::string::npos);
  // Row 23 was written before `NOWY_OPE`. Seeing it again shows that the screen saved at entry is
  // put back after a successful sign-in.
  EXPECT_EQ(inst.h.console.screen().rowText(23), "pod spodem");
}

TEST(IdleScreen, AFailedSignInLeavesTheScreenCleared) {
  // The blank leaves the idle screen and Esc abandons the sign-in.
  OperatorInstallation inst(" {Esc}");
  inst.h.console.screen().write(23, 0, "pod spodem", console::makeAttr(7, 0));
  EXPECT_FALSE(console::NOWY_OPE(inst.h.console, inst.rt));
  // Unlike the successful case, a failed sign-in does not restore the saved screen.
  EXPECT_EQ(inst.h.console.screen().rowText(23), "");
}

TEST(OperatorChange, ANewOperatorIsGreetedAndTheMenusAreClosed) {
  // The first Enter leaves the idle screen, and "pies12" signs in XYZ without an Enter of its own.
  OperatorInstallation inst("{Enter}pies12");
  inst.rt.variables.setPublic("_OPERATOR", Value::character("ABC"));
  console::ZMIANA_OPE(inst.h.console, inst.rt);
  const std::string all = inst.h.framesFile();
  EXPECT_NE(all.find("--- tone 440 Hz, 2 ticks ---"), std::string::npos);
  EXPECT_NE(all.find("--- tone 880 Hz"), std::string::npos);
  EXPECT_NE(all.find("Nowy operator : XYZ !"), std::string::npos);
  // Four keys are pushed into type-ahead for the caller to process after a change of operator, and
  // the first of them is Esc.
  EXPECT_EQ(inst.h.console.typeAheadSize(), 4u);
  EXPECT_EQ(inst.h.console.pollKey(), console::key::Esc);
  // Row 0 shows the signed-in code ending in the last columns: 76 blanks, then the three-character
  // code.
  EXPECT_EQ(inst.h.console.screen().rowText(0), std::string(76, ' ') + "XYZ");
}

TEST(OperatorChange, AFailedSignInRemovesTheFlagAndAbandonsTheOperation) {
  OperatorInstallation inst("{Esc}{Esc}");
  inst.rt.variables.setPublic("_OPERATOR", Value::character("ABC"));
  // FLAGA is created beforehand so that its removal can be observed.
  testing_support::writeFile(inst.h.dir.file("FLAGA"), "1");
  EXPECT_THROW(console::ZMIANA_OPE(inst.h.console, inst.rt), console::OperationAbandoned);
  EXPECT_FALSE(std::filesystem::exists(inst.h.dir.file("FLAGA")));
  EXPECT_NE(inst.h.framesFile().find("--- tone 220 Hz"), std::string::npos);
  EXPECT_EQ(inst.h.console.typeAheadSize(), 0u);
  // Row 0 still shows the previous operator, since `_OPERATOR` was not replaced.
  EXPECT_EQ(inst.h.console.screen().rowText(0), std::string(76, ' ') + "ABC");
}

TEST(OperatorChange, NotWhileTheOperatorTableIsOpen) {
  OperatorInstallation inst("");
  // The four-character code makes visible that row 0 shows only three characters from column 76.
  inst.rt.variables.setPublic("_OPERATOR", Value::character("XYZW"));
  inst.rt.workspace.select(3);
  ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
  // With SL_OPE already open, no idle screen or prompt runs, the script stays unread, and the open
  // area is left selected (checked below).
  console::ZMIANA_OPE(inst.h.console, inst.rt);  // the script is empty: no key is asked for
  EXPECT_EQ(inst.h.console.screen().rowText(0), std::string(76, ' ') + "XYZ");
  EXPECT_EQ(inst.rt.workspace.selected(), 3);
}

// HASLO(slot): a slot's own password from HASLA, or the special-options
// password when the slot holds none.
TEST(SpecialPasswords, SlotPasswordOrTheOptionsPassword) {
  struct Case {
    int slot;
    const char* typed;
    bool accepted;
  } cases[] = {
      {2, "sekret", true}, {2, "opcje1", false}, {1, "opcje1", true}, {3, "opcje1", true}, {9, "opcje1", true}};
  for (const Case& t : cases) {
    OperatorInstallation inst(std::string(t.typed) + "{Enter}");
    const std::string hasla = inst.h.dir.file("HASLA.DBF");
    inst.rt.workspace.create(hasla, {{"HASLO", 'C', 6, 0}, {"DATA_ZM", 'D', 8, 0}});
    inst.rt.workspace.create(inst.h.dir.file("CONFIG.DBF"), {{"HASLO", 'C', 6, 0}});
    inst.rt.workspace.select(1);
    ASSERT_EQ(inst.rt.workspace.use(hasla, {}), storage::OpenStatus::Ok);
    // Records are appended in slot order, so record n is slot n.
    for (const std::string& stored : {std::string(), console::storedPassword("SEKRET"), console::storedPassword("")}) {
      ASSERT_TRUE(inst.rt.workspace.current()->append());
      inst.rt.workspace.current()->put("HASLO", Value::character(stored));
    }
    ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("CONFIG.DBF"), {}), storage::OpenStatus::Ok);
    ASSERT_TRUE(inst.rt.workspace.current()->append());
    inst.rt.workspace.current()->put("HASLO", Value::character("OPCJE1"));
    // Everything is closed before `HASLO`, which therefore opens HASLA and CONFIG itself rather
    // than relying on an open area.
    inst.rt.workspace.closeAll();
    EXPECT_EQ(console::HASLO(inst.h.console, inst.rt, t.slot), t.accepted) << t.slot << " " << t.typed;
    EXPECT_EQ(inst.h.framesFile().find(t.typed), std::string::npos);
  }
}

TEST(SpecialPasswords, TheOptionsPasswordComesFromSettings) {
  // The service code is cleared first, so the console's default is what the first block compares
  // against.
  unsetenv("POBRANIE_SERVICE_CODE");
  {
    unsetenv("POBRANIE_OPTIONS_PASSWORD");
    OperatorInstallation inst("");
    // With no options-password setting and no CONFIG table, the options password is the console's
    // service code.
    EXPECT_EQ(console::specialPassword(inst.h.console, inst.rt), inst.h.console.serviceCode());
  }
  {
    setenv("POBRANIE_OPTIONS_PASSWORD", "inne", 1);
    OperatorInstallation inst("");
    // The setting is upper-cased, from "inne" to "INNE".
    EXPECT_EQ(console::specialPassword(inst.h.console, inst.rt), "INNE");
    // CONFIG's password, once set, is the one in force.
    inst.rt.workspace.create(inst.h.dir.file("CONFIG.DBF"), {{"HASLO", 'C', 6, 0}});
    ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("CONFIG.DBF"), {}), storage::OpenStatus::Ok);
    ASSERT_TRUE(inst.rt.workspace.current()->append());
    inst.rt.workspace.current()->put("HASLO", Value::character("WLASNE"));
    inst.rt.workspace.closeAll();
    EXPECT_EQ(console::specialPassword(inst.h.console, inst.rt), "WLASNE");
    unsetenv("POBRANIE_OPTIONS_PASSWORD");
  }
}

TEST(EditGuard, BeepAllowsEmptyAllowsOtherwiseThePromptDecides) {
  {
    OperatorInstallation inst("");
    // A name of "BEEP" padded with blanks only sounds a tone and allows the edit, whatever the
    // value. The following calls show that a blank string or zero also allows it, all without
    // drawing any box.
    EXPECT_TRUE(console::HP(inst.h.console, "BEEP  ", Value::character("cokolwiek")));
    EXPECT_NE(inst.h.framesFile().find("--- tone 880 Hz, 0.5 ticks ---"), std::string::npos);
    EXPECT_TRUE(console::HP(inst.h.console, "KLUCZ", Value::character("   ")));
    EXPECT_TRUE(console::HP(inst.h.console, "KLUCZ", Value::number(0)));
    EXPECT_EQ(inst.h.framesFile().find("╔"), std::string::npos);  // no prompt at all
  }
  {
    OperatorInstallation inst("klucz{Enter}");
    // The typed "klucz" matches the name "KLUCZ" because the entry is compared in upper case.
    EXPECT_TRUE(console::HP(inst.h.console, "KLUCZ", Value::character("stara")));
  }
  {
    OperatorInstallation inst("zamek{Enter}{Enter}");
    EXPECT_FALSE(console::HP(inst.h.console, "KLUCZ", Value::number(12)));
    EXPECT_NE(inst.h.framesFile().find("Złe hasło !"), std::string::npos);
  }
}

}  // namespace
