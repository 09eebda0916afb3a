// Password maintenance: the operator changing his own password, and the
// password column of the browser over the operator and password tables.
// Only the transformed form of a password is ever stored; typed passwords
// are shown as stars or not at all.
#pragma once

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

// The signed-in operator (_OPERATOR) changes his password. A wrong current
// password says "Niewłaściwe hasło !", closes every table, clears the
// screen, removes the station flag and ends the program (ProgramExit,
// status 0). The new password must be non-empty and not yet used by
// anybody (refused silently: the field waits for another one).
void ZMIANA_HASLA(Console& c, storage::Runtime& rt);

// The password column of a browser: reads six characters at the cursor
// and stores their transformed form in the selected table's current record
// (SL_OPE: refused with "Błąd CRC. Wprowadź inne haslo." when another
// operator has that password; OPE_HAS / HASLA: with today's date in
// DATA_ZM when it changed). Esc stores nothing.
// REQUIRES: a table in the selected area, positioned on a record.
void HASLO_OPE(Console& c, storage::Runtime& rt);

// The password of the special options, kept in CONFIG's HASLO as typed
// (upper case, six characters): with CONFIG locked as a whole, "Hasło "
// on row 2 and, under "Powtórz hasło " on row 4, "Hasło " again on row 6,
// both read out of sight. Esc or an empty first entry changes nothing, and
// so do entries that differ or a no to "Akceptujesz nowe hasło ?". True
// when the new password was stored.
bool changeOptionsPassword(Console& c, storage::Runtime& rt);

}  // namespace console
