// Editing in place, appending, deleting and locking with a visible wait.
#include <algorithm>
#include <cstdlib>

#include "browse/cell_value.h"
#include "browse/doedit.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/text_helpers.h"

namespace browse {

namespace key = console::key;
using namespace storage::literals;
using storage::Value;

namespace {

constexpr double kRetrySeconds = 0.5;

std::string waitingText() { return "  Oczekiwanie na dostęp ... "_cp; }

// Retries `attempt` every half second with the waiting notice up until it
// succeeds (true) or the operator presses Esc (false).
bool waitFor(console::Console& c, const std::function<bool()>& attempt) {
  if (attempt()) return true;
  console::QESC(c, waitingText());
  for (;;) {
    const int k = c.waitKey(kRetrySeconds);
    if (k == key::Esc) {
      console::QESC(c);
      return false;
    }
    if (attempt()) {
      console::QESC(c);
      return true;
    }
  }
}

// The work area a column's value lives in: the alias before "->", else the
// browsed one.
int cellArea(storage::Runtime& rt, const BrowseColumn& col, int browsed) {
  const auto arrow = col.value.find("->");
  if (arrow == std::string::npos) return browsed;
  const int area = rt.workspace.areaOf(storage::trimmed(col.value.substr(0, arrow)));
  return area != 0 ? area : browsed;
}

// Turns a fitted picture into a scrolling one of at most `space` columns.
std::string scrollingPicture(const std::string& picture, int space) {
  std::string function = "@", templ = picture;
  if (!picture.empty() && picture[0] == '@') {
    const auto blank = picture.find(' ');
    function = storage::cp852::upper(picture.substr(0, blank));
    templ = blank == std::string::npos ? std::string() : picture.substr(blank + 1);
  }
  int scroll = 256;
  const auto s = function.find('S');
  if (s != std::string::npos) {
    scroll = std::atoi(function.c_str() + s + 1);
    if (scroll <= 0) scroll = 256;
    function.erase(s);
  }
  return function + "S" + std::to_string(std::min(scroll, space)) + " " + templ;
}

bool validValue(storage::Runtime& rt, const std::string& validation) {
  if (validation.empty()) return true;
  Value v = storage::expr::evaluate(rt, validation);
  // An empty rule passes, and a result that is not logical counts as valid.
  return !v.isLogical() || v.logicalValue();
}

// Reads one cell in place. Returns whether Esc ended the read.
struct CellRead {
  bool escaped = false;
};

// Keys bound while a cell is edited, restored afterwards.
class EditBindings {
 public:
  EditBindings(BrowseContext& ctx, Window& w, const BrowseColumn& col) : c_(ctx.console) {
    ins_ = c_.bindKey(key::Ins, [](console::Console& c) { console::INSTOGGLE(c); });
    tab_ = c_.bindKey(key::Tab, [&ctx, &w](console::Console&) { UPREAD(ctx, w); });
    console::Console::KeyHandler dict;
    if (col.dictionary) {
      const std::string text = *col.dictionary;
      dict = [&ctx, text](console::Console&) { storage::expr::evaluate(ctx.runtime, text); };
    }
    f8_ = c_.bindKey(key::F(8), dict);
    alt_ = c_.bindKey(dictionaryKey(), dict);
  }
  ~EditBindings() {
    c_.bindKey(key::Ins, ins_);
    c_.bindKey(key::Tab, tab_);
    c_.bindKey(key::F(8), f8_);
    c_.bindKey(dictionaryKey(), alt_);
  }

 private:
  console::Console& c_;
  console::Console::KeyHandler ins_, tab_, f8_, alt_;
};

CellRead readCell(BrowseContext& ctx, Window& w, BrowseColumn& col, int row, int column, const std::string& picture) {
  console::Console& c = ctx.console;
  storage::Runtime& rt = ctx.runtime;
  const std::string expression = col.value;
  // The cell stays bound to its table: a picker opened from it selects its
  // dictionary, and still reads and fills this cell.
  const int area = rt.workspace.selected();
  // The getter and setter select the area that was selected when the read began, so a picker that
  // selects its dictionary still reads and writes this cell.
  console::FieldAccess access{[&rt, expression, area] {
                                storage::Workspace::SelectGuard cell(rt.workspace, area);
                                return storage::expr::evaluate(rt, expression);
                              },
                              [&rt, expression, area](const Value& v) {
                                storage::Workspace::SelectGuard cell(rt.workspace, area);
                                storage::expr::assign(rt, expression, v);
                              }};
  // The field name drops any "alias->" part, so UPREAD can look it up as a field or variable.
  std::string name = expression;
  if (auto arrow = name.find("->"); arrow != std::string::npos) name = storage::trimmed(name.substr(arrow + 2));
  std::vector<console::Field> fields;
  fields.emplace_back(name, row, column, access, picture);
  const std::string validation = col.validation;
  fields[0].postBlock = [&rt, validation](console::Field&) { return validValue(rt, validation); };
  // Up and Down do not leave the cell.
  fields[0].reader = [](console::Console& con, console::Field& f) {
    do {
      console::GETREADER(con, f);
    } while (f.exitState == console::GetExit::Up || f.exitState == console::GetExit::Down);
  };
  const int shape = console::CURSORON(c, col.dictionary.has_value());
  EditBindings bindings(ctx, w, col);
  console::READMODAL(c, fields);
  c.setCursorShape(shape);
  c.setCursorShape(console::kCursorHidden);
  return {fields[0].exitState == console::GetExit::Escape};
}

// Unlocks the cell's table after an edit made under a lock.
class CellLock {
 public:
  CellLock(storage::Runtime& rt, int area) : rt_(rt), area_(area) {}
  ~CellLock() {
    if (!held) return;
    if (storage::WorkArea* a = rt_.workspace.area(area_)) {
      try {
        a->flush();
      } catch (...) {
      }
      a->unlock();
    }
  }
  bool held = false;

 private:
  storage::Runtime& rt_;
  int area_;
};

// A missing condition counts as refusal.
bool allowed(const Condition& condition) { return condition && condition(); }

// A picker bound by the entry condition (SLGET) lasts while its cell is
// edited: F8 and Ctrl-T get back what they did before the condition ran.
class PickerKeysSnapshot {
 public:
  // Binding null returns the current handler, which is put back at once; the destructor restores
  // it again after the entry condition may have rebound it.
  explicit PickerKeysSnapshot(console::Console& c) : c_(c) {
    f8_ = c_.bindKey(key::F(8), nullptr);
    c_.bindKey(key::F(8), f8_);
    t_ = c_.bindKey(key::ctrl('t'), nullptr);
    c_.bindKey(key::ctrl('t'), t_);
  }
  ~PickerKeysSnapshot() {
    c_.bindKey(key::F(8), f8_);
    c_.bindKey(key::ctrl('t'), t_);
  }
  PickerKeysSnapshot(const PickerKeysSnapshot&) = delete;
  PickerKeysSnapshot& operator=(const PickerKeysSnapshot&) = delete;

 private:
  console::Console& c_;
  console::Console::KeyHandler f8_, t_;
};

}  // namespace

bool BLOKUJ(BrowseContext& ctx, int mode) {
  storage::WorkArea* a = ctx.runtime.workspace.current();
  if (!a) return false;
  // Locks in the selected area, which is why callers select the cell's area first.
  return waitFor(ctx.console, [a, mode] { return mode == 1 ? a->lockRecord() : a->lockFile(); });
}

void WYMUS_ORD0(BrowseContext& ctx, Window& w) {
  storage::WorkArea& a = *ctx.runtime.workspace.area(w.area);
  // Acts only in an unrestricted window that is not already in natural order.
  if (a.order() == 0 || !w.state.unrestricted) return;
  a.setOrder(0);
  DRAWINDEX(ctx, w);
  if (w.state.horizontalActive)
    w.hor->refreshAll();
  else
    w.vert->refreshAll();
}

bool EDITAPPEND(BrowseContext& ctx, Window& w) {
  storage::WorkArea& a = *ctx.runtime.workspace.area(w.area);
  storage::Workspace::SelectGuard sel(ctx.runtime.workspace, w.area);
  // Retries the append until the table accepts it or Esc gives up.
  if (!waitFor(ctx.console, [&a] { return a.append(); })) return false;
  if (w.state.horizontalActive)
    w.hor->colPos = 1;
  else
    w.vert->current = 1;
  // The queued Enter makes the loop open the edit of the new row at its first column.
  ctx.console.pushKey(key::Enter);
  return true;
}

bool APPEND(BrowseContext& ctx, Window& w) {
  BrowseState& st = w.state;
  storage::Runtime& rt = ctx.runtime;
  storage::WorkArea& a = *rt.workspace.area(w.area);
  const std::uint32_t recno = a.recno();
  const bool atEnd = a.eof();
  bool go;
  {
    storage::Workspace::SelectGuard sel(rt.workspace, w.area);
    // A missing append condition refuses without asking; confirmNewRow, when set, replaces the
    // standard question.
    go = allowed(st.appendAllowed) &&
         (st.confirmNewRow ? st.confirmNewRow() : console::QTN(ctx.console, "NOWY WIERSZ ?"_cp));
  }
  if (go) {
    WYMUS_ORD0(ctx, w);
    bool added;
    {
      storage::Workspace::SelectGuard sel(rt.workspace, w.area);
      added = st.appendAction ? st.appendAction() : EDITAPPEND(ctx, w);
    }
    if (st.horizontalActive) {
      // After an append attempt the horizontal view shows the bottom, whether or not a row was
      // added.
      w.hor->goBottom();
    } else {
      w.vert->refreshAll();
    }
    if (added) return true;
    return false;
  }
  // On refusal the record is restored and hitBottom cleared, so the loop does not offer again at
  // once.
  if (atEnd)
    a.goTo(a.lastRec() + 1);
  else
    a.goTo(recno);
  if (w.hor) w.hor->hitBottom = false;
  if (st.horizontalActive)
    w.hor->refreshAll();
  else
    w.vert->refreshAll();
  return false;
}

void GETHOR(BrowseContext& ctx, Window& w) {
  HorizontalView& h = *w.hor;
  if (h.columns.empty()) return;
  console::Console& c = ctx.console;
  storage::Runtime& rt = ctx.runtime;
  BrowseState& st = w.state;
  const bool confirm = c.confirm, scoreboard = c.scoreboard;
  struct Settings {
    console::Console& c;
    bool confirm, scoreboard;
    ~Settings() {
      c.confirm = confirm;
      c.scoreboard = scoreboard;
    }
  } settings{c, confirm, scoreboard};
  // On the end row an append is offered first, with typed-ahead keys dropped; the edit stops if
  // there is still no record.
  if (h.atEnd()) {
    APPEND(ctx, w);
    c.clearTypeAhead();
    if (h.atEnd()) return;
  }
  BrowseColumn& col = h.columns[static_cast<std::size_t>(h.colPos - 1)];
  storage::Workspace::SelectGuard sel(rt.workspace, w.area);
  // Read before the edit so the view is redrawn only when the value changed.
  const Value before = columnValue(rt, col);
  if (!allowed(st.editAllowed)) return;
  const int area = cellArea(rt, col, w.area);
  CellLock lock(rt, area);
  // Any nonzero lock mode locks in the cell's own area, which may be an aliased table rather than
  // the browsed one.
  if (st.lockMode != 0) {
    storage::Workspace::SelectGuard cell(rt.workspace, area);
    if (!BLOKUJ(ctx, st.lockMode)) return;
    lock.held = true;
  }
  h.refreshAll();  // re-read under the lock: another station may have changed it
  PickerKeysSnapshot pickerKeys(c);
  Value entry = evaluateText(rt, col.entry);
  // A false entry result cancels the edit. A result that is not logical skips the read but still
  // runs the after-edit step below.
  if (entry.isLogical() && !entry.logicalValue()) return;
  CellRead read;
  if (entry.isLogical()) {
    std::string picture = col.fitted;
    // Example: right edge 79 and cursor at column 70 give space 10; a 15-wide column then reads
    // through a 10-wide scrolling picture.
    const int space = h.right - h.cursorCol() + 1;
    if (space < col.width) picture = scrollingPicture(picture, space);
    read = readCell(ctx, w, col, h.cursorRow(), h.cursorCol(), picture);
  }
  col.failed = false;
  const Value after = columnValue(rt, col);
  if (!after.identical(before)) h.refreshAll();
  if (!read.escaped) {
    // After an edit that did not end with Esc, a logical result moves right, and when true queues
    // 255 plus Enter so the next cell is edited. A nonzero number jumps to the first column whose
    // jump equals its magnitude. For example, -4 goes to column jump 4 without editing and 4 also
    // edits it.
    Value next = evaluateText(rt, col.afterEdit);
    if (next.isLogical()) {
      h.rightColumn();
      if (next.logicalValue()) {
        c.pushKey(255);
        c.pushKey(key::Enter);
      }
    } else if (next.isNumeric() && next.num() != 0) {
      const int target = std::abs(static_cast<int>(next.num()));
      for (std::size_t i = 0; i < h.columns.size(); ++i)
        if (h.columns[i].jump == target) {
          h.colPos = static_cast<int>(i) + 1;
          h.ensureColumnVisible();
          h.refreshAll();
          break;
        }
      if (next.num() > 0) c.pushKey(key::Enter);
    }
  }
  h.refreshAll();
}

void GETVERT(BrowseContext& ctx, Window& w) {
  VerticalView& v = *w.vert;
  if (v.rows.empty()) return;
  console::Console& c = ctx.console;
  storage::Runtime& rt = ctx.runtime;
  BrowseState& st = w.state;
  storage::WorkArea& a = *rt.workspace.area(w.area);
  if (a.eof()) {
    APPEND(ctx, w);
    c.clearTypeAhead();
    if (a.eof()) return;
  }
  // The vertical view edits one card row, with the same lock, entry and after-edit rules as
  // GETHOR.
  BrowseColumn& row = v.rows[static_cast<std::size_t>(v.current - 1)];
  storage::Workspace::SelectGuard sel(rt.workspace, w.area);
  if (!allowed(st.editAllowed)) return;
  const int area = cellArea(rt, row, w.area);
  CellLock lock(rt, area);
  if (st.lockMode != 0) {
    storage::Workspace::SelectGuard cell(rt.workspace, area);
    if (!BLOKUJ(ctx, st.lockMode)) return;
    lock.held = true;
  }
  PickerKeysSnapshot pickerKeys(c);
  Value entry = evaluateText(rt, row.entry);
  if (entry.isLogical() && !entry.logicalValue()) return;
  CellRead read;
  if (entry.isLogical()) read = readCell(ctx, w, row, v.cursorRow(), v.valueCol(), row.fitted);
  row.failed = false;
  // skip(0) re-reads the current record before the card is redrawn.
  a.skip(0);
  v.refreshAll();
  if (!read.escaped) {
    Value next = evaluateText(rt, row.afterEdit);
    if (next.isLogical()) {
      v.skip(1);
      if (next.logicalValue()) {
        c.pushKey(255);
        c.pushKey(key::Enter);
      }
    } else if (next.isNumeric() && next.num() != 0) {
      const int target = std::abs(static_cast<int>(next.num()));
      for (int i = 0; i < v.rowCount(); ++i)
        if (v.rows[static_cast<std::size_t>(i)].jump == target) v.current = i + 1;
      if (next.num() > 0) {
        c.pushKey(255);
        c.pushKey(key::Enter);
      }
    }
    v.refreshAll();
  }
}

void DELHOR(BrowseContext& ctx, Window& w) {
  console::Console& c = ctx.console;
  storage::Runtime& rt = ctx.runtime;
  // Typed-ahead keys are dropped before the question so they cannot answer it.
  console::CLEARBUFFER(c);
  storage::WorkArea& a = *rt.workspace.area(w.area);
  if (a.eof()) return;
  storage::Workspace::SelectGuard sel(rt.workspace, w.area);
  if (!allowed(w.state.deleteAllowed)) return;
  if (!console::QTN(c, "SKASOWAĆ WIERSZ ?"_cp)) return;
  // Record lock in the browsed area, which the guard above selected.
  if (!BLOKUJ(ctx, 1)) return;
  const std::uint32_t recno = a.recno();
  a.deleteRecord();
  // The mark is removed, but the marked sum is left unchanged.
  auto it = std::find(ctx.marks.begin(), ctx.marks.end(), recno);
  if (it != ctx.marks.end()) {
    ctx.marks.erase(it);
    ctx.publishMarks();
  }
  a.flush();
  a.unlock();
  HorizontalView& h = *w.hor;
  const bool hidden = rt.settings.deletedHidden;
  // Deleted records are hidden while moving off the deleted one, then the setting is restored.
  rt.settings.deletedHidden = true;
  // When there is no next record in a restricted window, the cursor goes to the last row, or past
  // the end if that row is out of scope.
  if (h.skip(1) == 0 && !w.state.unrestricted) {
    h.goBottom();
    if (!h.inScope()) a.goTo(a.lastRec() + 1);
  }
  rt.settings.deletedHidden = hidden;
  if (w.state.horizontalActive)
    h.refreshAll();
  else
    w.vert->refreshAll();
}

void UPREAD(BrowseContext& ctx, Window& w) {
  console::Field* f = console::GETACTIVE(ctx.console);
  if (!f || !w.state.horizontalActive) return;
  HorizontalView& h = *w.hor;
  storage::Runtime& rt = ctx.runtime;
  const std::string expression = h.columns[static_cast<std::size_t>(h.colPos - 1)].value;
  storage::Workspace::SelectGuard sel(rt.workspace, w.area);
  storage::WorkArea& a = h.table();
  const std::uint32_t recno = a.recno();
  // Does nothing on the first row. Otherwise it reads the same field, or else the variable of that
  // name, from the record above, then returns to the original record.
  if (h.skip(-1) == 0) return;
  Value above;
  const int pos = a.fieldPos(f->name);
  if (pos != 0)
    above = a.get(pos);
  else if (const Value* v = rt.variables.find(f->name))
    above = *v;
  a.goTo(recno);
  // A nil value from above leaves the field as it is; any other value replaces it and is
  // redisplayed at once.
  if (above.isNil()) return;
  f->varPut(above);
  f->updateBuffer();
  f->display(ctx.console);
}

}  // namespace browse
