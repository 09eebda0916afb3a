// The print of the new-contractor list FIR after its review: WYDRUK with
// column set "FIR", view "V1", variant 1, repeated while it asks for it.
#pragma once

#include "console/console.h"
#include "storage/runtime.h"

namespace transfer::contractors {

// REQUIRES: FIR open under its alias.
void printNewContractors(console::Console& c, storage::Runtime& rt);

}  // namespace transfer::contractors
