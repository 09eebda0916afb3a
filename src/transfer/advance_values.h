// The values of advance invoices settled by sales documents: the "|ZAL"
// lines of SPR_T summed per sales document and rate code into ZAL_RR in the
// work directory, where the sales postings deduct them.
#pragma once

#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"

namespace transfer {

// One "|ZAL" line of SPR_T.LINIA taken apart (columns 5–66).
struct AdvanceLine {
  std::string invoice;   // columns 5–20
  std::string dateText;  // columns 21–28, dd.mm.yy
  std::string rate;      // columns 29–30
  double net = 0, vat = 0, paid = 0;
};
AdvanceLine parseAdvanceLine(std::string_view line);

// Builds ZAL_RR (and the intermediate SPR_RR) in the work directory. When
// SPR_T is missing there it shows its message and writes nothing.
void prepareAdvanceValues(console::Console& c, storage::Runtime& rt);

}  // namespace transfer
