// The cash report generators: every cash report of the period becomes one
// journal document numbered after the report, and every line of the
// report's receipts and disbursements one source row of the posting rules.
// KASA_W serves one of several cash registers (called once per register),
// KASA the single register of an installation.
#pragma once

#include <string>

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/generator_period.h"

namespace transfer::generators {

// Posts the reports of register `number` (the text of _NRN_KAS<n>, part of
// its table names: RAPKAS<number>, KP<number>_N ...) under kind letter
// `code`. The period must start on the first day of a report; reports are
// posted while they end within it. Waits up to 10 seconds (a key ends the
// wait) before it starts. Rule expressions see _KTORA (the number) and
// _K_KOD (the code). True when every report of the period was transferred;
// false when it stopped (message shown, every table closed).
bool KASA_W(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, const std::string& number,
            char code);

// The same for the single register (RAP_KAS, KP_N ...), kind letter "K",
// without the wait; its postings carry no operator code.
bool KASA(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period);

}  // namespace transfer::generators
