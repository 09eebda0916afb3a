// Transfers of the period that carry no bank digit in their remarks: the
// source system cannot tell which statement they belong to, so no bank
// statement may be transferred until they are marked. They are copied to
// the work table ZAP_ERR (replaced on every call) and listed on screen.
#pragma once

#include <string>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"

namespace transfer::generators {

// REQUIRES: the payments table open and selected as ZAP, the please-wait
// box shown. Fills ZAP_ERR of `work` with every transfer (TYP_ZAP "P…")
// dated from..to whose remarks do not start with a non-zero number. When
// there is one: removes the please-wait box, lists them from row 4 (the
// screen scrolling when they do not fit), waits for a key and shows the
// stop message; returns false. True when there is none.
bool checkBankDigits(console::Console& c, storage::Runtime& rt, const std::string& work, storage::Date from,
                     storage::Date to);

}  // namespace transfer::generators
