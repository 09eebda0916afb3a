// The period dialog of the transfer run: month and year, then the day range
// of that month, each read with Enter required to leave a full field.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"

namespace transfer {

struct Period {
  int month = 0, year = 0;
  std::string monthText;  // _TMIES
  storage::Date from, to;
};

// Last day of a month (31 December for month 12).
storage::Date lastDayOfMonth(int year, int month);

// Asks for the period on rows 1 to 3; nullopt when the operator left either
// dialog with Esc. `today` gives the initial month and year and the years
// accepted (last year and this one).
std::optional<Period> askPeriod(console::Console& c, storage::Runtime& rt, const storage::Date& today);

}  // namespace transfer
