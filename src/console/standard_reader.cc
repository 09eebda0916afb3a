// The key table of the standard reading and the standard reader itself.
#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"

namespace console {

namespace {

// Both read loops of GETREADER stop once the active read's kill flag is set.
bool killed(Console& c) { return c.activeRead && c.activeRead->kill; }

// A character typed into the field: numbers treat the point and the sign
// themselves; a full field is left unless Confirm is set.
void typeCharacter(Console& c, Field& f, unsigned char ch) {
  // In a numeric field, a point or a comma moves the cursor to the decimal position and is not
  // stored as a character.
  if (f.type() == 'N' && (ch == '.' || ch == ',')) {
    f.toDecimalPos();
    return;
  }
  if (f.type() == 'N' && ch == '-') {
    f.minus();
    return;
  }
  f.put(ch, c.insertMode());
  // Once the field reports typeOut after a character, a set Confirm clears that state and leaves
  // the cursor in the field; otherwise the field ends as if Enter had been pressed.
  if (f.typeOut()) {
    if (c.confirm)
      f.clearTypeOut();
    else
      f.exitState = GetExit::Enter;
  }
}

// A click inside the field only moves the cursor; a click on another field of the active read
// stores that field's index as mouseTarget and ends this field with MouseHit; a click anywhere
// else does nothing.
void mouseClick(Console& c, Field& f) {
  const int r = c.mouseRow(), col = c.mouseCol();
  if (f.covers(r, col)) {
    f.moveToColumn(col);
    return;
  }
  ReadState* s = c.activeRead;
  if (!s || !s->fields) return;
  for (std::size_t i = 0; i < s->fields->size(); ++i) {
    if (static_cast<int>(i) != s->active && (*s->fields)[i].covers(r, col)) {
      s->mouseTarget = static_cast<int>(i);
      f.exitState = GetExit::MouseHit;
      return;
    }
  }
}

}  // namespace

void GETAPPLYKEY(Console& c, Field& f, int k) {
  // Ctrl-C, Ctrl-X and Ctrl-V share their codes with PgDn, Down and Ins;
  // the Ctrl state tells them apart.
  if (c.shiftState() & kCtrl) {
    if (k == key::ctrl('C')) {
      c.clipboard = f.copyText();
      return;
    }
    if (k == key::ctrl('X')) {
      c.clipboard = f.copyText();
      f.clearBuffer();
      return;
    }
    if (k == key::ctrl('V')) {
      // A paste types each clipboard character as a keystroke and stops when one of them ends the
      // field, so the rest of the clipboard is dropped.
      for (char ch : c.clipboard) {
        typeCharacter(c, f, static_cast<unsigned char>(ch));
        if (f.exitState != GetExit::None) break;
      }
      return;
    }
  }
  switch (k) {
    case key::Up:
    case key::ShiftTab:
      f.exitState = GetExit::Up;
      return;
    case key::Down:
    case key::Tab:
      f.exitState = GetExit::Down;
      return;
    case key::Enter:
      f.exitState = GetExit::Enter;
      return;
    case key::Esc:
      // When escapeEnabled is off, Esc does nothing; otherwise the edit is undone before the field
      // exits with Escape.
      if (c.escapeEnabled) {
        f.undo();
        f.exitState = GetExit::Escape;
      }
      return;
    case key::PgUp:
    case key::PgDn:
    case key::CtrlEnd:
      f.exitState = GetExit::Write;
      return;  // Ctrl-End is Ctrl-W
    case key::CtrlHome:
      f.exitState = GetExit::Top;
      return;
    case key::Ins:
      INSTOGGLE(c);
      return;
    case key::Home:
      f.home();
      return;
    case key::End:
      f.end();
      return;
    case key::Left:
      f.left();
      return;
    case key::Right:
      f.right();
      return;
    case key::CtrlLeft:
      f.wordLeft();
      return;
    case key::CtrlRight:
      f.wordRight();
      return;
    case key::Backspace:
      f.backspace();
      return;
    case key::Del:
      f.del();
      return;
    case key::ctrl('T'):
      f.delWordRight();
      return;
    case key::ctrl('Y'):
      f.delEnd();
      return;
    case key::CtrlBackspace:
      f.delWordLeft();
      return;
    case key::ctrl('U'):
      f.undo();
      return;
    case key::LeftDown:
    case key::LeftDouble:
      mouseClick(c, f);
      return;
    default:
      // Key codes outside 32..255 that no case above handles are ignored.
      if (k >= 32 && k <= 255) typeCharacter(c, f, static_cast<unsigned char>(k));
  }
}

// If GETPREVALIDATE refuses, the field is neither focused nor redisplayed.
void GETREADER(Console& c, Field& f) {
  if (!GETPREVALIDATE(c, f)) return;
  f.setFocus();
  f.display(c);
  while (f.exitState == GetExit::None && !killed(c)) {
    // The outer loop repeats only after GETPOSTVALIDATE refuses; a field that is already typeOut
    // when the loop starts ends at once, as with Enter.
    if (f.typeOut()) f.exitState = GetExit::Enter;
    while (f.exitState == GetExit::None && !killed(c)) {
      GETAPPLYKEY(c, f, c.waitKey());
      f.display(c);
    }
    if (!GETPOSTVALIDATE(c, f)) {
      // A refused value resets the exit and the typeOut state, so editing resumes in the same
      // field.
      f.exitState = GetExit::None;
      f.clearTypeOut();
      f.display(c);
    }
  }
  // The read is marked updated only when killFocus returns true.
  if (f.killFocus() && c.activeRead) c.activeRead->updated = true;
  f.display(c);
}

}  // namespace console
