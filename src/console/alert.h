// The alert box of the error handler: a centred box with a message (";"
// starts a new line) and choices side by side, one of them highlighted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

// Lines of an alert message: split at ";", each line cut into pieces that
// fit the screen.
std::vector<std::string> alertLines(std::string_view message);

// Shows the box until the operator takes a choice with Enter (the result is
// its position, from 1) or presses Esc (0). Left/Right and Up/Down move the
// highlight. What the box covered comes back afterwards. With no choices
// the box waits for Enter or Esc and returns 0.
int ALERT(Console& c, std::string_view message, const std::vector<std::string>& choices,
          std::string_view colour = "W+/R", std::string_view highlight = "W+/B");

}  // namespace console
