// SL and SLGET: the value of the field being read chosen from a dictionary
// (F8, Ctrl-T) or checked against it (any other key: the field's
// validation).
#include <algorithm>

#include "browse/doedit.h"
#include "browse/pickers/pick_frame.h"
#include "browse/pickers/pickers.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/expr/picture.h"

namespace browse {

namespace key = console::key;

using storage::Value;

namespace {

// The text one marked row contributes in multi-select: a character field as
// it stands, anything else as shown without blanks.
std::string collected(storage::Runtime& rt, storage::WorkArea& a, int field) {
  // Field numbers are 1-based. A number outside the table's fields contributes an empty text, and
  // storeMarked still appends its "," after it.
  if (field < 1 || field > a.fieldCount()) return {};
  const Value v = a.get(field);
  if (v.isCharacter()) return v.text();
  // A non-character value is formatted with an empty picture and the runtime's date setting. Its
  // leading and trailing blanks are then cut, so a value shown as "   42" contributes "42".
  std::string t = storage::expr::Picture("").format(v, rt.settings.dates);
  t.erase(0, t.find_first_not_of(' '));
  // For an all-blank text, the first erase empties the string. find_last_not_of then returns npos,
  // npos + 1 wraps to 0, and this erase does nothing.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The marked rows' values, each followed by ",", then the field's previous
// value, cut to the variable's length: the field keeps its width.
void storeMarked(BrowseContext& ctx, storage::WorkArea& a, int field) {
  // With no field being read there is nowhere to store the list.
  console::Field* f = console::GETACTIVE(ctx.console);
  if (!f) return;
  // The loop moves the dictionary to every marked record, so its current record is remembered and
  // put back before the field is touched.
  const std::uint32_t here = a.recno();
  std::string list;
  for (std::uint32_t r : ctx.marks) {
    a.goTo(r);
    list += collected(ctx.runtime, a, field) + ",";
  }
  a.goTo(here);
  const Value previous = f->varGet();
  // Only a character variable takes the list. Otherwise nothing is stored, though the dictionary
  // has already been put back.
  if (!previous.isCharacter()) return;
  list += previous.text();
  // The previous value was appended, so the list is never shorter than it and this only cuts. With
  // marks giving "3" and "7" and a previous value "AB   ", "3,7,AB   " becomes "3,7,A".
  list.resize(previous.text().size());
  f->varPut(Value::character(list));
  f->updateBuffer();
  console::CLEARBUFFER(ctx.console);
}

BrowseOptions listOptions(BrowseContext& ctx, const PickerCall& call, int records, int top, std::optional<int> left) {
  storage::Runtime& rt = ctx.runtime;
  BrowseOptions o = pickListOptions(ctx, call.set, call.view, call.trace, call.orders, call.selectionColumn,
                                    call.lockMode, call.keepSlot);
  o.top = top;
  o.left = left;
  o.bottom = call.bottom ? *call.bottom : pickerBottom(records, top);
  // Only rows added during this pick may be corrected or deleted.
  const bool edit = call.editFlag;
  const int area = rt.workspace.selected();
  // Records are counted before the list opens, so a record number above that count was appended
  // during this pick. The predicate is re-evaluated at each call against the area that was
  // selected (the dictionary) when the options were built.
  auto added = [&rt, area, records, edit] {
    storage::WorkArea* a = rt.workspace.area(area);
    return edit && a && !a->eof() && a->recno() > static_cast<std::uint32_t>(records);
  };
  o.editAllowed = added;
  o.deleteAllowed = added;
  o.appendAllowed = [edit] { return edit; };
  return o;
}

}  // namespace

bool SL(BrowseContext& ctx, const PickerCall& call) {
  console::Console& c = ctx.console;
  storage::Runtime& rt = ctx.runtime;
  // The key that called SL decides between list and lookup. It is read before PickFrame unbinds
  // the picker keys.
  const int trigger = c.lastKey();
  PickFrame frame(ctx, false);
  const int area = frame.selectDictionary(call.alias);
  storage::WorkArea& a = *rt.workspace.area(area);
  const int records = static_cast<int>(a.lastRec());
  rt.variables.setPublic("_ILEREC", Value::number(records));
  // The dictionary's order and record are captured before the list changes them. They are put back
  // at the end of SL only when restore is set.
  DictionaryPosition position(a, call.restore);
  bool result = false;
  bool escaped = false;
  if (isPickerKey(trigger)) {
    // With restore set, the list starts at the top under listOrder; without it, the list opens
    // where the dictionary already stands.
    if (call.restore) {
      if (call.listOrder) a.setOrder(*call.listOrder);
      a.goTop();
    }
    std::optional<int> left;
    // A left edge of 1000 or more has 1000 taken off, e.g. 1012 opens at column 12. The flag keeps
    // the keyboard after Esc (see keepKeys).
    if (call.left) left = *call.left >= 1000 ? *call.left - 1000 : *call.left;
    auto w = pickWindow(ctx, listOptions(ctx, call, records, call.top.value_or(0), left));
    if (w) {
      // DOEDIT returning 0 counts as Esc. SL still returns true whenever a window opened, whether
      // or not the operator escaped.
      escaped = DOEDIT(ctx, w) == 0;
      result = true;
      const int n = call.selectionColumn;
      // In multi-select, a selection column above 1000 names the field collected, e.g. 1003
      // collects field 3.
      if (call.multiSelect && !ctx.marks.empty()) storeMarked(ctx, a, n > 1000 ? n - 1000 : n);
    }
  } else {
    console::Field* f = console::GETACTIVE(c);
    if (f) {
      Value wanted;
      {
        // The variable is read with the caller's area selected. The guard's block ends before the
        // dictionary is searched.
        storage::Workspace::SelectGuard caller(rt.workspace, frame.callerArea());
        wanted = f->varGet();
      }
      if (call.lookupOrder) a.setOrder(*call.lookupOrder);
      // In lookup mode the result is whether the seek found the value, under lookupOrder when one
      // is given.
      result = a.seek(wanted, false);
    }
  }
  const bool keepKeys = call.left && *call.left >= 1000;
  // The keyboard buffer is cleared only after Esc from a list given a top or left edge, and not
  // when the left edge carried the 1000 flag.
  if (escaped && (call.top || call.left) && !keepKeys) console::CLEARBUFFER(c);
  return result;
}

// Each bindKey returns the handler it replaces. Only the first bind keeps those, so a second SLGET
// does not overwrite the original handlers with the first picker's.
void PickerKeys::bind(console::Console& c, console::Console::KeyHandler open) {
  auto f8 = c.bindKey(key::F(8), open);
  auto t = c.bindKey(ctrlT(), open);
  if (!bound_) {
    f8_ = std::move(f8);
    ctrlT_ = std::move(t);
    bound_ = true;
  }
  console::CURSORON(c, true);
}

// Without a prior bind, only the cursor is unmarked.
void PickerKeys::unbind(console::Console& c) {
  if (bound_) {
    c.bindKey(key::F(8), std::move(f8_));
    c.bindKey(ctrlT(), std::move(ctrlT_));
    f8_ = nullptr;
    ctrlT_ = nullptr;
    bound_ = false;
  }
  console::CURSORON(c, false);
}

}  // namespace browse
