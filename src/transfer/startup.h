// Start-up of the program: the data conventions, the public variables, the
// rebuild of the browser layout index, the configuration CONFIPO loaded
// field by field into public variables, the station directory, the
// settlement accounts of the chart of accounts, the dated notice and the
// hand-over to the transfer run. Nothing is asked of the operator.
#pragma once

#include <string>
#include <string_view>

#include "console/error_handler.h"
#include "storage/runtime.h"
#include "transfer/transfer_run.h"

namespace transfer {

// The conventions (dates dd.mm.yy from 1950, deleted records hidden) and
// the public variables with their initial values.
void setConventions(storage::Runtime& rt);
void createPublics(storage::Runtime& rt);

// "|" + KONTO_SYN for every record of the chart open in the selected area
// whose ROZLICZANE holds "T" or "t" (physical order, untrimmed).
std::string settlementAccounts(storage::Runtime& rt);

// One CONFIPO field into its public variable, as the layout says (trimmed,
// flag, or plain). The record is the one of the selected area.
void loadConfigField(storage::Runtime& rt, std::size_t index);

// The notice shown before 30 June 2018.
bool showsDatedNotice(const storage::Date& today);

// Steps 1 to 10 of start-up in the program's working directory (the current
// directory). False when EDIT could not be opened exclusively: every table
// is closed and the program ends without a message; false too when CONFIPO
// does not fit its layout, after the message saying what is wrong.
bool STARTUP(console::ErrorSystem& es);

// Start-up followed by the transfer run with the run label.
void POBRANIE(console::ErrorSystem& es, std::string_view label, const RunOptions& options);

}  // namespace transfer
