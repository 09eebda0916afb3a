// The saved colour settings: "velmar" in the program directory and "ekran"
// in the station directory (_SC), written together and read back at
// start-up so that a saved choice lasts.
//
// File format (ours; plain text, every line ended by LF, CR LF accepted):
//   line 1   "POBRANIE-ZMIENNE 1"      signature and format version
//   line 2.. NAME=VALUE                 one saved variable per line
// NAME is the upper-case variable name; VALUE is its character value as
// stored (code page 852 bytes, no LF or CR inside). Only the colour
// settings _EKRA_BLO, _EDIT_BLO and _SLOW_BLO are written, and only those
// are taken back, and only when every pair of the value is a colour pair;
// a file with another first line is ignored.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

inline constexpr std::string_view kSavedVariablesSignature = "POBRANIE-ZMIENNE 1";
inline constexpr std::string_view kProgramColourFile = "velmar";
inline constexpr std::string_view kStationColourFile = "ekran";

// The text of a saved-variables file holding these variables.
std::string savedVariablesText(const std::map<std::string, std::string>& variables);
// The colour settings a file's text holds (names as above); nullopt when
// the text is not a saved-variables file.
std::optional<std::map<std::string, std::string>> parseSavedColours(std::string_view text);
// Whether a value is a colour string (empty pairs allowed).
bool isColourString(std::string_view value);

// Writes the three colour publics to both files (the station file only
// when _SC names a directory that exists). Raises storage::Error on a
// write failure.
void saveColourFiles(storage::Runtime& rt);

// Start-up: takes the saved colours back into the publics, from the
// station's file when it exists, otherwise from the program directory's;
// the screen colour follows _EKRA_BLO. True when a file was read.
bool loadSavedColours(Console& c, storage::Runtime& rt);

}  // namespace console
