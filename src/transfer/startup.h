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

// How start-up ended.
struct StartupResult {
  bool started = false;  // handed over to the transfer run
  // Why not, as shown to the operator (code page 852); empty when the
  // operator gave up waiting for EDIT, which ends without a message.
  std::string refusal;
  // Refused for a while only (another station held EDIT, an interrupted
  // day waits for an ordinary run): trying later may succeed.
  bool later = false;
  // The transfer run's outcome, when it was handed over to.
  RunOutcome run;
};

// Steps 1 to 10 of start-up in the program's working directory (the current
// directory). Refused, with every table closed: EDIT could not be opened
// exclusively (no message); CONFIPO or the chart of accounts could not be
// opened (the error alert answered Default), or CONFIPO does not fit its
// layout, each after a box saying so.
StartupResult STARTUP(console::ErrorSystem& es);

// Start-up followed, when it started, by the transfer run with the run label.
StartupResult POBRANIE(console::ErrorSystem& es, std::string_view label, const RunOptions& options);

}  // namespace transfer
