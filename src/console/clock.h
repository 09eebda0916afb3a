// Today's date and the time of day, with the fixed clock tests use
// (POBRANIE_NOW = YYYY-MM-DD or YYYY-MM-DDTHH:MM).
#pragma once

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

}  // namespace console
