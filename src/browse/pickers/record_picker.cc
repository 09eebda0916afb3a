// SLR: a record chosen from a dictionary; the record pickers' key hooks.
#include "browse/doedit.h"
#include "browse/pickers/pick_frame.h"
#include "browse/pickers/pickers.h"
#include "browse/pickers/record_list.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "storage/expr/evaluator.h"

namespace browse {

namespace key = console::key;

using storage::Value;

namespace {

// Only Enter and Ctrl-Enter choose. The record is taken from the active browser's area, or else
// the current area, and end of table or no area gives 0.
void chosen(BrowseContext& ctx, int k) {
  if (k != key::Enter && k != key::CtrlEnter) return;
  storage::WorkArea* a = ctx.active ? ctx.runtime.workspace.area(ctx.active->area) : ctx.runtime.workspace.current();
  ctx.runtime.variables.setPublic("_KTORY_REKORD", Value::number(a && !a->eof() ? a->recno() : 0));
  console::CLEARBUFFER(ctx.console);
}

}  // namespace

void PODAJ_REK(BrowseContext& ctx, int k) { chosen(ctx, k); }

// _ZAZ gets a new array holding _ZAZNACZONE's elements. When that variable is missing or is not an
// array, _ZAZ is an empty array.
void DAJ_REKXY(BrowseContext& ctx, int k) {
  const Value* marks = ctx.runtime.variables.find("_ZAZNACZONE");
  auto copy = std::make_shared<storage::Array>();
  if (marks && marks->isArray()) *copy = *marks->arrayValue();
  ctx.runtime.variables.setPublic("_ZAZ", Value::array(copy));
  chosen(ctx, k);
}

BrowseOptions recordListOptions(BrowseContext& ctx, const RecordPickerCall& call, int records, int lockMode) {
  BrowseOptions o =
      pickListOptions(ctx, call.set, call.view, call.trace, call.orders, call.selectionColumn, lockMode, call.keepSlot);
  o.top = 0;
  o.left = call.left;
  // A non-empty trace expression makes the window one row taller.
  o.bottom = recordPickerBottom(records, !call.trace.empty());
  const bool edit = call.editFlag;
  o.editAllowed = [edit] { return edit; };
  o.appendAllowed = [edit] { return edit; };
  o.deleteAllowed = [edit] { return edit; };
  return o;
}

int recordPickerLock(const RecordPickerCall& call) {
  // With the edit flag, a given lock mode 0 becomes 2. Without the flag and without a given mode,
  // the lock is 0.
  int lock = call.lockMode.value_or(call.editFlag ? 2 : 0);
  if (call.editFlag && lock == 0) lock = 2;
  return lock;
}

RecordPick::RecordPick(BrowseContext& ctx, const RecordPickerCall& call, bool settlement)
    : ctx_(ctx),
      call_(call),
      trigger_(ctx.console.lastKey()),
      frame_(ctx, settlement),
      a_(*ctx.runtime.workspace.area(frame_.selectDictionary(call.alias))),
      records_(static_cast<int>(a_.lastRec())) {
  ctx.runtime.variables.setPublic("_KTORY_REKORD", Value::number(0));
  ctx.runtime.variables.setPublic("_ILEREC", Value::number(records_));
  // An empty dictionary never opens. Otherwise the list opens on a picker key, or with the
  // open-anyway flag.
  opens_ = records_ > 0 && (isPickerKey(trigger_) || call.openAnyway);
  if (!opens_) return;
  // The position is captured only when the list opens, after the frame has selected the
  // dictionary.
  position_.emplace(a_, call.restore);
  if (call.restore) {
    if (call.listOrder) a_.setOrder(*call.listOrder);
    a_.goTop();
  }
}

BrowseOptions RecordPick::options(std::function<void(int)> hook) const {
  BrowseOptions o = recordListOptions(ctx_, call_, records_, recordPickerLock(call_));
  // The hook only observes each key and returns no key of its own.
  o.keyHook = [hook](int k) -> std::optional<int> {
    hook(k);
    return std::nullopt;
  };
  return o;
}

bool SLR(BrowseContext& ctx, const RecordPickerCall& call) {
  storage::Runtime& rt = ctx.runtime;
  RecordPick pick(ctx, call, false);
  if (!pick.opens()) return true;
  BrowseOptions o = pick.options([&ctx](int k) { PODAJ_REK(ctx, k); });
  const std::string colour = call.firstColumnColour;
  // The colour expression is evaluated at each call. A result other than an array whose first two
  // elements are numbers gives pair {1, 2}.
  o.firstColumnColour = [&rt, colour]() -> std::pair<int, int> {
    const Value v = storage::expr::evaluate(rt, colour);
    if (v.isArray() && v.arrayValue()->size() >= 2 && (*v.arrayValue())[0].isNumeric() &&
        (*v.arrayValue())[1].isNumeric())
      return {static_cast<int>((*v.arrayValue())[0].num()), static_cast<int>((*v.arrayValue())[1].num())};
    return {1, 2};
  };
  // SLR returns true whether or not a window opened or a record was chosen.
  if (auto w = pickWindow(ctx, o)) DOEDIT(ctx, w);
  return true;
}

}  // namespace browse
