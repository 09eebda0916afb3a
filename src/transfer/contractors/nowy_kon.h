// NOWY_KON: one source table's contractors brought into the ledger's
// contractor dictionary.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"

namespace transfer::contractors {

// The FIRMY_NI key prefix a source tax identifier is looked up by: the
// identifier without dashes; blank (or dashes only) gives the empty key,
// which any entry of the dictionary matches.
std::string taxKeyPrefix(std::string_view id);

// Scans the source table open under alias FAKTURO (controlling index: date
// as text, then contractor number) from the first day to the last, and for
// every document whose contractor's tax identifier is not in FIRMY appends
// the contractor to FIRMY numbered _NOWY_NR (then one more) and to FIR with
// SKROT = `code`. `code` "DOS" reads the date from DATA_WPL, "SPR" from
// DATA_DOK, any other from DATA_ZAP.
// REQUIRES: FIRMY open in tax-identifier order with its other indexes
// open, KON open in NR_KON order, FIR open; _NOWY_NR a number.
void NOWY_KON(console::Console& c, storage::Runtime& rt, std::string_view code, const storage::Date& first,
              const storage::Date& last);

}  // namespace transfer::contractors
