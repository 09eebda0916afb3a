/*
 * Saves and reloads the three colour publics as a signed NAME=VALUE text file. saveColourFiles
 * writes the program file, then the station file when the station directory exists.
 * loadSavedColours reads the station file first and falls back to the program file. It keeps only
 * colour variables whose values are valid colour strings and marks the console's cached colour
 * positions for reloading.
 */
#include "console/colour_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/colour.h"
#include "console/operators.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace console {

namespace {

// Only these names are written, and only these are accepted when a file is read back.
constexpr const char* kColourVariables[] = {"_EKRA_BLO", "_EDIT_BLO", "_SLOW_BLO"};

bool isColourVariable(std::string_view name) {
  for (const char* v : kColourVariables)
    if (name == v) return true;
  return false;
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file gives empty text, which parseSavedColours rejects because there is no
  // signature line.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeWhole(const std::string& path, const std::string& text) {
  // A crash mid-write leaves the old file, never half of a new one.
  const std::string temporary = path + ".tmp";
  bool ok = false;
  if (std::FILE* f = std::fopen(temporary.c_str(), "wb")) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The result of fclose is checked as well, because buffered data can fail to write at close.
    ok = std::fclose(f) == 0 && ok;
  }
  int os = 0;
  if (ok) {
    // Replacing the old file, which std::rename does not do on Windows.
    os = storage::platform::renameFile(temporary, path);
    ok = os == 0;
  } else {
    // errno here comes from whichever of fopen, fwrite or fclose failed.
    os = errno;
  }
  if (!ok) {
    // The temporary file is removed before raising, so a failed save leaves no .tmp behind.
    std::remove(temporary.c_str());
    storage::ErrorDescription d;
    d.genCode = storage::GenCode::Write;
    d.osCode = os;
    d.description = "Write error";
    d.fileName = path;
    d.operation = "save colours";
    throw storage::Error(d);
  }
}

// Native path of the station's colour file; empty when the station
// directory does not exist.
std::string stationFile(storage::Runtime& rt) {
  const std::string sc = storage::varText(rt, "_SC");
  if (sc.empty()) return {};
  const auto dir = rt.workspace.resolve(sc);
  if (!dir || !storage::platform::directoryExists(*dir)) return {};
  // The path is _SC followed directly by the file name, with no separator added here.
  const auto path = rt.workspace.resolve(sc + std::string(kStationColourFile));
  return path ? *path : std::string();
}

std::string programFile(storage::Runtime& rt) {
  const auto path = rt.workspace.resolve(kProgramColourFile);
  // If the name cannot be resolved, the bare file name is used.
  return path ? *path : std::string(kProgramColourFile);
}

}  // namespace

std::string savedVariablesText(const std::map<std::string, std::string>& variables) {
  std::string out(kSavedVariablesSignature);
  out += '\n';
  // The map iterates in name order, so the lines are always written sorted.
  for (const auto& [name, value] : variables) out += name + "=" + value + "\n";
  return out;
}

bool isColourString(std::string_view value) {
  if (value.size() > 128) return false;
  std::size_t start = 0;
  // Using start <= size means an empty pair after a trailing comma is also examined. The loop ends
  // once start passes the end. Empty pairs are accepted.
  while (start <= value.size()) {
    std::size_t end = value.find(',', start);
    if (end == std::string_view::npos) end = value.size();
    std::string_view pair = value.substr(start, end - start);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    while (!pair.empty() && pair.back() == ' ') pair.remove_suffix(1);
    Attr unused;
    if (!pair.empty() && !ColourSet::parsePair(pair, &unused)) return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::map<std::string, std::string>> parseSavedColours(std::string_view text) {
  std::map<std::string, std::string> out;
  bool first = true;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A final line without LF is still read.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      // The first line, with any CR removed, must equal the signature exactly. Empty text never
      // reaches this point and yields nullopt at the end.
      if (line != kSavedVariablesSignature) return std::nullopt;
      first = false;
      continue;
    }
    const std::size_t eq = line.find('=');
    // Lines without '=' are skipped; the name is everything before the first '='.
    if (eq == std::string_view::npos) continue;
    const std::string name(line.substr(0, eq));
    const std::string_view value = line.substr(eq + 1);
    // If a name appears twice, the later valid line wins.
    if (isColourVariable(name) && isColourString(value)) out[name] = std::string(value);
  }
  if (first) return std::nullopt;
  return out;
}

void saveColourFiles(storage::Runtime& rt) {
  std::map<std::string, std::string> variables;
  for (const char* name : kColourVariables) variables[name] = storage::varText(rt, name);
  const std::string text = savedVariablesText(variables);
  // The program file is written first; a write error there raises before the station file is
  // touched.
  writeWhole(programFile(rt), text);
  if (const std::string station = stationFile(rt); !station.empty()) writeWhole(station, text);
}

bool loadSavedColours(Console& c, storage::Runtime& rt) {
  // A file that is missing or has the wrong signature is skipped and the next one is tried. A
  // signed file with no colour lines still counts as read.
  for (const std::string& path : {stationFile(rt), programFile(rt)}) {
    if (path.empty()) continue;
    if (!storage::platform::fileExists(path)) continue;
    const auto colours = parseSavedColours(readWhole(path));
    if (!colours) continue;
    for (const auto& [name, value] : *colours) rt.variables.setPublic(name, storage::Value::character(value));
    if (auto it = colours->find("_EKRA_BLO"); it != colours->end()) c.screenColour = it->second;
    // Clearing this makes the colour setup reread its positions from the updated publics the next
    // time it runs.
    c.colourPositionsRead = false;
    return true;
  }
  return false;
}

}  // namespace console
