// Tables of the ledger system "FK LEDGO" that the transfer writes in place:
// the monthly journal, posting and VAT register tables, the account list,
// turnovers, settlements, the chart of accounts and the contractor
// dictionary, each with the index files the ledger keeps beside it.
#pragma once

#include <string_view>
#include <vector>

#include "transfer/tables/table_def.h"

namespace transfer::tables {

// Width of an account number in every ledger table.
inline constexpr int kAccountWidth = 15;
// Width of a settlement distinguisher in postings.
inline constexpr int kDistinguisherWidth = 10;

TableDef journalDocuments(std::string_view month);  // DOK_<mm>, index DOK_<mm>_N
TableDef postings(std::string_view month);          // DKR_<mm>, indexes _N, _W, _M
TableDef vatRegister(std::string_view month);       // REJ_<mm>, indexes _N, _Z
TableDef accounts();                                // KONTA
TableDef contractorGroups();                        // GRUPY: the groups of FIRMY
TableDef turnovers();                               // OBROTY
TableDef settlements();                             // ROZLICZ
TableDef chartOfAccounts();                         // PLAN
TableDef contractorDictionary();                    // FIRMY with its four indexes

// The three monthly tables of one month, in the order the posting engine
// opens them.
std::vector<TableDef> monthlyLedgerTables(std::string_view month);

}  // namespace transfer::tables
