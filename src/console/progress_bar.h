// The progress bar on the bottom row, driven by long operations.
#pragma once

#include <optional>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

// Without an interval: starts the bar (the please-wait box and a row of
// "░") or, when it is running, finishes it. With an interval n: counts a
// step and on every n-th one paints the share done of _TOTAL steps (the
// whole bar when _TOTAL is 0).
void PASEK(Console& c, storage::Runtime& rt, std::optional<int> interval = std::nullopt);

}  // namespace console
