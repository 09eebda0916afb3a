// Colour setup: the three colour settings of the program (the screen
// _EKRA_BLO, the table browser _EDIT_BLO, the dictionary pickers
// _SLOW_BLO), changed one palette step at a time with a preview, switched
// to a monochrome scheme, and saved (see colour_files.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

enum class ColourSetting : int { Screen = 0, Browser = 1, Pickers = 2 };

// The palette in its stepping order; positions are 1-based.
inline constexpr int kPaletteSize = 16;
inline constexpr std::array<const char*, kPaletteSize> kPalette = {"N",  "B",  "R",   "RB", "N+", "G",   "GR",  "B+",
                                                                   "BG", "R+", "RB+", "W",  "G+", "BG+", "GR+", "W+"};

// Components of a setting, as indexes into its four positions.
enum ColourComponent : int {
  kColourText = 0,
  kColourBackground = 1,
  kColourHighlightText = 2,
  kColourHighlightBackground = 3
};

// Position of a colour name (trimmed, any case); 0 when it is not one.
int paletteIndex(std::string_view name);
const char* paletteName(int position);
// One step up or down the palette, wrapping past either end.
int paletteStep(int position, int delta);

// The four positions a setting string starts from. A name missing from the
// palette takes the position of the default scheme (W/N, N/W).
std::array<int, 4> positionsOf(std::string_view setting);
// The setting string built from four positions.
std::string settingString(ColourSetting s, const std::array<int, 4>& p);

// Public variable name and the setting's letter ("E", "K", "S").
const char* settingVariable(ColourSetting s);
char settingLetter(ColourSetting s);

// ZMIEN(): reloads the positions of all three settings from their strings
// (declaring the strings with their defaults when missing).
void ZMIEN(Console& c, storage::Runtime& rt);
// ZMIEN(letter, component, step): moves one component of a setting by a
// palette step and redraws that setting's preview; component -1 only
// redraws it.
void ZMIEN(Console& c, storage::Runtime& rt, ColourSetting s, int component, int step);
// ZMIEN(1, 2): builds the three strings from the positions, stores them in
// their publics, saves both files and makes _EKRA_BLO the colour in force.
void ZMIEN_SAVE(Console& c, storage::Runtime& rt);

// The colour setup screen; leaves on Z (saved) or Esc (nothing saved, the
// colour in force before comes back). The screen is restored afterwards.
void USTAW_KOLOR(Console& c, storage::Runtime& rt);

}  // namespace console
