/*
 * Edits the three colour settings by stepping each through a fixed 16-colour palette. Positions
 * are cached per setting in Console::colourPositions. The first ZMIEN fills them from the publics,
 * and the stepping ZMIEN changes one component and redraws its preview. ZMIEN_SAVE rebuilds the
 * strings, saves the files and applies the screen colour. USTAW_KOLOR runs the interactive screen,
 * mapping keys onto these calls, and restores the screen when it leaves.
 */
#include "console/colour_setup.h"

#include <cstdio>

#include "console/clock.h"
#include "console/colour_files.h"
#include "console/operators.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;
using storage::Value;

namespace {

constexpr std::string_view kScreenDefault = "W/N, N/W, N/N";
constexpr std::string_view kTableDefault = "W/N, N/W, N/N,,,,,W+/N";
// Position 12 is "W" and position 1 is "N" in kPalette.
constexpr std::array<int, 4> kDefaultPositions = {12, 1, 1, 12};  // W/N, N/W

// Text and background of a "t/b" part.
std::pair<std::string_view, std::string_view> pairOf(std::string_view part) {
  const std::size_t slash = part.find('/');
  // Without a slash the background is empty; paletteIndex then returns 0, which positionsOf
  // replaces with the default.
  if (slash == std::string_view::npos) return {storage::trimBlanks(part), {}};
  return {storage::trimBlanks(part.substr(0, slash)), storage::trimBlanks(part.substr(slash + 1))};
}

std::array<int, 4>& positions(Console& c, ColourSetting s) { return c.colourPositions[static_cast<std::size_t>(s)]; }

// The attributes a setting's preview draws with.
ColourSet previewColours(Console& c, ColourSetting s) { return ColourSet::parse(settingString(s, positions(c, s))); }

void drawScreenPreview(Console& c) {
  // The preview is built from the cached positions, not the publics, so unsaved steps are visible.
  const ColourSet colours = previewColours(c, ColourSetting::Screen);
  const Attr text = colours.standard(), field = colours.enhanced();
  Screen& s = c.screen();
  s.box(3, 3, 20, 77, kSingleFrame, text, true);
  static const char* const kSample[] = {"Tak wygląda tekst", "na ekranie programu,", "a tak pole, które",
                                        "się właśnie wypełnia:"};
  for (int i = 0; i < 4; ++i) s.write(6 + i, 9, storage::cp852::fromUtf8(kSample[i]), text);
  s.write(12, 8, "Data :", text);
  const storage::Date today = localNow().date;
  char date[16];
  // Drawn as day.month.two-digit year.
  std::snprintf(date, sizeof date, "%02d.%02d.%02d", today.day(), today.month(), today.year() % 100);
  s.write(12, 15, date, field);
}

void drawTablePreview(Console& c, ColourSetting setting) {
  const bool browser = setting == ColourSetting::Browser;
  const int col = browser ? 30 : 55;
  // Frame, fill, then the joints: right, left, bottom.
  const std::string frame = browser ? "╔═╗║╝═╚║ ╣╠╩"_cp : "┌─┐│┘─└│ ┤├┴"_cp;
  const ColourSet colours = previewColours(c, setting);
  const Attr text = colours.standard();
  Screen& s = c.screen();
  // The _cp literal gives one byte per character, so the first 8 bytes are the box and indexes 9
  // to 11 are the joints.
  s.box(4, col, 19, col + 20, frame.substr(0, 8), text, true);
  s.write(7, col + 1, std::string(19, "═"_cp.view()[0]), text);
  // The left joint goes on the left edge (frame[10]) and the right joint on the right edge
  // (frame[9]), closing the header rule on row 7.
  s.put(7, col, static_cast<std::uint8_t>(frame[10]), text);
  s.put(7, col + 20, static_cast<std::uint8_t>(frame[9]), text);
  // The column divider runs down col+8 from row 8 to row 18; its joint sits on the bottom edge at
  // row 19.
  for (int r = 8; r <= 18; ++r) s.put(r, col + 8, static_cast<std::uint8_t>("│"_cp.view()[0]), text);
  s.put(19, col + 8, static_cast<std::uint8_t>(frame[11]), text);
  s.write(6, col + 1, "Liczba", text);
  s.write(6, col + 9, "Tekst", text);
  s.write(8, col + 1, "    100", colours.enhanced());
  s.write(8, col + 9, "TEKST      ", text);
}

void drawPreview(Console& c, ColourSetting s) {
  if (s == ColourSetting::Screen) {
    drawScreenPreview(c);
    // The screen preview is the backdrop of the other two.
    drawTablePreview(c, ColourSetting::Browser);
    drawTablePreview(c, ColourSetting::Pickers);
  } else {
    drawTablePreview(c, s);
  }
}

void ensureSettings(storage::Runtime& rt) {
  // Only missing publics get defaults; an existing value is kept, even one that is not a valid
  // colour string.
  if (!rt.variables.findPublic("_EKRA_BLO"))
    rt.variables.setPublic("_EKRA_BLO", Value::character(std::string(kScreenDefault)));
  if (!rt.variables.findPublic("_EDIT_BLO"))
    rt.variables.setPublic("_EDIT_BLO", Value::character(std::string(kTableDefault)));
  if (!rt.variables.findPublic("_SLOW_BLO"))
    rt.variables.setPublic("_SLOW_BLO", Value::character(std::string(kTableDefault)));
}

constexpr ColourSetting kSettings[] = {ColourSetting::Screen, ColourSetting::Browser, ColourSetting::Pickers};

}  // namespace

int paletteIndex(std::string_view name) {
  // The name is trimmed and upper-cased in code page 852, so " w+ " finds "W+" at position 16.
  const std::string wanted = storage::cp852::upper(storage::trimBlanks(name));
  for (int i = 0; i < kPaletteSize; ++i)
    if (wanted == kPalette[static_cast<std::size_t>(i)]) return i + 1;
  return 0;
}

const char* paletteName(int position) {
  // Positions outside 1..16 are named "W".
  return position >= 1 && position <= kPaletteSize ? kPalette[static_cast<std::size_t>(position - 1)] : "W";
}

int paletteStep(int position, int delta) {
  // The double modulo keeps negative steps in range: position 1 with delta -1 gives 16, and
  // position 16 with delta +1 gives 1.
  const int zeroBased = ((position - 1 + delta) % kPaletteSize + kPaletteSize) % kPaletteSize;
  return zeroBased + 1;
}

std::array<int, 4> positionsOf(std::string_view setting) {
  const std::size_t comma = setting.find(',');
  const auto [t, b] = pairOf(setting.substr(0, comma));
  std::string_view rest = comma == std::string_view::npos ? std::string_view() : setting.substr(comma + 1);
  // Only the first two pairs are read; if there is no second comma, the whole rest is the
  // highlight pair.
  const auto [ht, hb] = pairOf(rest.substr(0, rest.find(',')));
  std::array<int, 4> p = {paletteIndex(t), paletteIndex(b), paletteIndex(ht), paletteIndex(hb)};
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] == 0) p[i] = kDefaultPositions[i];
  return p;
}

std::string settingString(ColourSetting s, const std::array<int, 4>& p) {
  std::string out =
      std::string(paletteName(p[0])) + "/" + paletteName(p[1]) + "," + paletteName(p[2]) + "/" + paletteName(p[3]);
  if (s == ColourSetting::Screen) return out + ", N/N";
  // Example: positions {12,1,1,12} for the browser give "W/N,N/W,N/N,,,,,W+/N"; the slot 7
  // background follows the text background p[1].
  return out + ",N/N,,,,,W+/" + paletteName(p[1]);
}

const char* settingVariable(ColourSetting s) {
  switch (s) {
    case ColourSetting::Screen:
      return "_EKRA_BLO";
    case ColourSetting::Browser:
      return "_EDIT_BLO";
    case ColourSetting::Pickers:
      return "_SLOW_BLO";
  }
  // Covers a value outside the three enumerators.
  return "_EKRA_BLO";
}

// Indexed by the enumerator's value, so Browser gives 'K'.
char settingLetter(ColourSetting s) { return "EKS"[static_cast<int>(s)]; }

void ZMIEN(Console& c, storage::Runtime& rt) {
  ensureSettings(rt);
  // ensureSettings runs first so that each varText call finds a value.
  for (ColourSetting s : kSettings) positions(c, s) = positionsOf(storage::varText(rt, settingVariable(s)));
  c.colourPositionsRead = true;
}

void ZMIEN(Console& c, storage::Runtime& rt, ColourSetting s, int component, int step) {
  // The positions are loaded lazily, so they exist before being stepped.
  if (!c.colourPositionsRead) ZMIEN(c, rt);
  // A component outside 0..3, such as -1, changes nothing and only redraws the preview.
  if (component >= 0 && component < 4) {
    int& p = positions(c, s)[static_cast<std::size_t>(component)];
    p = paletteStep(p, step);
  }
  drawPreview(c, s);
}

void ZMIEN_SAVE(Console& c, storage::Runtime& rt) {
  if (!c.colourPositionsRead) ZMIEN(c, rt);
  for (ColourSetting s : kSettings)
    rt.variables.setPublic(settingVariable(s), Value::character(settingString(s, positions(c, s))));
  // saveColourFiles reads the publics just set. If it raises, the screen colour below is left
  // unchanged.
  saveColourFiles(rt);
  c.screenColour = storage::varText(rt, "_EKRA_BLO");
  c.setColour(c.screenColour);
}

namespace {

void drawTitles(Console& c, ColourSetting active, Attr normal) {
  Screen& s = c.screen();
  const Attr highlight = ColourSet::parse("N/W").standard();
  s.fill(2, 0, 2, Screen::kCols - 1, ' ', normal);
  struct Title {
    ColourSetting setting;
    int col;
    const char* text;
  } titles[] = {{ColourSetting::Screen, 13, "EKRAN"},
                {ColourSetting::Browser, 36, "KARTOTEKA"},
                {ColourSetting::Pickers, 60, "SŁOWNIK (F8)"}};
  for (const Title& t : titles)
    s.write(2, t.col, storage::cp852::fromUtf8(t.text), t.setting == active ? highlight : normal);
}

void drawLegend(Console& c, Attr normal) {
  Screen& s = c.screen();
  const Attr keyAttr = ColourSet::parse("N/W").standard();
  struct Item {
    int row, col;
    const char* text;
    bool isKey;
  } items[] = {
      {22, 2, "\x18", true},
      {22, 4, "\x19", true},
      {22, 6, "Tekst", false},
      {22, 15, "\x1a", true},
      {22, 17, "\x1b", true},
      {22, 19, "Tło", false},
      {22, 37, "Home", true},
      {22, 42, "End", true},
      {22, 47, "Tekst wyróżniony", false},
      {22, 67, "Z", true},
      {22, 69, "Zapis", false},
      {24, 2, "Tab", true},
      {24, 6, "Tabela", false},
      {24, 15, "M", true},
      {24, 17, "I", true},
      {24, 19, "Mono (Inwersja)", false},
      {24, 37, "PgUp", true},
      {24, 42, "PgDn", true},
      {24, 47, "Tło wyróżnione", false},
      {24, 65, "Esc", true},
      {24, 69, "Rezygnacja", false},
  };
  for (const Item& i : items) s.write(i.row, i.col, storage::cp852::fromUtf8(i.text), i.isKey ? keyAttr : normal);
}

}  // namespace

void USTAW_KOLOR(Console& c, storage::Runtime& rt) {
  Screen& s = c.screen();
  // Colour is set on the way out by what was chosen; cursor comes back.
  const int shape = c.cursorShape(), row = s.row(), col = s.col();
  const SavedRect saved = s.save(0, 0, Screen::kRows - 1, Screen::kCols - 1);
  const std::string colourBefore = c.colourText();
  if (!c.colourPositionsRead) ZMIEN(c, rt);
  const Attr normal = c.standard();
  s.clear(normal);
  const std::string title = "█▓▓▒▒░░  USTAWIENIE KOLORÓW  ░░▒▒▓▓█"_cp;
  s.write(0, (Screen::kCols - static_cast<int>(title.size())) / 2, title, normal);
  ColourSetting active = ColourSetting::Screen;
  drawTitles(c, active, normal);
  drawLegend(c, normal);
  drawPreview(c, ColourSetting::Screen);
  c.setCursorShape(kCursorHidden);

  bool save = false;
  for (;;) {
    const int k = c.waitKey();
    if (k == key::Esc) break;
    if (k == 'Z' || k == 'z') {
      save = true;
      break;
    }
    int component = -1, step = 0;
    switch (k) {
      case key::Tab:
        // Tab cycles Screen, Browser, Pickers, then Screen again. Only the titles are redrawn, so
        // the preview shown is still the last one drawn until another key redraws it.
        active = kSettings[(static_cast<int>(active) + 1) % 3];
        drawTitles(c, active, normal);
        continue;
      case key::Up:
        // Up, Left, Home and PgUp move one palette step forward; their partners move one step
        // back.
        component = kColourText, step = 1;
        break;
      case key::Down:
        component = kColourText, step = -1;
        break;
      case key::Left:
        component = kColourBackground, step = 1;
        break;
      case key::Right:
        component = kColourBackground, step = -1;
        break;
      case key::Home:
        component = kColourHighlightText, step = 1;
        break;
      case key::End:
        component = kColourHighlightText, step = -1;
        break;
      case key::PgUp:
        component = kColourHighlightBackground, step = 1;
        break;
      case key::PgDn:
        component = kColourHighlightBackground, step = -1;
        break;
      case 'M':
      case 'm':
        positions(c, active) = {12, 1, 1, 12};
        break;  // W/N, N/W
      case 'I':
      case 'i':
        positions(c, active) = {1, 12, 12, 1};
        break;  // N/W, W/N
      // Every other key is ignored without redrawing.
      default:
        continue;
    }
    ZMIEN(c, rt, active, component, step);
  }
  // The screen and cursor come back first, then either the chosen colours are saved and applied,
  // or the colour in force before is set again.
  s.restore(saved);
  c.setCursorShape(shape);
  s.setCursor(row, col);
  if (save) {
    ZMIEN_SAVE(c, rt);
  } else {
    c.setColour(colourBefore);
  }
}

}  // namespace console
