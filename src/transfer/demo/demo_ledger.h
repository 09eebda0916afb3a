// Writers of the demo installation's ledger side: the chart of accounts,
// account list, turnovers, settlements, the twelve months' journal, posting
// and register tables (January holding the opening balance) and the
// contractor dictionary.
#pragma once

#include <string>

#include "storage/runtime.h"
#include "transfer/demo/demo_data.h"
#include "transfer/demo/demo_source.h"

namespace transfer::demo {

void writeLedger(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out);
void writeContractorDictionary(storage::Runtime& rt, const std::string& dir, Written& out);
// GRUPY, the dictionary the group column of FIRMY picks from.
void writeContractorGroups(storage::Runtime& rt, const std::string& dir, Written& out);
// The account list KONTA: every analytic account of the chart and the
// receivable and payable account of every ledger contractor.
void writeAccounts(storage::Runtime& rt, const std::string& dir, Written& out);

}  // namespace transfer::demo
