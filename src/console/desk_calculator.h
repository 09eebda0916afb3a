// The desk calculator: a pop-up adding machine with a paper tape over the
// current screen, opened from a key while a field is being read. F10
// carries the last TOTAL into the numeric field being read.
#pragma once

#include "console/console.h"

namespace console {

// The key that opens the calculator in every field read: Alt-K.
int calculatorKey();

// Runs the calculator until Esc or F10; screen, colour, cursor, the last
// key and the bindings of F1 and F10 come back as they were. A call while
// one is open returns at once.
void FT_ADDER(Console& c);

// Binds calculatorKey() so that it opens the calculator while a field is
// being read (other waits ignore it).
void bindCalculatorKey(Console& c);

}  // namespace console
