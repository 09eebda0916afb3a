// The reader routines the system attaches to its fields and the range check.
#include <algorithm>

#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/expr/number_format.h"

namespace console {

namespace {

// Outside any read there is no kill flag, so the reader loops end only through an exit state.
bool killed(Console& c) { return c.activeRead && c.activeRead->kill; }

void leaveField(Console& c, Field& f, bool assign) {
  // When killFocus reports true inside a read, that read is marked updated; the field is then
  // redrawn in its unfocused form.
  if (f.killFocus(assign) && c.activeRead) c.activeRead->updated = true;
  f.display(c);
}

}  // namespace

void CPGETREADER(Console& c, Field& f) {
  // A refused pre-condition has already set exit state When, so the field is skipped without
  // taking focus.
  if (!GETPREVALIDATE(c, f)) return;
  f.setFocus();
  f.display(c);
  bool decimalTyped = false;
  while (f.exitState == GetExit::None && !killed(c)) {
    // When typeOut reports true, the field ends as if by Enter before any key is read.
    if (f.typeOut()) f.exitState = GetExit::Enter;
    while (f.exitState == GetExit::None && !killed(c)) {
      const int k = c.waitKey();
      GETAPPLYKEY(c, f, k);
      // A double click on the first character opens the field's picker.
      if (c.mousePresent() && k == key::LeftDouble && c.isBound(key::F(8)) && c.mouseRow() == f.row &&
          c.mouseCol() == f.col)
        c.pushKey(key::F(8));
      // In a numeric field the grouping commas are blanked after each key, until a '.' or ',' is
      // typed; from then on they stay.
      if (f.type() == 'N' && !decimalTyped) {
        if (k == '.' || k == ',')
          decimalTyped = true;
        else
          f.blankGrouping();
      }
      f.display(c);
    }
    // A refused value clears the exit state and typeOut, so the outer loop reads keys in the same
    // field again.
    if (!GETPOSTVALIDATE(c, f)) {
      f.exitState = GetExit::None;
      f.clearTypeOut();
      f.display(c);
    }
  }
  leaveField(c, f, true);
}

void GETPASSWORD(Console& c, Field& f) {
  if (!GETPREVALIDATE(c, f)) return;
  f.setFocus();
  f.cargo = storage::Value::character("");
  f.display(c);
  // This reference stays valid because cargo is not reassigned later in this function.
  std::string& typed = f.cargo.text();
  while (f.exitState == GetExit::None && !killed(c)) {
    if (f.typeOut()) f.exitState = GetExit::Enter;
    while (f.exitState == GetExit::None && !killed(c)) {
      const int k = c.waitKey();
      if (k == key::Esc) {
        f.exitState = GetExit::Escape;
      } else if (k >= 32 && k <= 255 && k != key::CtrlBackspace) {
        // The text never grows past what the field shows.
        if (static_cast<int>(typed.size()) < f.editableCount()) {
          typed += static_cast<char>(k);
          // Only a star reaches the edit buffer, while the real character goes to cargo.
          GETAPPLYKEY(c, f, '*');
        }
      } else if (k == key::Backspace) {
        // Backspace on an empty text is still passed on, so the buffer stays in step with the
        // stars.
        if (!typed.empty()) typed.pop_back();
        GETAPPLYKEY(c, f, k);
      } else if (k == key::Enter) {
        GETAPPLYKEY(c, f, k);
      }
      f.display(c);
    }
    // Esc leaves the variable as it was before the field.
    if (f.exitState == GetExit::Escape) break;
    // The validation sees the real text, never the stars.
    f.varPut(f.cargo);
    // A refused value keeps the operator in the field, but the variable already holds the typed
    // text.
    if (f.postBlock && !f.postBlock(f)) {
      f.exitState = GetExit::None;
      f.clearTypeOut();
    }
  }
  const bool escaped = f.exitState == GetExit::Escape;
  // The buffer holds only stars, so it is not assigned; the real text is put into the variable
  // below.
  f.killFocus(false);
  if (!escaped) {
    f.varPut(f.cargo);
    if (c.activeRead) c.activeRead->updated = true;
  }
  // A field left on screen shows its variable; a password's must stay
  // stars, or the next frame would show it in clear.
  const FieldAccess real = f.access;
  const storage::Value shown = f.varGet();
  const std::size_t length = shown.isCharacter() ? shown.text().size() : 0;
  const std::size_t typedLength = std::min(f.cargo.isCharacter() ? f.cargo.text().size() : 0, length);
  // Shows one star per typed character, padded with blanks to the variable's length: a
  // 10-character variable with "abc" typed shows "***" and 7 blanks.
  f.access.get = [length, typedLength] {
    return storage::Value::character(std::string(typedLength, '*') + std::string(length - typedLength, ' '));
  };
  f.display(c);
  // The real accessor comes back only after the starred frame is drawn.
  f.access = real;
}

namespace {

// -1, 0, 1; nullopt when the values cannot be compared.
std::optional<int> compare(const storage::Value& a, const storage::Value& b) {
  using storage::ValueType;
  // Values of different types cannot be compared, which makes RANGECHECK fail and show the range.
  if (a.type() != b.type()) return std::nullopt;
  switch (a.type()) {
    case ValueType::Numeric: {
      const double x = a.numeric().value, y = b.numeric().value;
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case ValueType::Date: {
      const auto x = a.dateValue(), y = b.dateValue();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case ValueType::Character: {
      const int r = a.text().compare(b.text());
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    case ValueType::Logical:
      // Gives -1, 0 or 1, with false ordered before true.
      return int(a.logicalValue()) - int(b.logicalValue());
    default:
      return std::nullopt;
  }
}

std::string shown(const storage::Value& v, const Field& f) {
  using storage::ValueType;
  switch (v.type()) {
    case ValueType::Numeric: {
      std::string s = storage::expr::str(v.numeric());
      // Removes the leading blanks of the padded number text.
      s.erase(0, s.find_first_not_of(' '));
      return s;
    }
    case ValueType::Date:
      return v.dateValue().toText(f.dates);
    case ValueType::Character:
      return v.text();
    case ValueType::Logical:
      return v.logicalValue() ? ".T." : ".F.";
    default:
      return "NIL";
  }
}

}  // namespace

bool RANGECHECK(Console& c, Field& f, const storage::Value& low, const storage::Value& high) {
  // An unchanged field passes without comparing.
  if (!f.changed()) return true;
  const storage::Value v = f.bufferValue();
  const auto lo = compare(v, low), hi = compare(v, high);
  // Both bounds are inclusive: 5 passes [1, 10], and so do 1 and 10.
  if (lo && hi && *lo >= 0 && *hi <= 0) return true;
  showRange(c, f, low, high);
  return false;
}

void showRange(Console& c, const Field& f, const storage::Value& low, const storage::Value& high) {
  // With the scoreboard off nothing is shown, but RANGECHECK still returns false.
  if (!c.scoreboard) return;
  std::string text = "Range: " + shown(low, f) + " - " + shown(high, f);
  if (text.size() > static_cast<std::size_t>(Screen::kCols)) text.resize(Screen::kCols);
  const int len = static_cast<int>(text.size());
  // Places the notice so it ends at column 79, but never right of column 60: a length of 17 gives
  // 60, and a length of 30 gives 49.
  const int col = std::max(0, std::min(60, 79 - len));
  Screen& s = c.screen();
  const SavedRect saved = s.save(0, col, 0, col + len - 1);
  s.write(0, col, text, c.standard());
  // The notice stays until a key is pending, and then the cells under it come back.
  c.peekKey();
  s.restore(saved);
}

}  // namespace console
