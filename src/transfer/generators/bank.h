// The bank statement generator BANK: the bank transfers of the payments
// table (ZAP of the work directory) marked with one statement's bank digit,
// posted one journal document per day for kinds "A", "B" and "C".
#pragma once

#include <string>

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/generator_period.h"

namespace transfer::generators {

struct BankStatement {
  char kind = 'A';      // "A", "B" or "C"
  std::string name;     // _NAZ<n>_WYC: screen and journal document texts
  std::string digit;    // _NR_B<n>: the bank digit the source system marks
  std::string account;  // _BANK<n>: the ledger account of the bank
};

// Transfers the statement's payments dated period.from..period.to. Reads
// _SCIEZKA, _SCIE_FK, _SCIE_FIR, _WSP_FIR, _WYCIAG, _SYM_DOK2, _OPERATOR and
// _MM. While it runs, the rules see _SUMX (the payment belongs to a run of
// one contractor's payments) and _KWOTA_OD (net amount of the run being
// closed). True when the period was transferred; false when it stopped
// (message shown, every table closed); days written before stay.
bool BANK(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, const BankStatement& statement);

}  // namespace transfer::generators
