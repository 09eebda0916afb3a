// The purchase generator: received purchase invoices (DOS_N of the work
// directory) posted one journal document per day of receipt, for the kinds
// "Z" (goods) and "Y" (services), with a VAT register entry per invoice
// when the purchase register is switched on (_REJ_ZAK "T").
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"
#include "transfer/generator_period.h"

namespace transfer::generators {

// Posts the invoices received from period.from to period.to under kind
// `kind` ("Z" or "Y"), naming the journal documents `kindName` (_NAZWA1_Z or
// _NAZWA2_Z). Reads _SCIEZKA, _SCIE_FK, _SCIE_FIR, _WSP_FIR, _REJ_ZAK,
// _NR_REJ_Z, _SYM_DOK2 and _OPERATOR from the public variables. True when
// every day was transferred; false when a table was given up, Esc was
// pressed at the journal number or a day was refused (every table closed).
bool ZAKUPY(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
            std::string_view kindName);

}  // namespace transfer::generators
