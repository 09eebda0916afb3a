/*
 * Exports the current work area's records into a new dBase table named by the operator, with the
 * columns a report view would print. The column list comes from the EDIT table's rows for the
 * given set, filtered and ordered by the view's rules. exportFields turns that list into a table
 * structure, reusing source fields by name and making N, D or C fields for computed columns.
 * DO_DBF then compiles each computed column once and, record by record, copies matching source
 * fields, evaluates the computed values and appends a row. The selected area moves between EDIT,
 * the source and the export, and guard objects restore it on every exit.
 */
#include "report/export_table.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "console/backend.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "console/table_open.h"
#include "console/text_convert.h"
#include "report/code_page.h"
#include "report/report_state.h"
#include "report/station.h"
#include "storage/codepage.h"
#include "storage/confined_name.h"
#include "storage/expr/evaluator.h"
#include "storage/expr/number_format.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace report {

using namespace storage::literals;
using storage::Value;

namespace {

// Column expressions are upper-cased with this before they are compared with field names.
std::string upperAscii(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// The letters of a header usable in a field name. Polish letters become
// their plain letters and "-" is left out: dBase field names hold only
// letters, digits and "_", and this table must open everywhere.
std::string headerLetters(const ReportColumn& col) {
  // Headers of a Mazovia installation are re-coded first; code page 852
  // headers would be garbled by it (its "Ć" is the Mazovia "Ą").
  std::string joined = storage::cp852::upper(storage::trimmed(col.header1) + storage::trimmed(col.header2));
  if (nativeEncoding() == "MAZ") joined = console::MAZ_LAT(joined);
  // LAT to STD turns each Polish letter into its plain letter, and the filter below keeps only A-Z
  // and 0-9. So headers "NETTO" and "-1" give "NETTO1".
  const std::string plain = LetterRecoder("LAT", "STD").apply(joined);
  std::string out;
  for (char ch : plain)
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) out += ch;
  return out;
}

bool numericPicture(const std::string& picture) {
  // A picture is numeric only when it has an "@" and every character is one of "@ZE 9.,". So "@Z
  // 999.99" is numeric, while "999.99" (no "@") and "@!" are not.
  if (picture.find('@') == std::string::npos) return false;
  return std::all_of(picture.begin(), picture.end(),
                     [](char ch) { return std::string_view("@ZE 9.,").find(ch) != std::string_view::npos; });
}

// The previous export name (without its "_"), offered again.
std::string& lastName(storage::Runtime& rt) {
  // Keyed by runtime, so each runtime keeps its own last name for the life of the process; the
  // first lookup makes an empty entry.
  static std::map<const storage::Runtime*, std::string> names;
  return names[&rt];
}

// Asks for the export name; nullopt on Esc. Returns the DOS-style path.
std::optional<std::string> askName(console::Console& c, storage::Runtime& rt) {
  const std::string station = stationNative(rt).value_or("./");
  const console::SavedRect saved = c.screen().save(24, 0, 24, console::Screen::kCols - 1);
  // Restores the saved bottom row on every way out of the loop: Esc, an empty name or a return.
  struct Restore {
    console::Console& c;
    const console::SavedRect& r;
    ~Restore() { c.screen().restore(r); }
  } restore{c, saved};
  // The station number shown in the prompt. It is the text variable (default "01"), replaced by
  // the formatted number when NUMER_STAN holds a number.
  std::string number = varText(rt, "NUMER_STAN", "01");
  if (const Value* v = rt.variables.find("NUMER_STAN"); v && v->isNumeric())
    number = storage::expr::trimmedNumber(v->numeric());
  for (;;) {
    c.screen().fill(24, 0, 24, console::Screen::kCols - 1, ' ', c.standard());
    c.screen().write(24, 22, "(plik powstaje w katalogu #" + number + ", do nazwy dodawany jest '_')", c.standard());
    c.screen().write(24, 0, "Nazwa pliku :", c.standard());
    std::string name = lastName(rt);
    // Padded or cut to the seven places of the field's picture.
    name.resize(7, ' ');
    std::vector<console::Field> fields;
    fields.emplace_back("NAZWA", 24, 14, console::valueAccess(name), "XXXXXXX");
    // The field is refused while empty, or when "_" + name + ".dbf" would not stay inside the
    // station directory.
    fields.back().postBlock = [&station](console::Field& f) {
      const Value b = f.bufferValue();
      const std::string typed = b.isCharacter() ? storage::trimmed(b.text()) : std::string();
      return !typed.empty() && storage::confineName(station, "_" + typed + ".dbf").ok();
    };
    console::READMODAL(c, fields);
    if (c.lastKey() == console::key::Esc) return std::nullopt;
    name = storage::trimmed(name);
    if (name.empty()) return std::nullopt;
    const auto path = stationPath(rt, "_" + name + ".dbf");
    if (path && storage::platform::fileExists(*path)) {
      c.tone(440, 1);
      // Declining the overwrite asks for a name again. Accepting goes on, and the table is later
      // erased and re-created.
      if (!console::QTN_2W(c, "Plik o takiej nazwie już istnieje !"_cp, "Nadpisać nowe dane ?"_cp)) continue;
    }
    // Stored only once the name is accepted, so a declined name is not the one offered next time.
    lastName(rt) = name;
    return stationFile(rt, "_" + name + ".dbf");
  }
}

double numberOf(storage::WorkArea& a, std::string_view field) {
  // A field position of zero means there is no such field. A missing field or a non-numeric value
  // gives 0, which the caller takes as "leave the row out".
  const int pos = a.fieldPos(field);
  if (pos == 0) return 0;
  const Value v = a.get(pos);
  return v.isNumeric() ? v.num() : 0;
}

std::string textOf(storage::WorkArea& a, const char* field) {
  const int pos = a.fieldPos(field);
  if (pos == 0) return {};
  const Value v = a.get(pos);
  return v.isCharacter() ? v.text() : std::string();
}

// Any result that is not logical counts as false.
bool holds(storage::Runtime& rt, const std::string& condition) {
  const Value v = storage::expr::evaluate(rt, condition);
  return v.isLogical() && v.logicalValue();
}

// The export's columns, by the view's rules.
std::vector<ReportColumn> exportColumns(console::Console& c, storage::Runtime& rt, const std::string& set,
                                        const ViewSpec& view) {
  std::vector<ReportColumn> columns;
  // Area 0 is selected before EDIT is opened under its own alias. Close shuts that alias on every
  // exit, including the throw below.
  rt.workspace.select(0);
  if (!console::USE_(c, rt, editTable(rt), "R", "EDIT")) return columns;
  struct Close {
    storage::Runtime& rt;
    ~Close() {
      if (rt.workspace.select("EDIT")) rt.workspace.close();
    }
  } close{rt};
  storage::WorkArea& edit = *rt.workspace.current();
  // VL and VR take their columns from APOLAVR. Element 0 names the EDIT field that marks chosen
  // rows, and the remaining elements list the column expressions in print order.
  const bool layout = view.field == "VL" || view.field == "VR";
  std::vector<std::string> apolavr;
  if (const Value* v = rt.variables.find("APOLAVR"); v && v->isArray())
    for (const Value& e : *v->arrayValue())
      apolavr.push_back(e.isCharacter() ? storage::trimmed(e.text()) : std::string());

  bool found = false;
  int running = 0;
  // Only rows whose BAZA matches the set count. V0 numbers every such row in table order. The
  // layouts place a marked row that meets the condition at its index in APOLAVR: with
  // {"WYB","NAZWA","CENA"}, POLE "CENA" gets position 2. Any other view reads the position from
  // the EDIT field it names, and 0 leaves the row out.
  for (edit.goTop(); !edit.eof(); edit.skip(1)) {
    if (storage::trimmed(textOf(edit, "BAZA")) != set) continue;
    found = true;
    const std::string pole = storage::trimmed(textOf(edit, "POLE"));
    int position = 0;
    if (view.field == "V0") {
      position = ++running;
    } else if (layout) {
      const auto it = std::find(apolavr.begin() + (apolavr.empty() ? 0 : 1), apolavr.end(), pole);
      if (apolavr.empty() || it == apolavr.end()) continue;
      const int pos = edit.fieldPos(upperAscii(apolavr[0]));
      if (pos == 0) continue;
      const Value mark = edit.get(pos);
      // A mark counts when it is a non-zero number or non-blank text; anything else skips the row.
      if (mark.isNumeric() ? mark.num() == 0 : !mark.isCharacter() || storage::trimmed(mark.text()).empty()) continue;
      if (!holds(rt, view.condition)) continue;
      position = static_cast<int>(it - apolavr.begin());
    } else {
      position = static_cast<int>(numberOf(edit, view.field));
      if (position == 0 || !holds(rt, view.condition)) continue;
    }
    columns.push_back(makeColumn(rt, position, textOf(edit, "POLE"), textOf(edit, "FORMAT"), textOf(edit, "NAG1")));
  }
  // A set with no rows in EDIT shows the message and then ends the program through ProgramExit{1}.
  if (!found) {
    console::QKE(c, "Błąd wewnętrzny - brak BAZY w kartotece EDIT"_cp);
    throw console::ProgramExit{1};
  }
  // VL adds an ordinal column at position 0, so it sorts first. It also inserts "LPORZ()" at index
  // 1 of APOLAVR, where the next export finds it and adds no second one.
  if (view.field == "VL" && std::find(apolavr.begin(), apolavr.end(), "LPORZ()") == apolavr.end()) {
    ReportColumn lp = makeColumn(rt, 0, "LPORZ()", "9999", "Lp.");
    lp.width = 4;
    columns.push_back(lp);
    if (Value* v = rt.variables.find("APOLAVR"); v && v->isArray()) {
      auto& arr = *v->arrayValue();
      arr.insert(arr.begin() + std::min<std::size_t>(1, arr.size()), Value::character("LPORZ()"));
    }
  }
  // The sort is stable, so columns sharing a position keep EDIT's order.
  std::stable_sort(columns.begin(), columns.end(),
                   [](const ReportColumn& a, const ReportColumn& b) { return a.position < b.position; });
  return columns;
}

}  // namespace

// Makes one field per column, in column order, with columns numbered from 1. Column 3 with picture
// "@Z 9999.99" and header "WARTOSC NETTO" gives "N3_WARTOSCNETTO", cut to "N3_WARTOSC", as N 15,4.
// A name already used, such as a source field listed twice, is dropped, so the structure can have
// fewer fields than there are columns.
storage::Structure exportFields(const std::vector<ReportColumn>& columns, const storage::Structure& source) {
  storage::Structure out;
  std::set<std::string> names;
  int number = 0;
  for (const ReportColumn& col : columns) {
    ++number;
    const std::string expr = upperAscii(col.expression);
    storage::FieldSpec f;
    const auto src = std::find_if(source.begin(), source.end(), [&](const auto& s) { return s.name == expr; });
    if (src != source.end()) {
      f = *src;
    } else if (expr == "LPORZ()") {
      f = {"LP_", 'N', 5, 0};
    } else {
      const std::string suffix = std::to_string(number) + "_" + headerLetters(col);
      if (numericPicture(col.picture)) {
        f = {"N" + suffix, 'N', 15, 4};
      } else if (col.picture.empty() && col.width >= 8) {
        f = {"D" + suffix, 'D', 8, 0};
      } else {
        f = {"T" + suffix, 'C', std::max(1, col.width), 0};
      }
      // Cut to ten characters, the dBase limit for field names.
      if (f.name.size() > 10) f.name.resize(10);
    }
    if (names.insert(f.name).second) out.push_back(f);
  }
  return out;
}

void DO_DBF(console::Console& c, storage::Runtime& rt, const std::string& set, const std::string& view, const Value&) {
  const int sourceArea = rt.workspace.selected();
  storage::WorkArea* source = rt.workspace.current();
  // Nothing is asked when no area is selected or the table has no records.
  if (!source || source->lastRec() == 0) return;
  const auto target = askName(c, rt);
  if (!target) return;

  console::QPC(c, 1);
  struct Done {
    console::Console& c;
    storage::Runtime& rt;
    int area;
    // Runs on every exit once a name is accepted. It closes the export table, undoes QPC(c, 1),
    // and leaves the source area selected at its first record.
    ~Done() {
      if (rt.workspace.select("DO_DBF")) rt.workspace.close();
      console::QPC(c, 0);
      rt.workspace.select(area);
      if (storage::WorkArea* a = rt.workspace.current()) a->goTop();
    }
  } done{c, rt, sourceArea};

  const ViewSpec spec = splitView(view);
  const std::vector<ReportColumn> columns = exportColumns(c, rt, storage::trimmed(set), spec);
  // exportColumns left other areas selected, so the source is selected again before its structure
  // is read.
  rt.workspace.select(sourceArea);
  const storage::Structure sourceFields = source->table().structure();
  const storage::Structure fields = exportFields(columns, sourceFields);
  if (fields.empty()) return;
  // Any existing file of that name is erased before the new table is created with the computed
  // structure.
  rt.workspace.erase(*target);
  rt.workspace.create(*target, fields);

  // What each computed column writes into.
  struct Computed {
    storage::BlockPtr value;
    std::string field;
    char type;
  };
  std::vector<Computed> computed;
  std::size_t k = 0;
  bool ordinal = false;
  std::set<std::string> used;
  for (const ReportColumn& col : columns) {
    const std::string expr = upperAscii(col.expression);
    const bool isSource =
        std::any_of(sourceFields.begin(), sourceFields.end(), [&](const auto& s) { return s.name == expr; });
    if (expr == "LPORZ()") ordinal = true;
    // Each computed column is matched to the first unused field whose name, after its type letter,
    // continues with the column's number and "_", the numbering exportFields used. Column 1 looks
    // for "1_", so "T11_X" does not match it.
    if (!isSource && expr != "LPORZ()" && k < fields.size()) {
      // The field this column got (columns and fields line up, duplicates
      // of source fields aside).
      for (const auto& f : fields) {
        if (used.count(f.name)) continue;
        const std::string n = std::to_string(&col - columns.data() + 1) + "_";
        if (f.name.size() > n.size() && f.name.compare(1, n.size(), n) == 0) {
          // Compiled once here and evaluated for every source record below.
          computed.push_back({storage::expr::compile(rt, col.expression), f.name, f.type});
          used.insert(f.name);
          break;
        }
      }
    }
    ++k;
  }

  rt.workspace.select(0);
  if (!console::USE_(c, rt, *target, "E", "DO_DBF")) return;
  const int exportArea = rt.workspace.selected();
  storage::WorkArea& out = *rt.workspace.current();
  // Reset before the first record; the LP_ values come from LPORZ for each record.
  reportState(rt).ordinal = 0;
  rt.workspace.select(sourceArea);
  // Values are collected while the source area is selected, so source fields and computed
  // expressions read the current source record.
  for (source->goTop(); !source->eof(); source->skip(1)) {
    std::vector<std::pair<std::string, Value>> values;
    for (const auto& f : fields) {
      const int pos = source->fieldPos(f.name);
      if (pos != 0) values.emplace_back(f.name, source->get(pos));
    }
    for (const Computed& comp : computed) {
      Value v = comp.value->eval(rt);
      // A value of the wrong type is skipped, and that field stays as the append left it. A number
      // for a text field becomes text with three decimals: 12.5 gives "12.500".
      if (comp.type == 'D' && !v.isDate()) continue;
      if (comp.type == 'C' && v.isNumeric())
        v = Value::character(storage::trimmed(storage::expr::str(v.numeric(), 17, 3)));
      if (comp.type == 'N' && !v.isNumeric()) continue;
      if (comp.type == 'C' && !v.isCharacter()) continue;
      values.emplace_back(comp.field, v);
    }
    if (ordinal) values.emplace_back("LP_", Value::number(LPORZ(rt)));
    // The export area is selected only for this record's append and writes.
    storage::Workspace::SelectGuard select(rt.workspace, exportArea);
    out.append();
    for (const auto& [name, value] : values) {
      const int pos = out.fieldPos(name);
      if (pos == 0) continue;
      Value v = value;
      // Text longer than the field is cut to the field's length before it is stored.
      if (v.isCharacter() && static_cast<int>(v.text().size()) > out.field(pos).length)
        v = Value::character(v.text().substr(0, static_cast<std::size_t>(out.field(pos).length)));
      out.put(pos, v);
    }
  }
  // Written out before Done closes the export table.
  out.flushAll();
}

}  // namespace report
