// The rows of one cash report: every line of every receipt (KP) and
// disbursement (KW) dated within the report, written into the report work
// table RAP_P_R (one row per line) for the posting rules to expand.
#pragma once

#include <string>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"

namespace transfer::generators {

class GeneratorScope;

struct CashDocuments {
  std::string work;      // _SCIEZKA: where the cash tables are
  std::string reg;       // register number: KP<reg>_N ...; empty for KP_N ...
  bool kpwWithRegister;  // KPW "KP01" (several registers) or "KP" (one)
};

// Appends to the table open in `targetArea` the lines of the documents of
// `prefix` ("KP" or "KW") dated from `from` to `to`, headers in date order.
// The temporary index files made on the way go with `scope`. False when one
// of the two tables could not be opened (every table of this call is closed
// either way).
bool appendCashLines(console::Console& c, storage::Runtime& rt, const CashDocuments& docs, const std::string& prefix,
                     storage::Date from, storage::Date to, int targetArea, GeneratorScope& scope);

}  // namespace transfer::generators
