// Colour setup: the palette steps, the setting strings, the screen with its
// previews, and the saved files read back.
#include "console/colour_setup.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

#include "console/colour_files.h"
#include "operator_fixture.h"
#include "storage/codepage.h"

using storage::Value;
using testing_support::HeadlessConsole;
using testing_support::OperatorInstallation;

namespace {

std::string text(storage::Runtime& rt, const char* name) {
  const Value* v = rt.variables.findPublic(name);
  return v && v->isCharacter() ? v->text() : "<none>";
}

TEST(Palette, StepsWrapAtBothEnds) {
  struct Case {
    const char* from;
    int delta;
    const char* to;
  } cases[] = {{"W", 1, "G+"}, {"N", -1, "W+"}, {"W+", 1, "N"}, {"N", 1, "B"}, {"GR+", -1, "BG+"}, {" w ", 1, "G+"}};
  for (const Case& t : cases) {
    const int p = console::paletteIndex(t.from);
    // Index 0 means an unknown name, as "Y" below gives, so each case must name a real colour
    // before it is stepped.
    ASSERT_NE(p, 0) << t.from;
    EXPECT_STREQ(console::paletteName(console::paletteStep(p, t.delta)), t.to) << t.from << " " << t.delta;
  }
  // Any name outside the palette, such as "Y", maps to index 0.
  EXPECT_EQ(console::paletteIndex("Y"), 0);
}

TEST(SettingStrings, ReadAndBuilt) {
  struct Case {
    console::ColourSetting setting;
    const char* from;
    const char* built;
  } cases[] = {
      {console::ColourSetting::Screen, "W/N, N/W, N/N", "W/N,N/W, N/N"},
      {console::ColourSetting::Browser, "W/N, N/W, N/N,,,,,W+/N", "W/N,N/W,N/N,,,,,W+/N"},
      {console::ColourSetting::Pickers, "GR+/B,W+/R", "GR+/B,W+/R,N/N,,,,,W+/B"},
      {console::ColourSetting::Screen, "Y/X", "W/N,N/W, N/N"},  // unknown names: the default scheme
  };
  // The strings are parsed into positions and rebuilt: the Screen setting comes back with three
  // slots in the form "W/N,N/W, N/N", the Browser and Pickers settings with eight, and slots the
  // Pickers text lacks are filled with N/N and W+/B.
  for (const Case& t : cases)
    EXPECT_EQ(console::settingString(t.setting, console::positionsOf(t.from)), t.built) << t.from;
}

// One run of the colour-setup screen: the key script, the three public colour strings expected
// afterwards, and whether the two saved files should exist.
struct KeysCase {
  const char* name;
  const char* script;
  const char* screen;   // _EKRA_BLO afterwards
  const char* browser;  // _EDIT_BLO afterwards
  const char* pickers;  // _SLOW_BLO afterwards
  bool saved;
};

// Failures name the case, not its bytes.
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

// Every case starts from the same three strings set in the test below. Z saves and Esc leaves, Up
// on W gives G+, and Tab moves Screen, Browser, Pickers and back to Screen, as three Tabs show. In
// the Esc case the strings keep their original spacing, so nothing was rebuilt or written.
const KeysCase kKeys[] = {
    {"UpFromWhiteGivesBrightGreen", "{Up}Z", "G+/N,N/W, N/N", "W/N,N/W,N/N,,,,,W+/N", "W/N,N/W,N/N,,,,,W+/N", true},
    {"DownFromBlackWrapsToBrightWhite",
     "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Left}{Down}z", "W+/B,N/W, N/N",
     "W/N,N/W,N/N,,,,,W+/N", "W/N,N/W,N/N,,,,,W+/N", true},
    {"MonoThenSaveOnTheBrowser", "{Tab}{Up}{PgUp}MZ", "W/N,N/W, N/N", "W/N,N/W,N/N,,,,,W+/N", "W/N,N/W,N/N,,,,,W+/N",
     true},
    {"InverseOnThePickers", "{Tab}{Tab}IZ", "W/N,N/W, N/N", "W/N,N/W,N/N,,,,,W+/N", "N/W,W/N,N/N,,,,,W+/W", true},
    {"EveryComponent", "{Tab}{Up}{Left}{Home}{PgDn}Z", "W/N,N/W, N/N", "G+/B,B/RB+,N/N,,,,,W+/B",
     "W/N,N/W,N/N,,,,,W+/N", true},
    {"TabComesBackToTheScreen", "{Tab}{Tab}{Tab}{Right}Z", "W/W+,N/W, N/N", "W/N,N/W,N/N,,,,,W+/N",
     "W/N,N/W,N/N,,,,,W+/N", true},
    {"EscSavesNothing", "{Up}{Up}{Esc}", "W/N, N/W, N/N", "W/N, N/W, N/N,,,,,W+/N", "W/N, N/W, N/N,,,,,W+/N", false},
};

// No setup of its own: each run takes one KeysCase as its parameter.
class ColourKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ColourKeys, ChangeSaveAndApply) {
  const KeysCase& t = GetParam();
  OperatorInstallation inst(t.script);
  inst.rt.variables.setPublic("_EKRA_BLO", Value::character("W/N, N/W, N/N"));
  inst.rt.variables.setPublic("_EDIT_BLO", Value::character("W/N, N/W, N/N,,,,,W+/N"));
  inst.rt.variables.setPublic("_SLOW_BLO", Value::character("W/N, N/W, N/N,,,,,W+/N"));
  // A colour unlike any in the scheme, so the test can tell whether the saved screen scheme was
  // applied to the console.
  inst.h.console.setColour("GR/B");
  console::USTAW_KOLOR(inst.h.console, inst.rt);
  EXPECT_EQ(text(inst.rt, "_EKRA_BLO"), t.screen);
  EXPECT_EQ(text(inst.rt, "_EDIT_BLO"), t.browser);
  EXPECT_EQ(text(inst.rt, "_SLOW_BLO"), t.pickers);
  // Saving writes both "velmar" and "ekran"; Esc writes neither.
  EXPECT_EQ(std::filesystem::exists(inst.h.dir.file("velmar")), t.saved);
  EXPECT_EQ(std::filesystem::exists(inst.h.dir.file("ekran")), t.saved);
  if (t.saved) {
    EXPECT_EQ(inst.h.console.colourText(), t.screen);
    EXPECT_EQ(inst.h.console.screenColour, t.screen);
    const std::string file = testing_support::readFile(inst.h.dir.file("velmar"));
    EXPECT_EQ(file, testing_support::readFile(inst.h.dir.file("ekran")));
    // The saved text is a "POBRANIE-ZMIENNE 1" header, then the three settings one per line,
    // sorted by name and ending in "\n".
    EXPECT_EQ(file, std::string("POBRANIE-ZMIENNE 1\n_EDIT_BLO=") + t.browser + "\n_EKRA_BLO=" + t.screen +
                        "\n_SLOW_BLO=" + t.pickers + "\n");
  } else {
    // Without a save the console keeps the colour it had before the screen opened.
    EXPECT_EQ(inst.h.console.colourText(), "GR/B");
  }
}

// Each instance is named by its case name instead of its index.
INSTANTIATE_TEST_SUITE_P(Colours, ColourKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourScreen, LayoutTitlesLegendAndPreviews) {
  // At least three frames come out: one before any key and one after each of the two keys before
  // Esc.
  OperatorInstallation inst("{Up}{Tab}{Esc}");
  console::USTAW_KOLOR(inst.h.console, inst.rt);
  const auto frames = inst.h.frames();
  ASSERT_GE(frames.size(), 3u);
  const std::string& first = frames[0];
  EXPECT_EQ(HeadlessConsole::row(first, 0), std::string(22, ' ') + "█▓▓▒▒░░  USTAWIENIE KOLORÓW  ░░▒▒▓▓█");
  EXPECT_EQ(HeadlessConsole::row(first, 2), std::string(13, ' ') + "EKRAN" + std::string(18, ' ') + "KARTOTEKA" +
                                                std::string(15, ' ') + "SŁOWNIK (F8)");
  EXPECT_EQ(HeadlessConsole::row(first, 22),
            "  ↑ ↓ Tekst    → ← Tło" + std::string(15, ' ') + "Home End  Tekst wyróżniony    Z Zapis");
  EXPECT_EQ(HeadlessConsole::row(first, 24),
            "  Tab Tabela   M I Mono (Inwersja)" + std::string(3, ' ') + "PgUp PgDn Tło wyróżnione    Esc Rezygnacja");
  std::string line;
  for (int i = 0; i < 73; ++i) line += "─";
  // The frame top runs from column 3 with 73 single lines between its corners.
  EXPECT_EQ(HeadlessConsole::row(first, 3), "   ┌" + line + "┐");
  // Browser preview at column 30, pickers at 55.
  const std::string row4 = HeadlessConsole::row(first, 4);
  // The browser preview is drawn with double lines and the pickers preview with single lines, both
  // on the same row.
  EXPECT_NE(row4.find("╔═══════════════════╗"), std::string::npos) << row4;
  EXPECT_NE(row4.find("┌───────────────────┐"), std::string::npos) << row4;
  const std::string row6 = HeadlessConsole::row(first, 6);
  EXPECT_NE(row6.find("║Liczba  Tekst      ║"), std::string::npos) << row6;
  EXPECT_NE(row6.find("│Liczba  Tekst      │"), std::string::npos) << row6;
  EXPECT_NE(HeadlessConsole::row(first, 7).find("╠═══════════════════╣"), std::string::npos);
  EXPECT_NE(HeadlessConsole::row(first, 8).find("║    100│TEKST      ║"), std::string::npos);
  EXPECT_NE(HeadlessConsole::row(first, 19).find("╚═══════╩═══════════╝"), std::string::npos);
  EXPECT_NE(HeadlessConsole::row(first, 12).find("│    Data :"), std::string::npos);
}

TEST(ColourScreen, ThePreviewTakesTheChangedColour) {
  // F2 is bound as a probe: each press stores four cells. The first press comes after Up on the
  // screen table, the second after Tab and Left on the browser table, so eight cells are stored.
  OperatorInstallation inst("{Up}{F2}{Tab}{Left}{F2}{Esc}");
  std::vector<console::Cell> seen;
  inst.h.console.bindKey(console::key::F(2), [&](console::Console& c) {
    seen.push_back(c.screen().at(6, 9));   // screen sample text
    seen.push_back(c.screen().at(5, 31));  // inside the browser preview
    seen.push_back(c.screen().at(2, 13));  // "EKRAN" title
    seen.push_back(c.screen().at(2, 36));  // "KARTOTEKA" title
  });
  console::USTAW_KOLOR(inst.h.console, inst.rt);
  ASSERT_EQ(seen.size(), 8u);
  // Black on white, the colour the title of the table being edited is expected to carry: EKRAN
  // while the screen table is edited, KARTOTEKA once Tab has moved to the browser.
  const console::Attr nw = console::makeAttr(0, 7);
  EXPECT_EQ(seen[0].attr, console::makeAttr(10, 0));  // G+ on N
  // The browser preview keeps W on N until its own table is changed by Left.
  EXPECT_EQ(seen[1].attr, console::makeAttr(7, 0));
  EXPECT_EQ(seen[2].attr, nw);
  EXPECT_NE(seen[3].attr, nw);
  EXPECT_EQ(seen[4].attr, console::makeAttr(10, 0));  // the screen keeps its change
  EXPECT_EQ(seen[5].attr, console::makeAttr(7, 1));   // W on B
  EXPECT_NE(seen[6].attr, nw);
  EXPECT_EQ(seen[7].attr, nw);
  // Esc: the unsaved choice stays in the positions for the next time.
  EXPECT_EQ(console::settingString(console::ColourSetting::Screen, inst.h.console.colourPositions[0]), "G+/N,N/W, N/N");
}

TEST(SavedColours, ReadBackAtStartUpStationFileFirst) {
  OperatorInstallation inst("");
  // The station directory named by _SC, with its trailing slash, is where "ekran" is looked for.
  std::filesystem::create_directory(inst.h.dir.file("st"));
  inst.rt.variables.setPublic("_SC", Value::character(inst.h.dir.file("st") + "/"));
  // With only "velmar" present its values are taken and applied to the console's screen colour.
  testing_support::writeFile(inst.h.dir.file("velmar"), "POBRANIE-ZMIENNE 1\n_EKRA_BLO=GR+/B,N/W, N/N\n");
  EXPECT_TRUE(console::loadSavedColours(inst.h.console, inst.rt));
  EXPECT_EQ(text(inst.rt, "_EKRA_BLO"), "GR+/B,N/W, N/N");
  EXPECT_EQ(inst.h.console.screenColour, "GR+/B,N/W, N/N");
  // Once a station "ekran" exists it wins over "velmar"; CRLF line ends are accepted.
  testing_support::writeFile(inst.h.dir.file("st/ekran"),
                             "POBRANIE-ZMIENNE 1\r\n_EDIT_BLO=W/B,N/W,N/N,,,,,W+/B\r\n_EKRA_BLO=R/N,N/W, N/N\r\n");
  EXPECT_TRUE(console::loadSavedColours(inst.h.console, inst.rt));
  EXPECT_EQ(text(inst.rt, "_EKRA_BLO"), "R/N,N/W, N/N");
  EXPECT_EQ(text(inst.rt, "_EDIT_BLO"), "W/B,N/W,N/N,,,,,W+/B");
}

TEST(SavedColours, OnlyColourSettingsWithColourValuesAreTaken) {
  struct Case {
    const char* text;
    bool file;
    const char* screen;  // _EKRA_BLO taken, or nullptr
  } cases[] = {
      {"POBRANIE-ZMIENNE 1\n_EKRA_BLO=W/B\n", true, "W/B"},
      {"POBRANIE-ZMIENNE 2\n_EKRA_BLO=W/B\n", false, nullptr},
      {"", false, nullptr},
      {"POBRANIE-ZMIENNE 1\n_EKRA_BLO=W/B; rm -rf\n", true, nullptr},
      {"POBRANIE-ZMIENNE 1\n_HASLO=W/B\n_EKRA_BLO\n", true, nullptr},
      {"POBRANIE-ZMIENNE 1\n_ekra_blo=W/B\n", true, nullptr},
      {"POBRANIE-ZMIENNE 1\n_EKRA_BLO=W/N,,,,,W+/N", true, "W/N,,,,,W+/N"},
  };
  for (const Case& t : cases) {
    const auto parsed = console::parseSavedColours(t.text);
    EXPECT_EQ(parsed.has_value(), t.file) << t.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->size(), t.screen ? 1u : 0u) << t.text;
    if (t.screen) {
      EXPECT_EQ(parsed->at("_EKRA_BLO"), t.screen);
    }
  }
}

TEST(SavedColours, TheFunctionTableForms) {
  OperatorInstallation inst("");
  console::registerToolkitFunctions(inst.h.console, inst.rt);
  // The pickers string is deliberately short and oddly spaced, so the end value shows it was
  // rebuilt into the full eight-slot form.
  inst.rt.variables.setPublic("_SLOW_BLO", Value::character("N/N, N/W"));
  const storage::FunctionEntry* zmien = inst.rt.functions.find("ZMIEN");
  ASSERT_NE(zmien, nullptr);
  zmien->function(inst.rt, {});
  std::vector<Value> args = {Value::character("S"), Value::number(1), Value::number(-1)};
  // Table "S" with 1 and -1: the expected end value starts with W+, the colour one step back from
  // N in the palette test.
  zmien->function(inst.rt, args);
  args = {Value::number(1), Value::number(2)};
  zmien->function(inst.rt, args);
  EXPECT_EQ(text(inst.rt, "_SLOW_BLO"), "W+/N,N/W,N/N,,,,,W+/N");
  // A save happens during these calls, since "velmar" exists afterwards.
  EXPECT_TRUE(std::filesystem::exists(inst.h.dir.file("velmar")));
  args = {Value::character("Q"), Value::number(1), Value::number(1)};
  // An unknown table letter raises storage::Error.
  EXPECT_THROW(zmien->function(inst.rt, args), storage::Error);
}

}  // namespace
