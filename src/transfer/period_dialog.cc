#include "transfer/period_dialog.h"

#include <vector>

#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "transfer/tables/table_def.h"

namespace transfer {

using namespace storage::literals;
using storage::Value;

namespace {

console::FieldCheck range(console::Console& c, const double& low, const double& high) {
  return [&c, &low, &high](console::Field& f) {
    return console::RANGECHECK(c, f, Value::number(low), Value::number(high));
  };
}

bool escaped(console::Console& c) { return c.lastKey() == console::key::Esc; }

}  // namespace

storage::Date lastDayOfMonth(int year, int month) {
  if (month == 12) return storage::Date::fromYmd(year, 12, 31);
  return storage::Date::fromJulian(storage::Date::fromYmd(year, month + 1, 1).julian() - 1);
}

std::optional<Period> askPeriod(console::Console& c, storage::Runtime& rt, const storage::Date& today) {
  // Enter is needed to leave a full field while the dialog lasts.
  console::ConfirmSetting confirm(c, true);
  auto& s = c.screen();
  double month = today.month(), year = today.year();
  const double monthLow = 1, monthHigh = 12, yearLow = today.year() - 1, yearHigh = today.year();
  {
    s.write(1, 0, "Miesiąc :"_cp, c.standard());
    s.write(1, 30, "Rok :", c.standard());
    std::vector<console::Field> fields;
    fields.emplace_back("MIESIAC", 1, 10, console::valueAccess(month, 2, 0), "@Z 99");
    fields.back().postBlock = range(c, monthLow, monthHigh);
    fields.emplace_back("ROK", 1, 36, console::valueAccess(year, 4, 0), "@Z 9999");
    fields.back().postBlock = range(c, yearLow, yearHigh);
    fields.back().dates = rt.settings.dates;
    console::READMODAL(c, fields);
    if (escaped(c)) return std::nullopt;
  }
  Period p;
  p.month = static_cast<int>(month);
  p.year = static_cast<int>(year);
  p.monthText = tables::monthText(p.month);
  const storage::Date last = lastDayOfMonth(p.year, p.month);

  double first = 1, end = last.day();
  const double one = 1, lastDay = last.day();
  {
    s.write(2, 0, "Dzień początkowy :"_cp, c.standard());
    s.write(3, 0, "Dzień końcowy    :"_cp, c.standard());
    std::vector<console::Field> fields;
    fields.emplace_back("DZIEN_P", 2, 19, console::valueAccess(first, 2, 0), "99");
    fields.back().postBlock = range(c, one, end);
    fields.emplace_back("DZIEN_K", 3, 19, console::valueAccess(end, 2, 0), "99");
    fields.back().postBlock = range(c, first, lastDay);
    // A field's check runs only when its value changed, so a start day
    // moved past an end day left as it was would pass: the form is checked
    // again as it closes, and read again from the end day until it holds.
    for (int start = 1;; start = 2) {
      console::READMODAL(c, fields, start);
      if (escaped(c)) return std::nullopt;
      if (first <= end) break;
      console::showRange(c, fields[1], Value::number(first), Value::number(lastDay));
    }
  }
  p.from = storage::Date::fromYmd(p.year, p.month, static_cast<int>(first));
  p.to = storage::Date::fromYmd(p.year, p.month, static_cast<int>(end));
  return p;
}

}  // namespace transfer
