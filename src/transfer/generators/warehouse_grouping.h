// The two ways warehouse source rows are summed before posting: goods
// receipts valued per goods group from their lines (PZ_KI_POZ), and
// transfers summed per day, kind, warehouse and target warehouse (MM_KI).
#pragma once

#include <string>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"

namespace transfer::generators {

enum class Valued { Rows, NoReceipts, Failed };

// Builds NAG_R (from QPDOK) with the receipts ("PZ") of warehouse 001 in
// the period and FAKT_R (from QDOKP) with one row per receipt and goods
// group, WART_ZAK summed from the receipt lines (ILOSC × CENA_ZAK) of
// DOK001P; lines of an item missing from TOW count under a blank group.
// Rows: FAKT_R is left open under FAKTURO, selected, at its top, in date
// order (index FAKT_RD: day, receipt, goods group); every other table is
// closed. NoReceipts: FAKTURO is left open, empty. Failed: a table could
// not be opened (what was opened is left to the generator's scope).
Valued valueReceiptsByGroup(console::Console& c, storage::Runtime& rt, const std::string& programDir,
                            storage::Date from, storage::Date to);

// Replaces each run of rows of the selected work table (in its index order)
// with equal DATA_DOK, RODZAJ_DOK, NR_MAG and DO_MAG by one summary row:
// those four fields, NR_DOK "00001" and the run's summed WART_ZAK, every
// other field blank. The originals are removed physically; the table is
// left at the top of its index.
void groupTransfers(storage::WorkArea& work);

}  // namespace transfer::generators
