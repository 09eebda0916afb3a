// PLIK: the check of a destination the operator typed. Some destinations
// set the language, codes, conversion and feed lines that go with them.
#pragma once

#include <string>

#include "console/console.h"
#include "report/print_variant.h"
#include "storage/runtime.h"

namespace report {

// Checks `v.port` (trimmed and upper-cased in place). True when accepted;
// the variant's append mark, language, codes, conversion and feed lines
// are set as the destination requires. A file destination must be a plain
// name: directories, "..", drive letters and device names are refused, so
// report files stay in the station directory.
bool PLIK(console::Console& c, storage::Runtime& rt, PrintVariant& v);

}  // namespace report
