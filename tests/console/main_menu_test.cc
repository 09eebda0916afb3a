// The cascading main menu from the MENU table: its frame at each depth,
// access refusals, the way out, help and the progress bar, driven by key
// scripts with the frames checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console/help_window.h"
#include "console/main_menu.h"
#include "console/menu_options.h"
#include "console/progress_bar.h"
#include "console/record_signature.h"
#include "headless_console.h"
#include "storage/codepage.h"
#include "storage/runtime.h"

namespace {

using storage::Value;
using testing_support::HeadlessConsole;
using namespace storage::literals;

// Layout of the menu table the menu reads. TEST holds the record signature, which writeMenu
// computes from the filled record.
const storage::Structure kMenu = {{"OPCJA", 'N', 3, 0},    {"TRESC", 'C', 36, 0},    {"PROCEDURA", 'C', 60, 0},
                                  {"HBAZA", 'C', 8, 0},    {"PRIORYTET", 'N', 2, 0}, {"WARUNEK", 'C', 40, 0},
                                  {"WAR_OPE", 'C', 20, 0}, {"UWAGI", 'C', 20, 0},    {"TEST", 'C', 6, 0}};
// Help table: one memo text per topic name in BASE.
const storage::Structure kHelp = {{"BASE", 'C', 8, 0}, {"OPIS", 'M', 10, 0}};

// One MENU record. The defaults give an option with no procedure, threshold 0, no condition, no
// operator list and no help topic.
struct MenuRow {
  int option;
  const char* title;
  const char* procedure = "";
  int threshold = 0;
  const char* condition = "";
  const char* operators = "";
  const char* topic = "";
};

std::string utf8(const std::string& cp852) { return storage::cp852::toUtf8(cp852); }

// Each test runs in a fresh temporary directory, because the menu opens MENU.DBF, MENU.NTX and
// HELP.DBF by bare name.
class MainMenu : public testing::Test {
 protected:
  void SetUp() override {
    // Pins the clock that the status line prints, so whole frame rows can be compared.
    setenv("POBRANIE_NOW", "2026-05-07T09:05", 1);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    unsetenv("POBRANIE_NOW");
  }

  // First removes the index of a previous call, since RefusedOptionsSayWhy rewrites the table once
  // per case. The index is rebuilt on OPCJA after the records are written.
  void writeMenu(const std::vector<MenuRow>& rows) {
    std::filesystem::remove("MENU.NTX");
    rt_.workspace.create("MENU.DBF", kMenu);
    rt_.workspace.select(1);
    ASSERT_EQ(rt_.workspace.use("MENU.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    storage::WorkArea& a = *rt_.workspace.current();
    for (const MenuRow& r : rows) {
      ASSERT_TRUE(a.append());
      a.put("OPCJA", Value::number(r.option));
      a.put("TRESC", Value::character(storage::cp852::fromUtf8(r.title)));
      a.put("PROCEDURA", Value::character(r.procedure));
      a.put("PRIORYTET", Value::number(r.threshold));
      a.put("WARUNEK", Value::character(r.condition));
      a.put("WAR_OPE", Value::character(r.operators));
      a.put("HBAZA", Value::character(r.topic));
      // Signed last, after the fields it covers are in place. Changing PRIORYTET afterwards, as
      // ATamperedOptionIsShownButRefused does, breaks the signature.
      a.put("TEST", Value::character(console::expectedSignature(a)));
    }
    rt_.workspace.createIndex("MENU", "OPCJA");
    rt_.workspace.closeAll();
  }

  void writeHelp(const std::string& topic, const std::string& text) {
    rt_.workspace.create("HELP.DBF", kHelp);
    rt_.workspace.select(1);
    ASSERT_EQ(rt_.workspace.use("HELP.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    storage::WorkArea& a = *rt_.workspace.current();
    ASSERT_TRUE(a.append());
    a.put("BASE", Value::character(topic));
    a.put("OPIS", Value::character(text));
    rt_.workspace.closeAll();
  }

  // Runs the main menu over the script; the frames it showed.
  std::vector<std::string> run(const std::string& script, const std::string& op = "ABC", double priority = 5) {
    HeadlessConsole hc(script);
    rt_.variables.setPublic("_OPERATOR", Value::character(op));
    rt_.variables.setPublic("_PRIORYTET", Value::number(priority));
    rt_.variables.setPublic("_FIRMA", Value::character("Firma Testowa"));
    rt_.variables.setPublic("_FIRMA_MENU", Value::character("BIURO RACHUNKOWE"));
    // KARTOTEKA is the program name that appears centred on the main level's title row.
    console::MenuSession m(hc.console, rt_, "KARTOTEKA");
    m.station = 1;
    m.info = "Kartoteka";
    // Collects the texts the menu writes to the activity log, which the threshold-nine test
    // inspects.
    hc.console.activityLog = [this](const std::string& text) { logged_.push_back(text); };
    console::registerMenuFunctions(m);
    // Options whose PROCEDURA is ZLICZ() call this, so runs_ counts how many options actually ran.
    rt_.functions.add("ZLICZ", [this](storage::Runtime&, storage::Args) {
      ++runs_;
      return Value();
    });
    // ProgramExit means the script ran out of keys before the menu ended. The tests expect KONIEC
    // PRACY to end the menu first, which leaves exhausted_ false.
    try {
      console::MENU(m, 0);
    } catch (const console::ProgramExit&) {
      exhausted_ = true;
    }
    // Zero when every submenu that was opened has been closed again.
    levelsAfter_ = m.levels.size();
    return hc.frames();
  }

  testing_support::TempDir dir_;
  std::filesystem::path previous_;
  storage::Runtime rt_{storage::DriveMap{}};
  std::vector<std::string> logged_;
  int runs_ = 0;
  bool exhausted_ = false;
  std::size_t levelsAfter_ = 0;
};

std::string row(const std::string& frame, int r) { return HeadlessConsole::row(frame, r); }

// Compares only the start of a row, for rows whose tail (shadow or status text) the test does not
// pin. On failure both strings are printed.
testing::AssertionResult begins(const std::string& text, const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\n  row: " << text << "\n want: " << prefix;
}

// Box and shade glyphs take three bytes each in UTF-8, so n glyphs are 3n bytes. This matters
// wherever these strings are cut with substr.
std::string times(const char* glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

TEST_F(MainMenu, TheMainLevelsFrame) {
  writeMenu({{1, "Przeglądanie"}, {2, "Wydruki"}});
  // End jumps to KONIEC PRACY and Enter there ends the menu; only the first frame is checked.
  const auto frames = run("{End}{Enter}");
  ASSERT_FALSE(frames.empty());
  const std::string& f = frames.front();
  const std::string light80 = times("░", 80), eq38 = times("═", 38);
  EXPECT_EQ(row(f, 0), "╔" + times("═", 78) + "╗");
  EXPECT_NE(row(f, 1).find("Kartoteka"), std::string::npos);
  EXPECT_EQ(row(f, 3), light80);
  // The status text right of the box holds the operator code, station 01 padded to two digits, the
  // date, and the time with the hour's leading zero shown as a space.
  EXPECT_EQ(row(f, 4), "░░╔" + eq38 + "╗░░░░░░░░ABC░░01░░07.05.2026░ 9:05:00░░");
  // The program's name centred in 36 columns, the shadow right of the box.
  EXPECT_EQ(row(f, 5), "░░║ " + std::string(13, ' ') + "KARTOTEKA" + std::string(14, ' ') + " ║" + times("░", 38));
  // The menu firm is centred in 37 columns rather than 36: 21 spare columns around its 16 give 10
  // on the left and 11 on the right.
  EXPECT_TRUE(begins(row(f, 6), "░░║ " + std::string(10, ' ') + "BIURO RACHUNKOWE" + std::string(11, ' ')));
  EXPECT_TRUE(begins(row(f, 7), "░░║ " + std::string(36, ' ') + " ║░░"));
  // Options start on row 8. KONIEC PRACY follows the table's two options on row 10, although it is
  // not a record.
  EXPECT_TRUE(begins(row(f, 8), "░░║ Przeglądanie" + std::string(24, ' ') + " ║░░"));
  EXPECT_TRUE(begins(row(f, 10), "░░║ KONIEC PRACY" + std::string(24, ' ') + " ║░░"));
  EXPECT_EQ(row(f, 11), "░░╚" + eq38 + "╝" + times("░", 38));
  EXPECT_EQ(row(f, 12), light80);
  // The firm name is right-aligned, ending two columns before the screen edge.
  EXPECT_EQ(row(f, 23), times("░", 65) + "Firma Testowa░░");
  EXPECT_EQ(row(f, 24), light80);
  EXPECT_FALSE(exhausted_);
  EXPECT_EQ(levelsAfter_, 0u);
}

TEST_F(MainMenu, ASubmenuIsAStackedBoxWithTheLevelsTitles) {
  writeMenu({{1, "Słowniki", "MENU(1)"}, {10, "Kontrahenci"}, {11, "Konta"}});
  // Enter opens option 1's submenu; its first frame is the second one.
  const auto frames = run("{Enter}{Esc}{End}{Enter}");
  ASSERT_GE(frames.size(), 2u);
  const std::string& f = frames[1];
  const std::string eq38 = times("═", 38);
  EXPECT_TRUE(begins(row(f, 5), "░░║ " + std::string(13, ' ') + "KARTOTEKA"));
  EXPECT_TRUE(begins(row(f, 6), "░░║ ╔" + eq38 + "╗░░░"));
  // The submenu box is shifted two columns right and two rows down, so the main box's bottom-left
  // corner shows beside it. Słowniki (8 wide) centred in 36 gets 14 spaces on each side.
  EXPECT_TRUE(begins(row(f, 7), "░░╚═║ " + std::string(14, ' ') + "Słowniki" + std::string(14, ' ') + " ║░░░"));
  EXPECT_TRUE(begins(row(f, 8), "░░░░║ " + std::string(36, ' ') + " ║░░░"));
  EXPECT_TRUE(begins(row(f, 9), "░░░░║ Kontrahenci" + std::string(25, ' ') + " ║"));
  EXPECT_TRUE(begins(row(f, 10), "░░░░║ Konta" + std::string(31, ' ') + " ║"));
  EXPECT_EQ(row(f, 11), "░░░░╚" + eq38 + "╝" + times("░", 36));
  EXPECT_EQ(row(f, 12), times("░", 80));
  // Back on the main level after Esc.
  ASSERT_GE(frames.size(), 3u);
  // Esc closes the submenu and restores the main level exactly as first drawn.
  EXPECT_EQ(frames[2], frames[0]);
  EXPECT_EQ(levelsAfter_, 0u);
}

TEST_F(MainMenu, RefusedOptionsSayWhy) {
  struct Case {
    MenuRow option;
    const char* op;
    double priority;
    const char* message;  // empty: the option runs
  };
  // Condition .F. gives the plain refusal. An operator-list refusal and a threshold above the
  // priority both name the operator. (C) at priority 10 passes a list that lacks it, and a
  // threshold equal to the priority is allowed.
  const Case cases[] = {
      {{1, "Warunek", "ZLICZ()", 0, ".F."}, "ABC", 5, "Opcja niedostępna"},
      {{1, "Lista", "ZLICZ()", 0, "", "ABC,DEF"}, "XYZ", 5, "Opcja niedostępna dla operatora XYZ"},
      {{1, "Lista", "ZLICZ()", 0, "", "ABC,DEF"}, "DEF", 5, ""},
      {{1, "Serwis", "ZLICZ()", 0, "", "ABC,DEF"}, "(C)", 10, ""},
      {{1, "Próg", "ZLICZ()", 6}, "ABC", 5, "Opcja niedostępna dla operatora ABC"},
      {{1, "Próg", "ZLICZ()", 5, ".T."}, "ABC", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.title + std::string(" ") + c.op);
    runs_ = 0;
    writeMenu({c.option});
    // A refusal shows a message that needs one more Enter to dismiss before End and Enter end the
    // menu.
    const std::string script = *c.message ? "{Enter}{Enter}{End}{Enter}" : "{Enter}{End}{Enter}";
    const auto frames = run(script, c.op, c.priority);
    ASSERT_GE(frames.size(), 2u);
    // ZLICZ runs once for an allowed option and never for a refused one.
    EXPECT_EQ(runs_, *c.message ? 0 : 1);
    if (*c.message) {
      EXPECT_NE(frames[1].find(c.message), std::string::npos) << frames[1];
    }
    EXPECT_FALSE(exhausted_);
  }
}

TEST_F(MainMenu, EscOnTheMainLevelOnlyMovesToTheEnd) {
  writeMenu({{1, "Jeden", "ZLICZ()"}, {2, "Dwa", "ZLICZ()"}});
  // Esc moves to KONIEC PRACY; Enter there ends.
  const auto frames = run("{Esc}{Enter}");
  // No option ran, so Esc did not choose one.
  EXPECT_EQ(runs_, 0);
  EXPECT_FALSE(exhausted_);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(levelsAfter_, 0u);
}

TEST_F(MainMenu, ATamperedOptionIsShownButRefused) {
  writeMenu({{1, "Podpisana", "ZLICZ()"}, {2, "Zmieniona", "ZLICZ()"}});
  // Its threshold lowered by hand: the signature no longer holds.
  rt_.workspace.select(1);
  ASSERT_EQ(rt_.workspace.use("MENU.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  rt_.workspace.current()->goTo(2);
  rt_.workspace.current()->put("PRIORYTET", Value::number(1));
  rt_.workspace.closeAll();
  // The tamper message first, then option 1 runs and option 2 is refused.
  const auto frames = run("{Enter}{Enter}{Down}{Enter}{Enter}{End}{Enter}");
  // Option 1 still runs after the tamper message; the altered option 2 stays listed but cannot be
  // chosen.
  EXPECT_EQ(runs_, 1);
  ASSERT_GE(frames.size(), 5u);
  EXPECT_NE(frames[0].find("Niedozwolona ingerencja"), std::string::npos) << frames[0];
  EXPECT_NE(frames[4].find("Opcja niedostępna"), std::string::npos) << frames[4];
  EXPECT_FALSE(exhausted_);
}

TEST_F(MainMenu, OptionsOfThresholdNineAreLoggedForOrdinaryOperators) {
  // A threshold-9 option is logged at priority 9 but not at 10. The log receives the title in the
  // table's code page, hence utf8() before comparing.
  writeMenu({{1, "Zamknięcie miesiąca", "ZLICZ()", 9}});
  run("{Enter}{End}{Enter}", "ABC", 9);
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(utf8(logged_[0]), "Zamknięcie miesiąca");
  logged_.clear();
  run("{Enter}{End}{Enter}", "ABC", 10);
  EXPECT_TRUE(logged_.empty());
}

TEST_F(MainMenu, F1ShowsTheHelpOfTheLevel) {
  writeMenu({{1, "Jeden"}});
  std::string text;
  // Thirty CRLF-separated lines are more than fit on one screen, so the help takes the whole
  // screen.
  for (int i = 1; i <= 30; ++i) text += "Linia " + std::to_string(i) + "\r\n";
  writeHelp("PROG", text);
  // F1 opens the help over the whole screen; Esc leaves it.
  const auto frames = run("{F1}{Esc}{End}{Enter}");
  ASSERT_GE(frames.size(), 2u);
  const std::string& f = frames[1];
  EXPECT_NE(row(f, 0).find("SUFLER"), std::string::npos);
  // Three bytes for ║ plus the seven of "Linia 1".
  EXPECT_EQ(row(f, 1).substr(0, 3 + 7), "║Linia 1");
  EXPECT_NE(row(f, 24).find(" Esc - wyjście   ↓ ↑ - przeglądanie "), std::string::npos) << row(f, 24);
  // The menu comes back as it was.
  EXPECT_EQ(frames[2], frames[0]);
}

TEST(Help, AShortTextSitsAtTheFootAndScrollsNowhere) {
  testing_support::TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    storage::Runtime rt{storage::DriveMap{}};
    rt.workspace.create("HELP.DBF", kHelp);
    rt.workspace.select(1);
    ASSERT_EQ(rt.workspace.use("HELP.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    ASSERT_TRUE(rt.workspace.current()->append());
    rt.workspace.current()->put("BASE", Value::character("T1"));
    rt.workspace.current()->put("OPIS", Value::character("Pierwsza\r\nDruga"));
    rt.workspace.closeAll();
    HeadlessConsole hc("{Down}{Esc}");
    console::HELP(hc.console, rt, "T1");
    console::HELP(hc.console, rt, "BRAK");  // silent
    const auto frames = hc.frames();
    // Both frames come from the first HELP call; the missing topic adds none.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(row(frames[0], 21).find("SUFLER"), std::string::npos);
    EXPECT_EQ(row(frames[0], 22).substr(0, 3 + 8), "║Pierwsza");
    EXPECT_EQ(row(frames[0], 23).substr(0, 3 + 5), "║Druga");
    EXPECT_EQ(frames[1], frames[0]);
  }
  std::filesystem::current_path(previous);
}

// Without HELP.DBF the call shows a message and waits for a key, which the script's Enter
// supplies.
TEST(Help, AMissingHelpTableIsReported) {
  testing_support::TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  storage::Runtime rt{storage::DriveMap{}};
  HeadlessConsole hc("{Enter}");
  console::HELP(hc.console, rt, "PROG");
  // Restored before the asserts, so a failing ASSERT returns with the process back outside the
  // temporary directory.
  std::filesystem::current_path(previous);
  ASSERT_FALSE(hc.frames().empty());
  EXPECT_NE(hc.frames()[0].find("Brak zbioru help.dbf"), std::string::npos);
}

// PASEK without a step starts or ends the bar on row 24; with a step it advances the bar against
// the public _TOTAL.
TEST(ProgressBar, PaintsTheShareDone) {
  storage::Runtime rt{storage::DriveMap{}};
  HeadlessConsole hc("{Enter}");
  console::Console& c = hc.console;
  auto bottom = [&] { return c.screen().rowText(24); };
  const std::string dark80 = times("▓", 80), light80 = times("░", 80);

  rt.variables.setPublic("_TOTAL", Value::number(0));
  console::PASEK(c, rt);
  // Starting paints an empty bar of 80 light cells.
  EXPECT_EQ(bottom(), light80);
  console::PASEK(c, rt, 10);  // no total: the whole bar at the first step
  EXPECT_EQ(bottom(), dark80);
  console::PASEK(c, rt);
  // Ending clears row 24.
  EXPECT_EQ(bottom(), "");

  rt.variables.setPublic("_TOTAL", Value::number(160));
  console::PASEK(c, rt);
  // As the expected rows show, with step 10 the bar is repainted only on every tenth call.
  for (int i = 0; i < 39; ++i) console::PASEK(c, rt, 10);
  // Painted on the 30th step: 80 * 30 / 160 cells.
  EXPECT_EQ(bottom(), dark80.substr(0, 15 * 3) + light80.substr(0, 65 * 3));
  console::PASEK(c, rt, 10);
  // Call 40 paints 80 * 40 / 160 = 20 dark cells.
  EXPECT_EQ(bottom(), dark80.substr(0, 20 * 3) + light80.substr(0, 60 * 3));
  console::PASEK(c, rt);
  // Ending also resets _TOTAL to 0.
  EXPECT_EQ(rt.variables.find("_TOTAL")->num(), 0);
}

}  // namespace
