/*
 * Converts Gregorian dates to and from Julian day numbers with integer arithmetic, and reads and
 * writes their text forms. fromYmd checks the date and computes the day number; ymd reverses it,
 * and year, month and day each call ymd. Parsers return the empty date (day number 0) instead of
 * failing, and formatters give blanks for it.
 */
#include "storage/date.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

#include "storage/platform/file.h"

namespace storage {

bool Date::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Date::daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

Date Date::fromYmd(int y, int m, int d) {
  // An impossible day gives the empty date, e.g. 29.02.2023.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return Date{};
  // Gregorian calendar to Julian day number (Fliegel & Van Flandern).
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  // Worked example, 2000-01-01: a = 1, yy = 6799, mm = 10, so jd = 1 + 306 + 2481635 + 1699 - 67 +
  // 16 - 32045 = 2451545.
  std::int32_t jd = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  return fromJulian(jd);
}

void Date::ymd(int& y, int& m, int& d) const {
  // The empty date yields 0 for year, month and day.
  if (jd_ == 0) {
    y = m = d = 0;
    return;
  }
  // 64-bit intermediates keep 4 * a from overflowing for any day number fromJulian accepts.
  std::int64_t a = jd_ + 32044;
  std::int64_t b = (4 * a + 3) / 146097;
  std::int64_t c = a - 146097 * b / 4;
  std::int64_t dd = (4 * c + 3) / 1461;
  std::int64_t e = c - 1461 * dd / 4;
  std::int64_t mm = (5 * e + 2) / 153;
  d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

int Date::year() const {
  int y, m, d;
  ymd(y, m, d);
  return y;
}
int Date::month() const {
  int y, m, d;
  ymd(y, m, d);
  return m;
}
int Date::day() const {
  int y, m, d;
  ymd(y, m, d);
  return d;
}
// For 2451545 (2000-01-01): 2451546 % 7 = 6, plus 1 gives 7, Saturday.
int Date::dayOfWeek() const { return jd_ == 0 ? 0 : static_cast<int>((jd_ + 1) % 7) + 1; }

namespace {

// Reads exactly n digits; false on anything else.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

void put(std::string& out, int value, int width) {
  // Appends width zeros, then writes digits from the right; only the low width digits survive,
  // e.g. 5 with width 2 gives "05".
  out.append(static_cast<std::size_t>(width), '0');
  for (std::size_t i = out.size(); width-- > 0; value /= 10) out[--i] = static_cast<char>('0' + value % 10);
}

}  // namespace

Date Date::fromDtos(std::string_view s) {
  int y, m, d;
  // Only the first eight characters are read; blanks fail the digit test and give the empty date.
  if (s.size() < 8 || !digits(s, 0, 4, y) || !digits(s, 4, 2, m) || !digits(s, 6, 2, d)) return Date{};
  return fromYmd(y, m, d);
}

Date Date::fromText(std::string_view s, const DateSettings& settings) {
  // Day, month and year are runs of digits separated by any non-digit, as
  // typed into a date picture; surrounding blanks are ignored.
  int parts[3] = {0, 0, 0};
  int lengths[3] = {0, 0, 0};
  int n = 0;
  std::size_t i = 0;
  while (i < s.size() && n < 3) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      int v = 0, len = 0;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        // Only the first six digits are accumulated so long runs cannot overflow; len still counts
        // them all.
        if (len < 6) v = v * 10 + (s[i] - '0');
        ++len;
        ++i;
      }
      parts[n] = v;
      lengths[n] = len;
      ++n;
    } else {
      ++i;
    }
  }
  if (n < 3) return Date{};
  int year = parts[2];
  // Years of one or two digits go into the epoch window: with epoch 1950, "49" becomes 1900 + 49 =
  // 1949, below 1950, so 2049, while "50" stays 1950.
  if (lengths[2] <= 2) {
    int base = settings.epoch / 100 * 100;
    year += base;
    if (year < settings.epoch) year += 100;
  }
  // Runs are taken as day, month, year in that order.
  return fromYmd(year, parts[1], parts[0]);
}

Date Date::today() {
  // A value that fails the YYYY-MM-DD check falls back to the clock; anything after the tenth
  // character is ignored.
  if (const char* now = std::getenv("POBRANIE_NOW"); now && *now) {
    std::string_view s(now);
    int y, m, d;
    if (s.size() >= 10 && digits(s, 0, 4, y) && digits(s, 5, 2, m) && digits(s, 8, 2, d)) return fromYmd(y, m, d);
  }
  const std::tm tm = platform::localCalendar(std::time(nullptr));
  // struct tm counts years from 1900 and months from 0.
  return fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string Date::dtos() const {
  if (empty()) return std::string(8, ' ');
  int y, m, d;
  ymd(y, m, d);
  std::string out;
  put(out, y, 4);
  put(out, m, 2);
  put(out, d, 2);
  return out;
}

std::string Date::toText(const DateSettings& settings) const {
  // The blank width matches the filled form: 10 with century, otherwise 8.
  if (empty()) return std::string(settings.century ? 10 : 8, ' ');
  int y, m, d;
  ymd(y, m, d);
  std::string out;
  put(out, d, 2);
  out += '.';
  put(out, m, 2);
  out += '.';
  put(out, settings.century ? y : y % 100, settings.century ? 4 : 2);
  return out;
}

}  // namespace storage
