/*
 * Gives the current local date and time. When POBRANIE_NOW is set and non-empty, the date comes
 * from Date::today() and the hour and minute from that text. Otherwise, or if that date is empty,
 * everything is read from the system clock.
 */
#include "console/clock.h"
#include "storage/platform/file.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace console {

namespace {

// Returns false when fewer than two characters remain at position at, or when either of them is
// not a decimal digit.
bool twoDigits(std::string_view s, std::size_t at, int& out) {
  if (s.size() < at + 2) return false;
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

}  // namespace

std::string LocalTime::timeText() const {
  char buf[32];
  // The % 100 keeps each field to two digits, so out-of-range values cannot overrun the text.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour % 100, minute % 100, second % 100);
  return buf;
}

LocalTime localNow() {
  LocalTime now;
  if (const char* fixed = std::getenv("POBRANIE_NOW"); fixed && *fixed) {
    std::string_view s(fixed);
    now.date = storage::Date::today();
    int h = 0, m = 0;
    // Hour and minute are taken only when position 10 is 'T', position 13 is ':' and both values
    // are in range; otherwise they stay 0. Seconds always stay 0 under the fixed clock.
    if (s.size() >= 16 && s[10] == 'T' && s[13] == ':' && twoDigits(s, 11, h) && twoDigits(s, 14, m) && h < 24 &&
        m < 60) {
      now.hour = h;
      now.minute = m;
    }
    // An empty date falls through to the system clock below.
    if (!now.date.empty()) return now;
  }
  std::time_t t = std::time(nullptr);
  std::tm tm = storage::platform::localCalendar(t);
  // std::tm counts years from 1900 and months from 0.
  now.date = storage::Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  now.hour = tm.tm_hour;
  now.minute = tm.tm_min;
  now.second = tm.tm_sec;
  return now;
}

}  // namespace console
