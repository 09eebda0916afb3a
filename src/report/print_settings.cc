/*
 * Reads and writes print variants kept as rows of the station's PARADRUK table, keyed by WARIANT.
 * readPrintVariant creates a missing table and rejects one with a field of the wrong type. It
 * upgrades a table lacking the newer fields or the wide PORT by rebuilding it through a STRU
 * table, and appends a default row for an unknown variant before converting the row with fromRow.
 * savePrintVariant finds or appends the row and writes the fields through toRow. Both open the
 * table under alias PARADRUK, and guards close it and reselect the caller's area.
 */
#include "report/print_settings.h"

#include <algorithm>
#include <cmath>

#include "console/boxes.h"
#include "console/table_open.h"
#include "report/code_page.h"
#include "report/station.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace report {

using namespace storage::literals;
using storage::Value;

namespace {

constexpr int kPortWidth = 31;  // 30 characters and the append mark

// Text of a character field. It is empty when the field is absent or not character, so comparisons
// with "T" then give false.
std::string field(storage::WorkArea& a, const char* name) {
  const int pos = a.fieldPos(name);
  if (pos == 0) return {};
  const Value v = a.get(pos);
  return v.isCharacter() ? v.text() : std::string();
}

// A numeric field rounded to the nearest int, e.g. 3.6 gives 4; fallback when the field is absent
// or not numeric.
int numberField(storage::WorkArea& a, const char* name, int fallback) {
  const int pos = a.fieldPos(name);
  if (pos == 0) return fallback;
  const Value v = a.get(pos);
  return v.isNumeric() ? static_cast<int>(std::lround(v.num())) : fallback;
}

// A number stored into an installation's numeric field of any width: what
// does not fit is cut to the largest value that does.
void putNumber(storage::WorkArea& a, const char* name, double value) {
  const int pos = a.fieldPos(name);
  if (pos == 0) return;
  const auto& f = a.field(pos);
  // Example: width 5 with no decimals gives 5 digits and a largest value of 99999; width 5 with 1
  // decimal leaves 3 integer digits, so 999. Negative values become 0.
  const int digits = std::max(1, f.length - (f.decimals > 0 ? f.decimals + 1 : 0));
  const double largest = std::pow(10.0, digits) - 1;
  a.put(pos, Value::number(std::clamp(value, 0.0, largest)));
}

void putText(storage::WorkArea& a, const char* name, const std::string& value) {
  const int pos = a.fieldPos(name);
  if (pos == 0) return;
  // Cut to the field width, e.g. "LATWIN" stored into a 3-character field keeps "LAT".
  a.put(pos, Value::character(value.substr(0, static_cast<std::size_t>(a.field(pos).length))));
}

struct Expected {
  const char* name;
  char type;
};
// Fields missing from the table pass the type check; fromRow then uses its fallbacks for them.
constexpr Expected kTypes[] = {{"WARIANT", 'N'},    {"GESTOSC", 'N'},   {"LEWY_MARG", 'N'},  {"PRAWY_MARG", 'N'},
                               {"GORNY_MARG", 'N'}, {"DLUGOSC", 'N'},   {"WYSUW_KON", 'N'},  {"RESET", 'C'},
                               {"KARTKI", 'C'},     {"RAMKI", 'N'},     {"KODY", 'C'},       {"PORT", 'C'},
                               {"TRYB", 'C'},       {"KONWERSJA", 'C'}, {"ORIENTACJA", 'C'}, {"FONT_PS", 'C'}};

// The first field the code relies on that has another type; empty when
// every one present is right.
std::string wrongField(const storage::Structure& s) {
  // Types are checked before presence, so a PORT of the wrong type is reported before a missing
  // WARIANT.
  for (const Expected& e : kTypes) {
    for (const auto& f : s)
      if (f.name == e.name && f.type != e.type) return f.name;
  }
  for (const char* required : {"WARIANT", "PORT"}) {
    if (std::none_of(s.begin(), s.end(), [&](const auto& f) { return f.name == required; })) return required;
  }
  return {};
}

bool hasField(const storage::Structure& s, const char* name) {
  return std::any_of(s.begin(), s.end(), [&](const auto& f) { return f.name == name; });
}

// 0 when PORT is absent; readPrintVariant calls wrongField first, and that rejects this case
// before the width is used.
int portWidth(const storage::Structure& s) {
  for (const auto& f : s)
    if (f.name == "PORT") return f.length;
  return 0;
}

// Copies the whole file through memory; false at the first failing step (open, size, read, create,
// truncate, write or sync).
bool copyFile(const std::string& from, const std::string& to) {
  using storage::platform::File;
  File in, out;
  if (File::open(from, File::Access::ReadOnly, &in) != 0) return false;
  const std::int64_t size = in.size();
  if (size < 0) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // A short read counts as a failure.
  if (size > 0 && in.readAt(0, bytes.data(), bytes.size()) != size) return false;
  if (File::create(to, &out) != 0 || out.truncate(0) != 0) return false;
  return out.writeAt(0, bytes.data(), bytes.size()) == 0 && out.sync() == 0;
}

// Rebuilds an old table with the missing fields and a 31-character PORT.
// REQUIRES: PARADRUK open exclusively in the selected area.
bool upgrade(console::Console& c, storage::Runtime& rt) {
  // The structure is taken before the table is closed. widened records whether PORT grows, so that
  // the old values are re-padded below.
  storage::Structure s = rt.workspace.current()->table().structure();
  const bool widened = portWidth(s) < kPortWidth;
  for (auto& f : s)
    if (f.name == "PORT" && f.length < kPortWidth) f.length = kPortWidth;
  if (!hasField(s, "KONWERSJA")) s.push_back({"KONWERSJA", 'C', 6, 0});
  if (!hasField(s, "ORIENTACJA")) s.push_back({"ORIENTACJA", 'C', 1, 0});
  if (!hasField(s, "FONT_PS")) s.push_back({"FONT_PS", 'C', 30, 0});

  const std::string table = stationFile(rt, "PARADRUK"), stru = stationFile(rt, "STRU");
  rt.workspace.close();
  // The new structure is created as table STRU and filled from the old PARADRUK with appendFrom.
  // Its file is then copied over PARADRUK's file, so the table keeps its name, and STRU is erased.
  rt.workspace.create(stru, s);
  rt.workspace.select(0);
  if (rt.workspace.use(stru, storage::OpenOptions{true, false}) != storage::OpenStatus::Ok) return false;
  rt.workspace.appendFrom(table);
  rt.workspace.close();
  const auto from = rt.workspace.resolveTable(stru), to = rt.workspace.resolveTable(table);
  if (!from || !to || !copyFile(*from, *to)) return false;
  rt.workspace.erase(stru + ".DBF");

  if (!console::USE_(c, rt, table, "E", "PARADRUK")) return false;
  storage::WorkArea& a = *rt.workspace.current();
  // Each row whose trimmed PORT begins with WIN gets a conversion ending in WIN. It starts from
  // LAT when that is the native encoding and from MAZ otherwise.
  const std::string winConversion = nativeEncoding() == "LAT" ? "LATWIN" : "MAZWIN";
  for (a.goTop(); !a.eof(); a.skip(1)) {
    std::string port = field(a, "PORT");
    if (storage::trimmed(port).rfind("WIN", 0) == 0) putText(a, "KONWERSJA", winConversion);
    // A widened PORT keeps its first 8 characters: the old field had no
    // room for the append mark, whatever stood beyond is dropped.
    if (widened) putText(a, "PORT", port.substr(0, 8) + std::string(23, ' '));
  }
  a.flush();
  // The index is rebuilt on WARIANT because the table file has just been replaced by the copy.
  rt.workspace.createIndex(stationFile(rt, "PARADRUK"), "WARIANT");
  rt.workspace.close();
  return true;
}

// The defaults match those of a new row: density 4 and page length 50. PRAWY_MARG is read as the
// underline switch. PORT's first 30 characters are the destination and position 31 the append
// mark. Example: "LPT1" padded to 30 plus "T" gives port LPT1 with append true.
PrintVariant fromRow(storage::WorkArea& a) {
  PrintVariant v;
  v.number = numberField(a, "WARIANT", 0);
  v.density = numberField(a, "GESTOSC", 4);
  v.leftMargin = numberField(a, "LEWY_MARG", 0);
  v.underline = numberField(a, "PRAWY_MARG", 0) != 0;
  v.topMargin = numberField(a, "GORNY_MARG", 0);
  v.pageLength = numberField(a, "DLUGOSC", 50);
  v.feedLines = numberField(a, "WYSUW_KON", 0);
  v.reset = field(a, "RESET") == "T";
  v.continuous = field(a, "KARTKI") == "T";
  v.frame = numberField(a, "RAMKI", 0);
  v.codes = storage::trimmed(field(a, "KODY"));
  const std::string port = field(a, "PORT");
  v.port = storage::trimmed(port.substr(0, 30));
  v.append = port.size() >= 31 && port[30] == 'T';
  v.language = storage::trimmed(field(a, "TRYB"));
  if (v.language.empty()) v.language = "ESC/P";
  // Six blanks are appended so both halves exist even for a short or absent field: "MAZWIN" gives
  // MAZ and WIN, and an empty field gives two empty strings.
  const std::string conversion = field(a, "KONWERSJA") + std::string(6, ' ');
  v.convertFrom = storage::trimmed(conversion.substr(0, 3));
  v.convertTo = storage::trimmed(conversion.substr(3, 3));
  const std::string orientation = field(a, "ORIENTACJA");
  v.orientation = orientation.empty() ? ' ' : orientation[0];
  v.font = storage::trimmed(field(a, "FONT_PS"));
  return v;
}

// WARIANT is not written here; the row already belongs to the variant, and savePrintVariant sets
// the number when it appends a row.
void toRow(storage::WorkArea& a, const PrintVariant& v) {
  putNumber(a, "GESTOSC", v.density);
  putNumber(a, "LEWY_MARG", v.leftMargin);
  putNumber(a, "PRAWY_MARG", v.underline ? 1 : 0);
  putNumber(a, "GORNY_MARG", v.topMargin);
  putNumber(a, "DLUGOSC", v.pageLength);
  putNumber(a, "WYSUW_KON", v.feedLines);
  putText(a, "RESET", v.reset ? "T" : "N");
  putText(a, "KARTKI", v.continuous ? "T" : "N");
  putNumber(a, "RAMKI", v.frame);
  putText(a, "KODY", v.codes);
  std::string port = v.port.substr(0, 30);
  port.resize(30, ' ');
  putText(a, "PORT", port);
  putText(a, "TRYB", v.language);
  // The source part is padded to three so the target always starts at position 4, e.g. "" and
  // "ISO" give "   ISO".
  std::string conversion = v.convertFrom.substr(0, 3);
  conversion.resize(3, ' ');
  putText(a, "KONWERSJA", conversion + v.convertTo.substr(0, 3));
  putText(a, "ORIENTACJA", std::string(1, v.orientation));
  putText(a, "FONT_PS", v.font);
}

// Closes the table on every way out.
struct CloseOnExit {
  storage::Runtime& rt;
  ~CloseOnExit() {
    // Only an area aliased PARADRUK is closed, so a failed open leaves nothing to close.
    if (rt.workspace.select("PARADRUK")) rt.workspace.close();
  }
};

// Opens PARADRUK from the station directory in a free area with the given mode. The index is
// reused when its file exists and built on WARIANT otherwise, so seeks by variant number have an
// index to use.
bool openSettings(console::Console& c, storage::Runtime& rt, std::string_view mode) {
  rt.workspace.select(0);
  if (!console::USE_(c, rt, stationFile(rt, "PARADRUK"), mode, "PARADRUK")) return false;
  const auto index = rt.workspace.resolve(stationFile(rt, "PARADRUK.NTX"));
  if (index && storage::platform::fileExists(*index)) {
    rt.workspace.openIndex(stationFile(rt, "PARADRUK"));
  } else {
    rt.workspace.createIndex(stationFile(rt, "PARADRUK"), "WARIANT");
  }
  return true;
}

}  // namespace

// These widths bound what putNumber stores in a new table: WARIANT up to 999, GESTOSC and RAMKI up
// to 9, DLUGOSC up to 99999.
storage::Structure printSettingsStructure() {
  return {{"WARIANT", 'N', 3, 0},    {"GESTOSC", 'N', 1, 0},   {"LEWY_MARG", 'N', 3, 0},  {"PRAWY_MARG", 'N', 1, 0},
          {"GORNY_MARG", 'N', 2, 0}, {"DLUGOSC", 'N', 5, 0},   {"WYSUW_KON", 'N', 2, 0},  {"RESET", 'C', 1, 0},
          {"KARTKI", 'C', 1, 0},     {"RAMKI", 'N', 1, 0},     {"KODY", 'C', 30, 0},      {"PORT", 'C', 31, 0},
          {"TRYB", 'C', 5, 0},       {"KONWERSJA", 'C', 6, 0}, {"ORIENTACJA", 'C', 1, 0}, {"FONT_PS", 'C', 30, 0}};
}

std::optional<PrintVariant> readPrintVariant(console::Console& c, storage::Runtime& rt, int number) {
  // Kept within 0..999, the range that WARIANT's three digits can hold.
  number = std::clamp(number, 0, 999);
  // Whatever happens, the caller's area is selected again.
  storage::Workspace::SelectGuard reselect(rt.workspace, rt.workspace.selected());
  // It is declared after reselect, so it is destroyed first: PARADRUK is closed before the
  // caller's area is selected again.
  CloseOnExit closer{rt};

  const std::string table = stationFile(rt, "PARADRUK");
  const auto native = rt.workspace.resolveTable(table);
  // nullopt when the table name cannot be resolved to a native path.
  if (!native) return std::nullopt;
  if (!storage::platform::fileExists(*native)) {
    rt.workspace.create(table, printSettingsStructure());
    // Any old index file is erased, so openSettings builds a fresh one for the new empty table.
    rt.workspace.erase(table + ".NTX");
  }
  if (!openSettings(c, rt, "S")) return std::nullopt;
  const storage::Structure s = rt.workspace.current()->table().structure();
  // A wrong type stops here, before any upgrade; closer closes the table that was opened shared.
  if (std::string bad = wrongField(s); !bad.empty()) {
    console::QKE(c, "Zbiór PARADRUK ma złą strukturę: pole "_cp + bad + " !",
                 "Ustawienia wydruku nie zostały zmienione."_cp);
    return std::nullopt;
  }
  // Upgrading needs the table opened exclusively ("E"), so the shared open is closed and the table
  // reopened. Afterwards it is opened shared again with its rebuilt index.
  if (!hasField(s, "KONWERSJA") || !hasField(s, "ORIENTACJA") || !hasField(s, "FONT_PS") || portWidth(s) < kPortWidth) {
    rt.workspace.close();
    rt.workspace.select(0);
    if (!console::USE_(c, rt, table, "E", "PARADRUK")) return std::nullopt;
    if (!upgrade(c, rt)) return std::nullopt;
    if (!openSettings(c, rt, "S")) return std::nullopt;
  }
  storage::WorkArea& a = *rt.workspace.current();
  // An exact seek with no soft seek. An unknown variant gets a new row holding its number, density
  // 4, page length 50, and KARTKI and RESET set to "T".
  if (!a.seek(Value::number(number), false)) {
    console::APPE_BLOK(c, rt);
    putNumber(a, "WARIANT", number);
    putNumber(a, "GESTOSC", 4);
    putNumber(a, "DLUGOSC", 50);
    putText(a, "KARTKI", "T");
    putText(a, "RESET", "T");
    a.commit();
    a.unlock();
  }
  // fromRow reads the current row, either the one found or the one just appended.
  return fromRow(a);
}

// Expects the table to exist already in its current form, as readPrintVariant leaves it; nothing
// here creates or upgrades it.
bool savePrintVariant(console::Console& c, storage::Runtime& rt, const PrintVariant& v) {
  // Whatever happens, the caller's area is selected again.
  storage::Workspace::SelectGuard reselect(rt.workspace, rt.workspace.selected());
  CloseOnExit closer{rt};
  if (!openSettings(c, rt, "S")) return false;
  storage::WorkArea& a = *rt.workspace.current();
  // An unknown number is appended with only WARIANT set before toRow fills the rest; a found row
  // is locked for rewriting instead.
  if (!a.seek(Value::number(v.number), false)) {
    console::APPE_BLOK(c, rt);
    putNumber(a, "WARIANT", v.number);
  } else {
    console::RBLOK(c, rt);
  }
  toRow(a, v);
  a.commit();
  a.unlock();
  return true;
}

}  // namespace report
