// The ledger's running totals kept up to date after every posting: the
// account list KONTA, monthly turnovers OBROTY and settlement balances
// ROZLICZ, with the account-shape check against the chart PLAN.
// REQUIRES: the tables are open under their aliases DKR, KONTA, OBROTY,
// ROZLICZ and PLAN (PLAN, KONTA, OBROTY and ROZLICZ with their index files
// controlling), as the posting engine opens them.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"

namespace transfer::posting {

// Updates the totals for the current DKR record (the posting just written)
// in month `month` ("01" … "12"). A debit or credit account with a wrong
// shape sets the public _BLAD, beeps and shows a message; the totals are
// written all the same.
void AKTU_LED(console::Console& c, storage::Runtime& rt, std::string_view month);

// The totals of a journal kept outside the ledger: each non-blank account
// of the current DKR record missing from KONTA is appended to it; nothing
// else is updated or checked. REQUIRES: DKR and KONTA (indexed) open.
void addPostedAccounts(storage::Runtime& rt);

// The same for one side of the current DKR record alone (`debit` true: its
// WN, else its MA): for a side filled in after the posting was written and
// its other side already counted.
void AKTU_LED_SIDE(console::Console& c, storage::Runtime& rt, std::string_view month, bool debit);

// Whether the account has the shape the chart prescribes for its synthetic
// account (first three characters); false when the chart has no such entry.
bool KONTO_OK(storage::Runtime& rt, std::string_view account);

// The settlement key of a distinguisher: the text itself when it has no
// blank, otherwise its first word with the blank, padded to 14 characters.
std::string settlementKey(std::string_view distinguisher);

// The message shown for a wrongly shaped account (code page 852).
std::string wrongAccountMessage(std::string_view account);

}  // namespace transfer::posting
