// Forms: a list of fields read one after another until the operator
// confirms or escapes, with the key table of the standard reading, the
// reader routines the system attaches to its fields (CPGETREADER,
// GETPASSWORD), the range check and the Polish-letter keys.
#pragma once

#include <optional>
#include <source_location>
#include <vector>

#include "console/console.h"
#include "console/field.h"

namespace console {

// The read in progress; reads nest (a key handler may start its own), each
// one restores the outer one when it ends.
struct ReadState {
  std::vector<Field>* fields = nullptr;
  int active = -1;       // index of the field being read
  int mouseTarget = -1;  // field clicked on (exit state MouseHit)
  bool updated = false;
  bool kill = false;
  Caller caller;
  ReadState* outer = nullptr;
};

// Reads the fields from `start` (1-based). True when any field was assigned
// a changed value. An empty list returns false at once.
bool READMODAL(Console& c, std::vector<Field>& fields, int start = 1,
               std::source_location where = std::source_location::current());

// The standard reading of one field (used when the field has no reader).
void GETREADER(Console& c, Field& f);
// Applies one key to a focused field (the key table of the standard reading).
void GETAPPLYKEY(Console& c, Field& f, int key);
// Pre-condition: false sets exit state When. Post-validation: false keeps the
// operator in the field (a date that does not exist is refused too).
bool GETPREVALIDATE(Console& c, Field& f);
bool GETPOSTVALIDATE(Console& c, Field& f);

// The reader of nearly every field: the standard reading, plus the double
// click on the first character opening the picker (F8) and the blanking of
// grouping commas while a number is typed.
void CPGETREADER(Console& c, Field& f);
// Secret fields: stars on screen, the real text in the cargo, assigned to
// the variable unless the field was left by Esc.
void GETPASSWORD(Console& c, Field& f);

// True when the field's value is unchanged or lies in [low, high]; otherwise
// the range is shown on row 0 until a key is pending.
bool RANGECHECK(Console& c, Field& f, const storage::Value& low, const storage::Value& high);
// The range notice of RANGECHECK, for a check a form makes as it closes.
void showRange(Console& c, const Field& f, const storage::Value& low, const storage::Value& high);

// The kill flag of the innermost read (set: the read ends after this key).
bool READKILL(Console& c, std::optional<bool> kill = std::nullopt);
// Whether the last read (the current one while reading) changed anything.
bool UPDATED(Console& c);
bool READUPDATED(Console& c, std::optional<bool> value = std::nullopt);
// The field being read, nullptr outside a read.
Field* GETACTIVE(Console& c);
// Redraws every field, from the last to the first. Returns true.
bool REDISPLAY(Console& c, std::vector<Field>& fields);

// Binds (true) or unbinds the Alt-letter keys that type Polish letters;
// returns the previous state.
bool POLSKIE(Console& c, bool on);
// The Polish letter an Alt key types under the given shift state, 0 for a
// key that is not one of them.
unsigned char polishLetter(int altKey, unsigned shiftState);

}  // namespace console
