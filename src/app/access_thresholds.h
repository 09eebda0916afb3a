// The access-threshold screen of kartoteka: the menu options' thresholds
// in the browser, their printout, and the password of the special options.
#pragma once

#include "browse/browse_context.h"
#include "console/console.h"
#include "storage/runtime.h"

namespace kartoteka {

// USTAW_DOSTEP: with SL_OPE open and MENU exclusive, browses the options
// (those not numbered 9..., remarks empty or "STANDARD") in the order of
// their numbers as text, view V1 of set MENU; a record whose signature
// held and whose signed fields were edited is signed again. Then the print
// dialog "PROGI DOSTĘPU DO OPCJI", the restart notice and, for priority 9
// and more, the change of the special-options password.
void USTAW_DOSTEP(console::Console& c, storage::Runtime& rt, browse::BrowseContext& ctx);

}  // namespace kartoteka
