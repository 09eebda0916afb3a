// The sales generator (SPRZEDAZ): the sales documents of the chosen days
// (SPR_N of the work directory, picked by the kind's series and type lists)
// posted one journal document per day under one of the four sales kinds
// "S", "G", "R", "H", with a VAT register entry per document when _REJ_SPR
// is "T", and the day's summary postings chosen by the kind's sum codes:
// VAT and net by rate, retail receipts, corrections, settled advances and
// the cost of goods sold per warehouse.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/generator_period.h"

namespace transfer::generators {

// The configuration of one sales kind (the step's arguments).
struct SalesKind {
  char kind = 'S';        // rule kind letter
  std::string name;       // _NAZ<n>_SPR: progress lines and journal text
  std::string series;     // _SERIE<n>
  std::string sums;       // _SUMY<n>_SPR
  std::string types;      // _RO_DOK<n>
  bool separate = false;  // _OSOB_S<n>: sums per series
};

// Reads _SCIEZKA, _SCIE_FK, _SCIE_FIR, _WSP_FIR, _REJ_SPR, _NR_REJ_S1,
// _NR_REJ_S2, _SPR_Z_ZAL, _DET_HURT, _SYM_DOK2 and _OPERATOR from the public
// variables, and gives rule expressions the private working values _KOD,
// _ASERIA, _ARD, _ASUMA, _AMAG, I, _SER, _KWOTA and _MAGAZYN. True when
// every day was transferred; false when a table was given up, Esc was
// pressed at the journal number or a day was refused (every table closed).
bool SPRZEDAZ(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, const SalesKind& kind);

}  // namespace transfer::generators
