// Today's date and the time of day, with the fixed clock tests use
// (POBRANIE_NOW = YYYY-MM-DD or YYYY-MM-DDTHH:MM); the monotonic clock that
// paces screen updates.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "storage/date.h"

namespace console {

struct LocalTime {
  storage::Date date;
  int hour = 0, minute = 0, second = 0;

  // "HH:MM:SS", as the logs record the time.
  std::string timeText() const;
};

LocalTime localNow();

// The monotonic clock pacing screen updates; tests give their own.
using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace console
