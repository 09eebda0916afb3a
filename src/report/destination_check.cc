#include "report/destination_check.h"

#include "console/boxes.h"
#include "console/choice_menu.h"
#include "report/code_page.h"
#include "report/station.h"
#include "storage/codepage.h"
#include "storage/confined_name.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace report {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The native encoding as the destination check finds it: the Mazovia "ę"
// (145) upper-casing to the Mazovia "Ę" (144) would mean Mazovia.
std::string checkEncoding() { return storage::cp852::toUpper(145) == 144 ? "MAZ" : "LAT"; }

// A destination typed as a file name: a plain name inside the station
// directory, nothing else.
bool plainName(storage::Runtime& rt, const std::string& name) {
  const auto dir = stationNative(rt);
  return dir && storage::confineName(*dir, name).ok();
}

void pageDescriptionSettings(PrintVariant& v, bool keepStd) {
  v.append = false;
  v.language = "ESC/P";
  v.codes.clear();
  v.convertFrom = checkEncoding();
  v.convertTo = keepStd && v.convertTo == "STD" ? "STD" : "WIN";
  v.feedLines = 0;
}

}  // namespace

bool PLIK(console::Console& c, storage::Runtime& rt, PrintVariant& v) {
  const std::string name = storage::cp852::upper(storage::trimmed(v.port));
  v.port = name;
  if (name.empty()) return false;
  if (name == "STOP" || startsWith(name, "NAG")) return false;
  // ".." names a parent directory wherever it stands, even where the
  // extension added later would make a plain name of it.
  if (name.find("..") != std::string::npos) return false;
  if (name == "LPT1" || name == "LPT2" || name == "LPT3") return true;
  if (startsWith(name, "\\\\")) return true;
  if (startsWith(name, "WIN") || startsWith(name, "PDF")) {
    if (!plainName(rt, name)) return false;
    c.tone(880, 1);
    pageDescriptionSettings(v, startsWith(name, "WIN"));
    return true;
  }
  if (startsWith(name, "_")) {
    if (!plainName(rt, name + ".txt")) return false;
    c.tone(880, 0.5);
    c.tone(880, 1);
    v.append = false;
    v.language = "ESC/P";
    v.codes.clear();
    v.convertFrom = checkEncoding();
    v.convertTo = "WIN";
    return true;
  }
  if (!plainName(rt, name + ".prn")) return false;
  const auto path = stationPath(rt, name + ".prn");
  if (!path || !storage::platform::fileExists(*path)) {
    v.append = true;
    return true;
  }
  c.tone(440, 5);
  const console::SavedRect saved = c.screen().save(24, 0, 24, console::Screen::kCols - 1);
  c.screen().fill(24, 0, 24, console::Screen::kCols - 1, ' ', c.standard());
  const int choice = console::HORIZMENU(
      c, 24, 0, "", {"DOPISANIE DO " + name + ".PRN ", "SKASOWANIE " + name + ".PRN ", "ZMIANA NAZWY"});
  c.screen().restore(saved);
  if (choice == 1) {
    v.append = true;
    return true;
  }
  if (choice == 2) {
    v.append = false;
    return true;
  }
  return false;
}

}  // namespace report
