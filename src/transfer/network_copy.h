// Network mode: the source tables the enabled kinds need are copied from
// the source directory into the work directory before anything else runs,
// so the source system only ever sees short shared read-only opens.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"

namespace transfer {

// Copies every group whose condition holds, writing the progress texts on
// row 6 and acknowledged messages for missing tables. False when the
// operator gave up waiting for a table (the run ends). REQUIRES: the
// configuration's public variables exist. `copied`, when given, receives
// the name of every table copied, in order.
bool copySourceTables(console::Console& c, storage::Runtime& rt, std::vector<std::string>* copied = nullptr);

}  // namespace transfer
