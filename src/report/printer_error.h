// PRINTERROR's boxes for a printer that did not take the report (a network
// printer path; a parallel port gets its configuration message instead):
// "Błąd drukarki !" until the printer is ready or a key is pressed, then
// "Drukarka jest sprawna !" with the question whether to go on; "T" (or
// "t") sends the report again, anything else stops.
#pragma once

#include <functional>

#include "console/console.h"

namespace report {

// `ready` looks at the printer; `resend` sends the report again. True when
// a sending after the question succeeded.
bool printerErrorBoxes(console::Console& c, const std::function<bool()>& ready, const std::function<bool()>& resend);

}  // namespace report
