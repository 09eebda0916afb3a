// The report routines stored expressions call by name (report definitions,
// browser layouts): WYDRUK, LPORZ, TXT_KONWERS, TXT_OBROBKA, DO_DBF,
// NR_WYDRUKU, WYDRUK_NR, PLIK, PRINTER_OK, and the printer positioning a header,
// footer or extra-lines callback prints with (PROW, PCOL, SETPRC, DEVPOS,
// DEVOUT, QOUT, QQOUT, EJECT).
#pragma once

#include "console/console.h"
#include "storage/runtime.h"

namespace report {

// REQUIRES: the console outlives the runtime's use of them.
void registerReportFunctions(console::Console& c, storage::Runtime& rt);

}  // namespace report
