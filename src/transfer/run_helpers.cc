/*
 * Shared conversions and screen writes for start-up and the run steps: values coerced between text
 * and number to suit a field's type, prefix tests on variables, table existence through the
 * workspace's path resolution, and row blanking and padded writes on the console screen. None of
 * them keeps state; each works only through the Runtime or Console it is given.
 */
#include "transfer/run_helpers.h"

#include <memory>

#include <filesystem>

#include "storage/dos_path.h"
#include "storage/expr/number_format.h"
#include "storage/numeric_text.h"
#include "storage/platform/file.h"

namespace transfer {

// Character values come back untrimmed; numbers come back as trimmedNumber formats them; any other
// type (logical, date, empty) gives an empty string.
std::string codeText(const storage::Value& v) {
  if (v.isCharacter()) return v.text();
  if (v.isNumeric()) return storage::expr::trimmedNumber(v.numeric());
  return std::string();
}

storage::Value valueForField(const storage::WorkArea& area, std::string_view field, const storage::Value& v) {
  const int pos = area.fieldPos(field);
  // fieldPos gives 0 for a field the selected table lacks, and the value is then returned
  // unchanged.
  if (pos == 0) return v;
  const char type = area.field(pos).type;
  // Memo counts as character and F as numeric, so a number 3 written to a C or M field becomes the
  // text "3", and a text "12" written to an N or F field becomes 12 through parseNumber.
  if ((type == 'C' || type == 'M') && v.isNumeric()) return storage::Value::character(codeText(v));
  if ((type == 'N' || type == 'F') && v.isCharacter()) return storage::Value::number(storage::parseNumber(v.text()));
  return v;
}

bool varIs(storage::Runtime& rt, std::string_view name, std::string_view literal) {
  return startsWith(varText(rt, name), literal);
}

bool fileExists(storage::Runtime& rt, std::string_view path) {
  auto native = rt.workspace.resolveTable(path);
  // A path that resolveTable cannot turn into a native path counts as an absent table.
  return native && storage::platform::fileExists(*native);
}

void clearRows(console::Console& c, int top, int bottom) {
  c.screen().fill(top, 0, bottom, console::Screen::kCols - 1, ' ', c.standard());
}

void sayPadded(console::Console& c, int row, int col, std::string_view text, int width) {
  std::string t(text);
  // Text longer than width is written whole, never cut, and the cursor is left just after it.
  if (static_cast<int>(t.size()) < width) t.append(static_cast<std::size_t>(width) - t.size(), ' ');
  c.screen().write(row, col, t, c.standard());
  c.screen().setCursor(row, col + static_cast<int>(t.size()));
}

void showRow(console::Console& c, int row, const std::string& text) {
  // One write, so that a terminal update never catches the row blanked
  // before its text.
  std::string whole = text;
  // Text longer than a row is written as it is, without truncation.
  if (whole.size() < console::Screen::kCols) whole.resize(console::Screen::kCols, ' ');
  c.screen().write(row, 0, whole, c.standard());
}

storage::Value textArray(const std::vector<std::string>& items) {
  auto array = std::make_shared<storage::Array>();
  for (const std::string& item : items) array->push_back(storage::Value::character(item));
  return storage::Value::array(array);
}

}  // namespace transfer
