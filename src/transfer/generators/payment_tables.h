// The source tables the bank statement and netting generators share: the
// work directory's payments (ZAP), purchases and sales opened exclusively,
// the generator's own copy of the payments (ZAP_RR) with the relations
// that let rule expressions reach the contractor and the settled purchase
// (DOS->) or sale (SPR->), and the effective bank digit of a transfer.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"

namespace transfer::generators {

// Opens DOS_N as DOS (index DOS_RR on ROK_DOS+NR_DOS), SPR_N as SPR (index
// SPR_RR on RODZAJ_DOK+SERIA_FAK+ROK_DOK+NR_DOK) and ZAP, each exclusively
// from the work directory `work`; ZAP is left selected. False when an open
// failed.
bool openPaymentSources(console::Console& c, storage::Runtime& rt, const std::string& work);

// Copies the records of the selected ZAP meeting `condition` (evaluated
// with ZAP current) into the work table `name` of `work`, replacing it.
// Returns the number copied.
std::uint32_t copyPayments(storage::Runtime& rt, const std::string& work, const std::string& name,
                           const storage::RecordCondition& condition);

// Closes ZAP and opens the work copy ZAP_RR exclusively under the alias ZAP
// (selected, no index yet). False when the open failed.
bool reopenAsPayments(console::Console& c, storage::Runtime& rt, const std::string& work);

// Indexes the selected ZAP_RR into ZAP_RR.NTX on `key`, relates it by NR_KON
// to KON (separate contractor dictionaries) or FIRMY (_WSP_FIR "T"), by
// ROK_DOS+NR_DOS to DOS and by RODZAJ_DOK+SERIA_FAK+ROK_FAK+NR_FAK to SPR,
// and goes to its top.
void indexAndRelatePayments(storage::Runtime& rt, const std::string& work, std::string_view key);

// The bank digit that marks kind `kind`'s transfers on `paid`: before
// 23.04.2018 statement "A" was marked "2" and "B" "1"; from that day on
// (and for "C" always) the configured digit.
std::string NR_BANK(char kind, std::string_view configured, storage::Date paid);

}  // namespace transfer::generators
