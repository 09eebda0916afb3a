// Tables of the source system "Fakturo" that the transfer run copies and the
// generators read: contractors, sales with lines and advance settlements,
// purchases, goods, warehouses and their per-warehouse documents, cash
// registers and payments; plus the advance-value table the run builds.
// The source system keeps no index the transfer uses: every order over these
// tables is a temporary index built in the work directory.
#pragma once

#include <string_view>

#include "transfer/tables/table_def.h"

namespace transfer::tables {

TableDef sourceContractors();                              // KON
TableDef salesDocuments(std::string_view name = "SPR_N");  // SPR_N (FAK_ZAL is a copy)
TableDef salesLines();                                     // SPR_P
TableDef salesAdvanceLines();                              // SPR_T
TableDef purchases();                                      // DOS_N
TableDef warehouseDictionary();                            // SL_MAG
TableDef goods();                                          // TOW
TableDef warehouseHeaders(std::string_view warehouse);     // DOK<NR_MAG>N
TableDef warehouseLines(std::string_view warehouse);       // DOK<NR_MAG>P
// Cash tables of a register with number `reg` (KP<reg>_N ...); an empty
// number gives the single-register names (KP_N, KP_P, KW_N, KW_P, RAP_KAS).
// `prefix` is "KP" (receipts) or "KW" (disbursements).
TableDef cashHeaders(std::string_view prefix, std::string_view reg);
TableDef cashLines(std::string_view prefix, std::string_view reg);
TableDef cashReports(std::string_view reg);
TableDef payments();  // ZAP
// The operator's console works on these two: the open items of the
// contractors' invoices and the payments that settle them.
TableDef openItems();        // N_R, index N_R on NR_KON
TableDef settledPayments();  // ZAP_R
TableDef advanceValues();    // ZAL_RR, built by the run in the work directory

// Columns of an advance settlement line (SPR_T.LINIA), 1-based.
inline constexpr int kAdvanceLineWidth = 66;

}  // namespace transfer::tables
