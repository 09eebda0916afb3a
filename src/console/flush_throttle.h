// When a screen the program changed without asking for a key is shown: at
// once if it was last shown long enough ago, otherwise at the next change or
// the next point of a long operation that asks (Console::showIfDue) after
// that, or at the next key request, which always shows it. Progress rows
// then reach the terminal as they change, while thousands of writes a
// second do not each cost an update.
#pragma once

#include <chrono>
#include <optional>

#include "console/clock.h"

namespace console {

class FlushThrottle {
 public:
  static constexpr std::chrono::milliseconds kInterval{40};

  explicit FlushThrottle(MonotonicNow now = std::chrono::steady_clock::now,
                         std::chrono::milliseconds interval = kInterval)
      : now_(std::move(now)), interval_(interval) {}

  // The screen changed. True when it is to be shown now: it has never been
  // shown, or the interval has passed since it last was.
  bool changed();
  // A change is waiting and the interval has passed since the screen was
  // last shown.
  bool due() const;
  // The screen was shown (a key request, an explicit refresh): nothing is
  // waiting and the interval starts again.
  void shown();
  // Whether a change is waiting to be shown.
  bool dirty() const { return dirty_; }

 private:
  MonotonicNow now_;
  std::chrono::milliseconds interval_;
  std::optional<std::chrono::steady_clock::time_point> last_;
  bool dirty_ = false;
};

}  // namespace console
