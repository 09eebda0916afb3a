// The password prompt of guarded actions: six characters typed out of
// sight, compared with the expected password.
#pragma once

#include <string_view>

#include "console/console.h"

namespace console {

// True when the operator typed `expected` (the typing is forced to upper
// case). Quiet mode beeps and reads only when the first key is "/" or a
// digit, on the bottom row with nothing shown. A level above 0 is shown in
// the prompt; a match at a level other than 0 and 2 is written to the
// activity log. A wrong password in normal mode says so.
bool HA(Console& c, std::string_view expected, bool quiet = false, int level = 0);

}  // namespace console
