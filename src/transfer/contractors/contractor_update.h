// The contractor update step of the transfer run: with separate contractor
// dictionaries, every contractor of the period's source documents that the
// ledger's dictionary FIRMY lacks is added to it, numbered on from its
// highest number, and listed in FIR in the work directory.
#pragma once

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"
#include "transfer/run_context.h"

namespace transfer::contractors {

// Runs the update for the period. Returns false when the transfer run must
// end: FIRMY or KON could not be opened and the operator answered N to
// going on without the update (the screen is cleared, every table closed).
// Otherwise true, with FIRMY, KON and FIR closed and FIR left in the work
// directory.
// REQUIRES: start-up's public variables (_SCIE_FIR, _SCIEZKA, the
// configuration switches, _NOWY_NR).
bool updateContractors(console::Console& c, storage::Runtime& rt, const storage::Date& first,
                       const storage::Date& last);

// The update as the transfer run calls it, over the run's period.
bool contractorUpdateStep(RunContext& ctx);

}  // namespace transfer::contractors
