// The positions of one day of a bank statement. A position is one payment,
// or a run of consecutive payments of the day with the same contractor.
// The rules are expanded on every payment; the bank side is then completed
// once per position: a single payment gets the bank account into the blank
// side of its last posting, a run gets one summary posting of its net
// amount against the bank account.
#pragma once

#include <string>

#include "storage/date.h"
#include "storage/runtime.h"
#include "transfer/posting/posting_engine.h"

namespace transfer::generators {

// REQUIRES: the day's journal document opened in `engine`; the payments
// (alias ZAP, in the area `area`) positioned on the day's first payment.
// Leaves them on the first payment of a later day (or at the end).
void postBankDay(storage::Runtime& rt, posting::PostingEngine& engine, int area, storage::Date day,
                 const std::string& bankAccount, std::string_view journalText);

}  // namespace transfer::generators
