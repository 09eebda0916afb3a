// Operators: sign-in on the idle screen, the change of operator (F11), the
// special passwords and the edit guard of protected browse columns. The
// state of the signed-in operator lives in public variables so that stored
// expressions and the logs see it:
//   _OPERATOR code, _NR_OPE record number in SL_OPE (0 after a failed
//   sign-in), _PRIORYTET priority, _NAZWISKO name, _BIERNY flags,
//   _KASA_OPE till number, _UDOCEZAK logical, _HASLO the special password.
// Tables are named as the program names them (the program directory is the
// current directory); texts are code page 852.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"
#include "storage/value.h"

namespace console {

// Thrown by ZMIANA_OPE when the new sign-in fails: the operation in
// progress is abandoned (the menu catches it and shows its level again).
struct OperationAbandoned {};

// Declares the operator publics that are not declared yet, with the values
// of nobody signed in, and _HASLO from specialPassword().
void ensureOperatorPublics(Console& c, storage::Runtime& rt);

// The special-options password: CONFIG's HASLO when "CONFIG.DBF" exists and
// holds one, otherwise the setting POBRANIE_OPTIONS_PASSWORD (one to six
// characters, upper-cased), whose default is the service code's. Never
// shown or logged.
std::string specialPassword(Console& c, storage::Runtime& rt);

// The station's flag file "FLAGA" in _SC (the current directory when _SC
// is unset); deleted when an operator change or a password change fails.
std::string stationFlagFile(storage::Runtime& rt);
void removeStationFlag(storage::Runtime& rt);

// HASLO(slot): the special password of a numbered slot from "HASLA.DBF"
// (when it exists and the slot holds a set password), else _HASLO; true
// when the operator typed it in the prompt.
bool HASLO(Console& c, storage::Runtime& rt, int slot);

// HP(expected, column value): "BEEP  " beeps and allows; an empty column
// value allows without a question; otherwise the prompt decides.
bool HP(Console& c, std::string_view expected, const storage::Value& columnValue);

// The sign-in box. Ten seconds without a key clear the screen and end the
// program (ProgramExit, status 0). Esc: false. A password not in SL_OPE:
// "Złe hasło operatora !", false. A record whose signature fails: its
// message (SZYFR), false. Signed in: the publics are filled, true.
// REQUIRES: "SL_OPE.DBF" with the index "SL_OPE_H.NTX" on HASLO.
bool OPERATOR(Console& c, storage::Runtime& rt);

// Idle screen (the time jumping about every five seconds) until Esc, Enter
// or the space bar, then the sign-in; the screen comes back after a
// successful one. Returns the sign-in's result.
bool NOWY_OPE(Console& c, storage::Runtime& rt);

// Change of operator (F11 in menus). Only when SL_OPE is not open in any
// area: the idle screen and sign-in; a failure beeps, removes the station
// flag and abandons the current operation (OperationAbandoned); success
// greets the new operator and queues four Esc keys to close the menus.
// The code is shown with DAJOPE either way.
void ZMIANA_OPE(Console& c, storage::Runtime& rt);

// Writes the first three characters of _OPERATOR at row 0, column 76.
void DAJOPE(Console& c, storage::Runtime& rt);

// Helpers of the public state.

}  // namespace console
