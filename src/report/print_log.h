// The document print log WYDRUKI (index files WYDRUK_D, WYDRUK_W,
// WYDRUK_C): which copy of a document (public `_DRU_DOK`) a print is.
// Used only when `_DRU_DOK` holds a document and WYDRUK_D.NTX exists;
// otherwise both answer 0.
#pragma once

#include "console/console.h"
#include "storage/runtime.h"

namespace report {

// Appends an entry (document, date, time, operator, number) and returns the
// number: 0 for the first print, then 1, 2, ... (a first entry still
// numbered 0 becomes 1 once the document is printed again).
int NR_WYDRUKU(console::Console& c, storage::Runtime& rt);
// The number the next print would get, without writing.
int WYDRUK_NR(console::Console& c, storage::Runtime& rt);

}  // namespace report
