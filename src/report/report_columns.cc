/*
 * Reads the columns of one report set from the column definition table and turns them into
 * ReportColumn values with widths and print start columns. readReportColumns opens that table
 * under the alias EDIT and gathers the set's rows in one of three ways: by a numeric view field,
 * by table order for V0, or, for VR and VL, by the operator's APOLAVR layout. For VR and VL,
 * layoutRows writes the rows to a temporary table EDIT_R, indexes it on BAZA and reads them back
 * through the view condition. makeColumn evaluates "&" texts and measures each width; a stable
 * sort by position and layoutColumns then give each column its start. A scope guard closes EDIT
 * and reselects the caller's area on every return.
 */
#include "report/report_columns.h"

#include <algorithm>

#include "console/table_open.h"
#include "report/station.h"
#include "storage/expr/evaluator.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace report {

using storage::Value;

namespace {

std::string upper(std::string s) {
  // The unsigned char cast keeps bytes above 127 out of toupper's negative-argument range; only
  // the single-byte case mapping of the current locale applies.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A text EDIT keeps, or the value of the expression after a leading "&".
std::string evaluatedText(storage::Runtime& rt, const std::string& text) {
  // Text without a leading "&" comes back unchanged, the empty text included; an expression whose
  // result is not character, a number for instance, gives empty text.
  if (text.empty() || text[0] != '&') return text;
  const Value v = storage::expr::evaluate(rt, text.substr(1));
  return v.isCharacter() ? v.text() : std::string();
}

std::string textField(storage::WorkArea& a, const char* name) {
  const int pos = a.fieldPos(name);
  // Position 0 means the area has no such field, so missing and non-character fields both read as
  // empty text.
  if (pos == 0) return {};
  const Value v = a.get(pos);
  return v.isCharacter() ? v.text() : std::string();
}

double numberField(storage::WorkArea& a, std::string_view name) {
  const int pos = a.fieldPos(name);
  // A missing field or a non-numeric value reads as 0, which callers treat as "column not placed".
  if (pos == 0) return 0;
  const Value v = a.get(pos);
  return v.isNumeric() ? v.num() : 0;
}

bool conditionHolds(storage::Runtime& rt, const std::string& condition) {
  // An empty condition accepts every row; any result other than a logical true rejects it.
  if (condition.empty()) return true;
  const Value v = storage::expr::evaluate(rt, condition);
  return v.isLogical() && v.logicalValue();
}

// One column definition as read from EDIT or EDIT_R; position comes from the view and 0 means the
// row is dropped when columns are built.
struct EditRow {
  std::string baza, pole, format, nag1;
  double position = 0;
};

// Opens a table read-only and shared into a free area; false when missing.
bool openShared(console::Console& c, storage::Runtime& rt, const std::string& file, const char* alias) {
  const auto native = rt.workspace.resolveTable(file);
  if (!native || !storage::platform::fileExists(*native)) return false;
  // Area 0 is selected before USE_ so the table opens in a free area and leaves the caller's open
  // tables in place.
  rt.workspace.select(0);
  return console::USE_(c, rt, file, "R", alias);
}

void closeAlias(storage::Runtime& rt, const char* alias) {
  if (rt.workspace.select(alias)) rt.workspace.close();
}

}  // namespace

std::string editTable(storage::Runtime& rt) {
  // The prefix is the browser's (it registers EDITPATH); a program without
  // the browser has none.
  if (!rt.functions.find("EDITPATH")) return "EDIT";
  const Value prefix = storage::expr::evaluate(rt, "EDITPATH()");
  // Each fallback gives the bare name: no EDITPATH function, a non-character or empty prefix, or
  // no EDIT.DBF under the prefix. A prefix P with PEDIT.DBF present gives PEDIT.
  if (!prefix.isCharacter() || prefix.text().empty()) return "EDIT";
  const auto native = rt.workspace.resolveTable(prefix.text() + "EDIT.DBF");
  if (!native || !storage::platform::fileExists(*native)) return "EDIT";
  return prefix.text() + "EDIT";
}

namespace {

// The operator's layout: APOLAVR = {view, expression, expression, ...}.
std::vector<std::string> operatorLayout(storage::Runtime& rt) {
  std::vector<std::string> out;
  const Value* v = rt.variables.find("APOLAVR");
  // A missing or non-array APOLAVR gives no layout; non-character elements become empty texts so
  // every index k still matches its APOLAVR element.
  if (!v || !v->isArray()) return out;
  for (const Value& e : *v->arrayValue()) out.push_back(e.isCharacter() ? storage::trimmed(e.text()) : std::string());
  return out;
}

// The rows of the operator's layout, written to EDIT_R and read back in
// the order of its index on BAZA.
std::vector<EditRow> layoutRows(console::Console& c, storage::Runtime& rt, const std::string& set,
                                const std::string& view, const std::string& condition) {
  std::vector<EditRow> rows;
  const std::vector<std::string> layout = operatorLayout(rt);
  // Under VL a numbering column LPORZ() takes position 1, and every layout column moves one place
  // right.
  if (view == "VL") rows.push_back({set, "LPORZ()", "9999", "Lp.", 1});
  storage::WorkArea& edit = *rt.workspace.byAlias("EDIT");
  // Element 0 names the field of EDIT that marks which rows belong to the layout, so it is
  // upper-cased to match field names.
  const std::string layoutView = layout.empty() ? std::string() : upper(layout[0]);
  // For each expression k, the first row of the set whose POLE matches and whose mark is a
  // non-zero number or non-blank text is taken. Its position is k+1, or k+2 under VL. With APOLAVR
  // {"V2","A","B"}, A gets 2 and B gets 3 under VR; under VL, A gets 3 and B gets 4 after LPORZ()
  // at 1. An expression with no marked row gives no column.
  for (std::size_t k = 1; k < layout.size(); ++k) {
    rt.workspace.select("EDIT");
    for (edit.goTop(); !edit.eof(); edit.skip(1)) {
      if (storage::trimmed(textField(edit, "BAZA")) != set) continue;
      if (storage::trimmed(textField(edit, "POLE")) != layout[k]) continue;
      // An empty view name, or one that is not a field of EDIT, matches no row, so the layout then
      // gives at most the VL numbering column.
      const int pos = layoutView.empty() ? 0 : edit.fieldPos(layoutView);
      if (pos == 0) continue;
      const Value mark = edit.get(pos);
      // Marks of any other type, logical ones included, count as empty.
      const bool empty = mark.isNumeric()     ? mark.num() == 0
                         : mark.isCharacter() ? storage::trimmed(mark.text()).empty()
                                              : true;
      if (empty) continue;
      const double index = static_cast<double>(k + 1);
      rows.push_back({set, storage::trimmed(textField(edit, "POLE")), textField(edit, "FORMAT"),
                      textField(edit, "NAG1"), view == "VL" ? index + 1 : index});
      break;
    }
  }

  // EDIT_R takes the structure of the template EDIT_WZ (of EDIT when an
  // installation has no template).
  const std::string temp = stationFile(rt, "EDIT_R");
  storage::Structure structure;
  // The template's structure is used when EDIT_WZ can be opened; otherwise EDIT's own structure is
  // used.
  if (openShared(c, rt, "EDIT_WZ", "EDIT_WZ")) {
    structure = rt.workspace.current()->table().structure();
    closeAlias(rt, "EDIT_WZ");
  } else {
    structure = edit.table().structure();
  }
  rt.workspace.create(temp, structure);
  rt.workspace.select(0);
  // When EDIT_R cannot be opened, the rows go back as collected, without the view condition
  // applied.
  if (!console::USE_(c, rt, temp, "E!", "EDIT_R")) return rows;
  storage::WorkArea& r = *rt.workspace.current();
  for (const EditRow& row : rows) {
    r.append();
    r.put("BAZA", Value::character(row.baza));
    // The position goes into the view's field only when EDIT_R has one; otherwise it reads back as
    // 0 and readReportColumns drops the row.
    if (r.fieldPos(view) != 0) r.put(view, Value::number(row.position));
    r.put("POLE", Value::character(row.pole));
    r.put("FORMAT", Value::character(row.format));
    r.put("NAG1", Value::character(row.nag1));
  }
  // The appended records are flushed before the index is built on the file.
  r.flush();
  rt.workspace.createIndex(temp, "BAZA");
  std::vector<EditRow> back;
  for (r.goTop(); !r.eof(); r.skip(1)) {
    // The condition is evaluated while EDIT_R is the selected area, so field names in it refer to
    // the current EDIT_R record.
    if (!conditionHolds(rt, condition)) continue;
    back.push_back({storage::trimmed(textField(r, "BAZA")), textField(r, "POLE"), textField(r, "FORMAT"),
                    textField(r, "NAG1"), numberField(r, view)});
  }
  // The table is closed before its .DBF and .NTX files are erased.
  closeAlias(rt, "EDIT_R");
  rt.workspace.erase(temp + ".DBF");
  rt.workspace.erase(temp + ".NTX");
  return back;
}

}  // namespace

int pictureWidth(std::string_view picture, int dateLength) {
  // The width is the length after the last blank: "@Z 999.99" gives 6. A picture with no blank
  // counts whole, and an empty one takes dateLength (10 with century, else 8).
  const std::size_t blank = picture.rfind(' ');
  const int n = static_cast<int>(blank == std::string_view::npos ? picture.size() : picture.size() - blank - 1);
  return n == 0 ? dateLength : n;
}

int headerWidth(std::string_view header) {
  // "Net;amount" gives 6; an empty header gives 0. Lengths are counted in bytes.
  int longest = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = header.find(';', start);
    const std::size_t end = semi == std::string_view::npos ? header.size() : semi;
    longest = std::max(longest, static_cast<int>(end - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return longest;
}

int layoutColumns(std::vector<ReportColumn>& columns) {
  // Each column takes its width plus 2. Widths 5 and 8 start at 1 and 8, and the result is 17; no
  // columns gives 0.
  int next = 1;
  for (ReportColumn& col : columns) {
    col.start = next;
    next += col.width + 2;
  }
  return next - 1;
}

ViewSpec splitView(std::string_view view) {
  const std::size_t bar = view.find('|');
  ViewSpec v;
  v.field = upper(storage::trimmed(view.substr(0, bar)));
  // "V2|X>0" gives field V2 and condition X>0. "v1" and "V1|" both give V1 with ".t.".
  v.condition = bar == std::string_view::npos ? ".t." : storage::trimmed(view.substr(bar + 1));
  if (v.condition.empty()) v.condition = ".t.";
  return v;
}

ReportColumn makeColumn(storage::Runtime& rt, int position, std::string_view pole, std::string_view format,
                        std::string_view nag1) {
  ReportColumn col;
  col.position = position;
  col.expression = storage::trimmed(pole);
  col.picture = evaluatedText(rt, std::string(storage::trimRightBlanks(format)));
  const std::string header = evaluatedText(rt, std::string(storage::trimRightBlanks(nag1)));
  // header1 is the text before the first ";" and header2 the text between the first and second.
  // With "A;BB;CCCC" the heads are A and BB, but the width still counts CCCC as 4, since
  // headerWidth measures the whole text.
  const std::size_t semi = header.find(';');
  col.header1 = header.substr(0, semi);
  if (semi != std::string::npos) {
    const std::size_t second = header.find(';', semi + 1);
    col.header2 = header.substr(semi + 1, second == std::string::npos ? std::string::npos : second - semi - 1);
  }
  // The date length is used only when the picture measures 0.
  const int dateLength = rt.settings.dates.century ? 10 : 8;
  col.width = std::max(pictureWidth(col.picture, dateLength), headerWidth(header));
  return col;
}

std::optional<std::vector<ReportColumn>> readReportColumns(console::Console& c, storage::Runtime& rt,
                                                           const std::string& set, const ViewSpec& view) {
  const int previous = rt.workspace.selected();
  // The guard's destructor closes EDIT and reselects the caller's area on every return, nullopt
  // included.
  struct Restore {
    storage::Runtime& rt;
    int area;
    ~Restore() {
      closeAlias(rt, "EDIT");
      rt.workspace.select(area);
    }
  } restore{rt, previous};

  if (!openShared(c, rt, editTable(rt), "EDIT")) return std::nullopt;
  storage::WorkArea& edit = *rt.workspace.current();
  const std::string key = storage::trimmed(set);

  std::vector<EditRow> rows;
  // layoutRows leaves EDIT_R closed and another area selected, so EDIT is reselected before the
  // set is searched.
  if (view.field == "VR" || view.field == "VL") {
    rows = layoutRows(c, rt, key, view.field, view.condition);
    rt.workspace.select("EDIT");
  }
  bool found = false;
  for (edit.goTop(); !edit.eof(); edit.skip(1)) {
    if (storage::trimmed(textField(edit, "BAZA")) != key) continue;
    found = true;
    // For VR and VL the loop only confirms that the set exists in EDIT; the columns come from the
    // layout.
    if (view.field == "VR" || view.field == "VL") break;
    double position = 0;
    // V0 numbers the rows in table order. The number is taken before the condition check, so
    // rejected rows leave no gaps: passing rows get 1, 2, 3 and so on.
    if (view.field == "V0") {
      position = static_cast<double>(rows.size() + 1);
    } else {
      position = numberField(edit, view.field);
      if (position == 0) continue;
    }
    if (!conditionHolds(rt, view.condition)) continue;
    rows.push_back({key, textField(edit, "POLE"), textField(edit, "FORMAT"), textField(edit, "NAG1"), position});
  }
  // A set with no row in EDIT gives nullopt, for VR and VL as well.
  if (!found) return std::nullopt;

  std::vector<ReportColumn> columns;
  for (const EditRow& row : rows)
    if (row.position != 0)
      columns.push_back(makeColumn(rt, static_cast<int>(row.position), row.pole, row.format, row.nag1));
  // Positions are truncated to int (2.5 becomes 2); the stable sort keeps table order among equal
  // positions.
  std::stable_sort(columns.begin(), columns.end(),
                   [](const ReportColumn& a, const ReportColumn& b) { return a.position < b.position; });
  layoutColumns(columns);
  return columns;
}

}  // namespace report
