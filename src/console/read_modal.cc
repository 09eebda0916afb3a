#include "console/read_modal.h"

#include <algorithm>

namespace console {

namespace {

// Makes a read the innermost one for its lifetime, also when a key handler
// ends the program through an exception.
class ActiveRead {
 public:
  ActiveRead(Console& c, ReadState& state) : c_(c), state_(state), shape_(c.cursorShape()) {
    state_.outer = c.activeRead;
    c.activeRead = &state_;
  }
  ~ActiveRead() {
    c_.activeRead = state_.outer;
    c_.readUpdated = state_.updated;
    c_.screen().setCursor(23, 0);
    c_.setCursorShape(shape_);
  }
  ActiveRead(const ActiveRead&) = delete;
  ActiveRead& operator=(const ActiveRead&) = delete;

 private:
  Console& c_;
  ReadState& state_;
  int shape_;
};

}  // namespace

bool READMODAL(Console& c, std::vector<Field>& fields, int start, std::source_location where) {
  if (fields.empty()) {
    c.screen().setCursor(23, 0);
    return false;
  }
  ReadState state;
  state.fields = &fields;
  state.caller = Caller{where.function_name(), static_cast<int>(where.line())};
  ActiveRead active(c, state);
  for (Field& f : fields) f.display(c);

  const int n = static_cast<int>(fields.size());
  int pos = std::clamp(start - 1, 0, n - 1);
  int direction = 1;
  while (pos < n && !state.kill) {
    state.active = pos;
    state.mouseTarget = -1;
    Field& f = fields[static_cast<std::size_t>(pos)];
    f.exitState = GetExit::None;
    if (f.reader)
      f.reader(c, f);
    else
      GETREADER(c, f);
    if (state.kill) break;
    switch (f.exitState) {
      case GetExit::Up:
        --pos;
        direction = -1;
        break;
      case GetExit::Top:
        pos = 0;
        direction = 1;
        break;
      case GetExit::Bottom:
        pos = n - 1;
        direction = -1;
        break;
      case GetExit::Write:
      case GetExit::Escape:
        pos = n;
        break;
      case GetExit::When:
        pos += direction;
        break;
      case GetExit::MouseHit:
        if (state.mouseTarget >= 0 && state.mouseTarget < n) {
          direction = state.mouseTarget < pos ? -1 : 1;
          pos = state.mouseTarget;
        } else {
          ++pos;
        }
        break;
      case GetExit::Shortcut:
        break;
      default:
        ++pos;
        direction = 1;
        break;  // down, enter, or a reader that set nothing
    }
    // Nothing above the first field: the read turns back down, so a form
    // whose fields all refuse runs off its end instead of circling.
    if (pos < 0) {
      pos = 0;
      direction = 1;
    }
  }
  state.active = -1;
  return state.updated;
}

bool GETPREVALIDATE(Console& c, Field& f) {
  (void)c;
  if (!f.preBlock) return true;
  if (f.preBlock(f)) return true;
  f.exitState = GetExit::When;
  return false;
}

bool GETPOSTVALIDATE(Console& c, Field& f) {
  // Esc and moves backwards are not checked: the operator may always go
  // back or give up.
  if (f.exitState == GetExit::Escape || f.exitState == GetExit::Up || f.exitState == GetExit::Top) return true;
  if (f.badDate()) {
    c.tone(440, 1);
    f.home();
    return false;
  }
  // The validation sees the new value in the variable.
  if (f.hasFocus() && f.changed()) {
    f.assign();
    if (c.activeRead) c.activeRead->updated = true;
  }
  if (!f.postBlock) return true;
  const bool valid = f.postBlock(f);
  // The validation may have changed the variable (SZ, SP): the field shows,
  // and later assigns, what it holds now.
  f.updateBuffer();
  return valid;
}

bool READKILL(Console& c, std::optional<bool> kill) {
  if (!c.activeRead) return false;
  const bool previous = c.activeRead->kill;
  if (kill) c.activeRead->kill = *kill;
  return previous;
}

bool UPDATED(Console& c) { return c.activeRead ? c.activeRead->updated : c.readUpdated; }

bool READUPDATED(Console& c, std::optional<bool> value) {
  const bool previous = UPDATED(c);
  if (value) {
    if (c.activeRead)
      c.activeRead->updated = *value;
    else
      c.readUpdated = *value;
  }
  return previous;
}

Field* GETACTIVE(Console& c) {
  ReadState* s = c.activeRead;
  if (!s || !s->fields || s->active < 0 || s->active >= static_cast<int>(s->fields->size())) return nullptr;
  return &(*s->fields)[static_cast<std::size_t>(s->active)];
}

bool REDISPLAY(Console& c, std::vector<Field>& fields) {
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) it->display(c);
  return true;
}

}  // namespace console
