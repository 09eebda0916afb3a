// The month and day range a transfer run posts, as every generator gets it.
#pragma once

#include <string>

#include "storage/date.h"

namespace transfer {

struct GeneratorPeriod {
  std::string month;       // _TMIES, "01" … "12"
  storage::Date from, to;  // the chosen day range
  // Directory of the program's own tables (POBDEK); empty: the working
  // directory, as in the installed program.
  std::string programDir;
};

}  // namespace transfer
