// The "DRUKARKA" dialog: every setting of a print variant in one form, the
// destination checked by PLIK, and the answer to "Zapamiętać ..." deciding
// whether the variant is written back to PARADRUK.
#pragma once

#include "console/console.h"
#include "report/print_variant.h"
#include "storage/runtime.h"

namespace report {

// Edits `v` in place (the report prints with what was typed whether or not
// it is saved). False when the operator left with Esc (`v` unchanged).
bool printerDialog(console::Console& c, storage::Runtime& rt, PrintVariant& v);

}  // namespace report
