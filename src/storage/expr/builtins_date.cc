// Date and time functions.
#include <chrono>
#include <ctime>

#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/platform/file.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// Indexed by month() - 1, so month 1 gives "January".
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// Indexed by dayOfWeek() - 1, so CDOW reads dayOfWeek as 1 to 7 with 1 for Sunday.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

Value DATE(Runtime&, Args) { return Value::date(Date::today()); }
// CTOD reads text by the runtime's date settings, the same settings DTOC uses to write it.
Value CTOD(Runtime& rt, Args a) { return Value::date(Date::fromText(textArg(a, 0, "CTOD"), rt.settings.dates)); }
Value DTOC(Runtime& rt, Args a) { return text(dateArg(a, 0, "DTOC").toText(rt.settings.dates)); }
// DTOS and STOD use a fixed form that does not depend on the date settings.
Value DTOS(Runtime&, Args a) { return text(dateArg(a, 0, "DTOS").dtos()); }
Value STOD(Runtime&, Args a) { return Value::date(Date::fromDtos(textArg(a, 0, "STOD"))); }

// Parts of the empty date are 0.
Value DAY(Runtime&, Args a) {
  Date d = dateArg(a, 0, "DAY");
  // The empty date is tested first, so it gives 0 instead of whatever day() holds for it.
  return num(d.empty() ? 0 : d.day());
}
Value MONTH(Runtime&, Args a) {
  Date d = dateArg(a, 0, "MONTH");
  return num(d.empty() ? 0 : d.month());
}
Value YEAR(Runtime&, Args a) {
  Date d = dateArg(a, 0, "YEAR");
  return num(d.empty() ? 0 : d.year());
}
// DOW has no empty-date test; it returns dayOfWeek() as it is.
Value DOW(Runtime&, Args a) { return num(dateArg(a, 0, "DOW").dayOfWeek()); }

Value CMONTH(Runtime&, Args a) {
  Date d = dateArg(a, 0, "CMONTH");
  // The empty date gives "" instead of indexing the table.
  return text(d.empty() ? std::string() : kMonths[d.month() - 1]);
}

Value CDOW(Runtime&, Args a) {
  Date d = dateArg(a, 0, "CDOW");
  return text(d.empty() ? std::string() : kDays[d.dayOfWeek() - 1]);
}

// Returns the local calendar time for now. When fraction is given, it also stores the part of the
// current second, in thousandths.
std::tm localNow(double* fraction) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm = storage::platform::localCalendar(t);
  if (fraction) {
    // The milliseconds since the epoch, taken modulo 1000: a count ending in 567 gives a fraction
    // of 0.567.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    *fraction = static_cast<double>(ms) / 1000.0;
  }
  return tm;
}

Value TIME(Runtime&, Args) {
  std::tm tm = localNow(nullptr);
  char buf[16];
  // The buffer holds the eight characters of "HH:MM:SS" plus the terminator.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text(buf);
}

Value SECONDS(Runtime&, Args) {
  double fraction = 0;
  std::tm tm = localNow(&fraction);
  // The fraction is cut, not rounded, to hundredths: 13:05:07 with a fraction of 0.567 gives
  // 47107.56.
  double s = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + static_cast<int>(fraction * 100) / 100.0;
  return num(s, 2);
}

const FunctionDef kDate[] = {
    {"DATE", DATE, 0, 0},       {"CTOD", CTOD, 1, 1},     {"DTOC", DTOC, 1, 1},   {"DTOS", DTOS, 1, 1},
    {"STOD", STOD, 1, 1},       {"DAY", DAY, 1, 1},       {"MONTH", MONTH, 1, 1}, {"YEAR", YEAR, 1, 1},
    {"DOW", DOW, 1, 1},         {"CMONTH", CMONTH, 1, 1}, {"CDOW", CDOW, 1, 1},   {"TIME", TIME, 0, 0},
    {"SECONDS", SECONDS, 0, 0},
};

}  // namespace

void registerDateFunctions(FunctionTable& table) { table.add(kDate); }

}  // namespace storage::expr
