// Record signatures of the operator and menu tables (SZYFR): the TEST field
// holds the keyed transformation of the record's code and priority, so a
// priority changed by hand no longer verifies.
#pragma once

#include <string>

#include "console/console.h"
#include "storage/runtime.h"
#include "storage/work_area.h"

namespace console {

// The code a record is signed with: KOD of an operator record, the option
// number without blanks of a menu record (OPCJA); empty when it has neither.
std::string signedCode(storage::WorkArea& a);
// The signature the current record should carry.
std::string expectedSignature(storage::WorkArea& a);
// Whether the current record's TEST matches; true without a TEST field.
bool signatureHolds(storage::WorkArea& a);

// SZYFR(0): verifies the selected table's current record; a mismatch says
// "Niedozwolona ingerencja w hasła i priorytety !" and gives false.
// SZYFR(1): signs it (writes TEST when the field exists); true.
// REQUIRES: a table in the selected area, positioned on a record.
bool SZYFR(Console& c, storage::Runtime& rt, int mode);

// SZYFR() without argument: the signing service behind the service code.
// Chooses SL_OPE.DBF or MENU.DBF, a record number and a priority (read
// into _PRIORYTET), and signs that record with its stored code and
// priority. True when a record was signed.
bool SZYFR(Console& c, storage::Runtime& rt);

}  // namespace console
