// The netting generator KOMPENSATA: the nettings of the payments table
// (ZAP of the work directory, TYP_ZAP "Q…": one contractor's receivables
// and payables settled against each other), posted one journal document
// per day under kind "J", every posting of a day at position "0001".
#pragma once

#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/generator_period.h"

namespace transfer::generators {

// Transfers the nettings dated period.from..period.to under kind `kind`.
// Reads _SCIEZKA, _SCIE_FK, _SCIE_FIR, _WSP_FIR, _SYM_DOK2 and _OPERATOR.
// At the start of each day the rules see _KWOTA_ODB and _KWOTA_DOS (WPLATA
// and WYPLATA of the day's first netting) and _SUMX (false). True when the
// period was transferred (also when its first netting lies after it);
// false when it stopped (message shown, every table closed).
bool KOMPENSATA(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
                std::string_view name);

}  // namespace transfer::generators
