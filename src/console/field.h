// One input field of a form: where it stands, what it edits (through a
// get/set accessor, so runtime variables and plain C++ values work alike),
// its picture, pre-condition, validation and reader routine, and while it
// has focus the edit buffer with its cursor. Editing works on the template
// positions the picture makes editable; literals are skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "storage/date.h"
#include "storage/expr/picture.h"
#include "storage/value.h"
#include "storage/variables.h"

namespace console {

class Console;
class Screen;

// How a field was left; the numbers are the ones routines test.
enum class GetExit : int {
  None = 0,
  Up = 1,
  Down = 2,
  Top = 3,
  Bottom = 4,
  Enter = 5,
  Write = 6,
  Escape = 7,
  When = 8,  // the pre-condition refused the field
  Shortcut = 9,
  MouseHit = 10  // a click on another field of the form
};

// Reads and writes the edited value.
struct FieldAccess {
  std::function<storage::Value()> get;
  std::function<void(const storage::Value&)> set;
};

// A runtime variable (the visible private or public of that name; a set
// creates a private when there is none).
FieldAccess variableAccess(storage::Variables& vars, std::string name);
// Plain C++ values. A number keeps the given display width and decimals.
FieldAccess valueAccess(std::string& text);
FieldAccess valueAccess(double& number, int width, int decimals);
FieldAccess valueAccess(storage::Date& date);
FieldAccess valueAccess(bool& flag);
FieldAccess valueAccess(storage::Value& value);

class Field;
using FieldCheck = std::function<bool(Field&)>;
using FieldReader = std::function<void(Console&, Field&)>;

class Field {
 public:
  Field(std::string name, int row, int col, FieldAccess access, std::string_view picture = {});

  // --- definition --------------------------------------------------------
  std::string name;
  int row, col;
  FieldAccess access;
  FieldCheck preBlock;   // false skips the field
  FieldCheck postBlock;  // false keeps the operator in the field
  FieldReader reader;    // empty: the standard reading
  // "unselected,selected" colour pair; empty: the console's unselected and
  // enhanced colours.
  std::string colour;
  storage::DateSettings dates;
  // Blanks are drawn instead of the text (secret typing: nothing of it
  // reaches the screen cells, frames included).
  bool hidden = false;
  // A free slot for reader routines (the password's real text).
  storage::Value cargo;
  GetExit exitState = GetExit::None;

  const std::string& pictureText() const { return pictureText_; }
  void setPicture(std::string_view picture) { pictureText_ = std::string(picture); }

  // --- value -------------------------------------------------------------
  storage::Value varGet() const { return access.get ? access.get() : storage::Value(); }
  void varPut(const storage::Value& v) const {
    if (access.set) access.set(v);
  }
  // 'C', 'N', 'D' or 'L', from the value (while focused: as it was taken).
  char type() const;

  // --- focus ---------------------------------------------------------------
  // Takes the value, formats the buffer, cursor on the first position.
  void setFocus();
  // Assigns the buffer when changed (unless `assignChanged` is false, for
  // readers that assign something else), drops the buffer. Returns whether
  // a changed value was assigned.
  bool killFocus(bool assignChanged = true);
  bool hasFocus() const { return focus_; }
  // The value the buffer stands for (the variable's when not focused).
  storage::Value bufferValue() const;
  // The buffer holds a date that does not exist (not blank).
  bool badDate() const;
  // Writes the buffer's value to the variable.
  void assign();
  // Buffer and variable back to the value taken at focus.
  void undo();
  // Buffer from the variable again (a validation may have changed it).
  void updateBuffer();

  // --- edit state ----------------------------------------------------------
  const std::string& buffer() const { return buffer_; }
  int pos() const { return pos_; }
  bool changed() const { return changed_; }
  // The cursor ran past the last position (typing filled the field).
  bool typeOut() const { return typeOut_; }
  void clearTypeOut() { typeOut_ = false; }
  bool clearPending() const { return clear_; }
  bool isEditable(int position) const;

  // --- editing ---------------------------------------------------------------
  void home();
  void end();
  void left();
  void right();
  void wordLeft();
  void wordRight();
  void backspace();
  void del();
  void delWordRight();
  void delWordLeft();
  void delEnd();
  // Types one character at the cursor (clearing first under @K / numbers);
  // false when the position does not take it.
  bool put(unsigned char c, bool insert);
  // Numbers: "." or "," moves to the first decimal place, "-" makes the
  // value negative.
  void toDecimalPos();
  void minus();
  // Empties the editable positions (Ctrl-X).
  void clearBuffer();
  // Numbers: the grouping characters of the buffer shown as blanks (they
  // carry no value, and half-typed numbers would show them misplaced).
  void blankGrouping();
  // Number of positions the operator can type into.
  int editableCount() const;
  // The value as text for the clipboard: the buffer without padding.
  std::string copyText() const;

  // --- screen ------------------------------------------------------------
  int displayWidth() const;
  // Screen column of the cursor.
  int cursorColumn() const { return col + (pos_ - offset_); }
  // Whether (r, c) lies on the field, and the buffer position there.
  bool covers(int r, int c) const;
  void moveToColumn(int screenCol);
  void display(Console& c) const;

 private:
  // The picture with its effective template for a value (a default
  // template from the value when the picture gives none).
  struct Effective {
    storage::expr::Picture picture;
    std::string tmpl;
    char type;
  };
  Effective effective(const storage::Value& v) const;
  std::string format(const Effective& e, const storage::Value& v) const;
  int firstEditable() const;
  int lastEditable() const;
  int nextEditable(int from) const;  // -1 when none
  int prevEditable(int from) const;  // -1 when none
  void edited() { changed_ = true; }
  void scrollToCursor() const;
  double bufferNumber() const;

  std::string pictureText_;
  std::optional<Effective> eff_;  // while focused
  storage::Value original_;
  char type_ = 'C';
  bool focus_ = false;
  std::string buffer_;
  int pos_ = 0;
  mutable int offset_ = 0;  // first buffer position shown (@S)
  bool changed_ = false;
  bool typeOut_ = false;
  bool clear_ = false;
  bool minus_ = false;
};

}  // namespace console
