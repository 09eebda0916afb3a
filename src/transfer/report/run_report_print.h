// The run report on paper (or in a PDF): offered at the end of an attended
// run, printed through the same print dialog as every other report.
#pragma once

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/report/run_report.h"

namespace transfer {

// The report's lines as the rows of a work table in the station directory,
// printed through WYDRUK with the column layout "RAP_POB" of EDIT (added
// to EDIT the first time). Nothing happens when the operator declines.
void offerRunReportPrint(console::Console& c, storage::Runtime& rt, const RunReport& report);

}  // namespace transfer
