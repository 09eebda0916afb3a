// The warehouse document generators: the period's documents of the chosen
// warehouses collected from the per-warehouse tables of the work directory
// into a work table (summed where the generator sums), then posted one
// journal document per day through the posting engine.
//
//   PZ_KI_POZ  "Q"  goods receipts of warehouse 001, one row per receipt and goods group
//   PZ_KI      "P"  goods receipts, one row per document
//   MM_KI      "M"  first kind list (transfers), summed per day, kind and warehouse pair
//              "N"  second kind list, summed the same way
//   INNE_KI    "F"  third kind list, one row per document; a warehouse group can be excluded
//   RW_KI      "X"  internal issues into a journal of their own in the program directory
//
// Each returns true when it ran to its end; false when it stopped (no
// document, a table given up, Esc at the journal number, a day refused),
// with its message shown and every table closed. Days written before a
// stop stay written. Public variables read: _SCIEZKA, _SCIE_FK, _SCIE_FIR,
// _WSP_FIR, _SYM_DOK2, _OPERATOR, _MM; rules see _AMAG (warehouse list
// entries) and, except for receipts, _ARODZ (kind list entries).
#pragma once

#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/generator_period.h"

namespace transfer::generators {

// The warehouse list and excluded warehouse are taken as the run passes
// them but have no effect: receipts by goods group read warehouse 001.
bool PZ_KI_POZ(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, std::string_view warehouseList,
               std::string_view excludedWarehouse);
bool PZ_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, std::string_view warehouseList,
           std::string_view excludedWarehouse);
bool MM_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
           std::string_view kindList, std::string_view warehouseList, std::string_view excludedWarehouse);
bool INNE_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
             std::string_view kindList, std::string_view warehouseList, std::string_view excludedWarehouse,
             std::string_view excludedGroup);
// Reads every warehouse. Its journal, postings, KONTA and FIRMY are the
// program directory's (period.programDir), not the ledger's.
bool RW_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
           std::string_view kindList);

}  // namespace transfer::generators
