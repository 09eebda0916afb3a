// The toolkit routines stored expressions call by name, as {name, function}
// entries ready for the expression evaluator's function table. Each takes
// its arguments as values (an argument passed by reference is written back
// into `args`) and answers a value.
#pragma once

#include <span>
#include <vector>

#include "console/console.h"
#include "console/small_routines.h"
#include "storage/runtime.h"
#include "storage/value.h"

namespace console {

struct ToolkitCall {
  Console& console;
  storage::Runtime& runtime;
  std::vector<storage::Value>& args;
  // The field the field reader is reading, while it reads one (SZ, SP).
  const TextAccess* variable = nullptr;
  const TextAccess* tableField = nullptr;
};

using ToolkitFunction = storage::Value (*)(ToolkitCall&);

struct ToolkitEntry {
  const char* name;
  ToolkitFunction function;
};

// MAZ_LAT, LAT_MAZ, LICZBA, SZ, SP, KEY, FILEBROWSE, HORIZMENU, VERTICMENU,
// SLOWNIE, SLOW_ZL_GR, FT_ADDER, and the entries of operatorFunctions(). A
// wrong argument type raises an argument error (GenCode::Arg) through the
// usual error path.
std::span<const ToolkitEntry> toolkitFunctions();

// Operators, passwords and colours: HASLO, HP, OPERATOR, NOWY_OPE,
// ZMIANA_OPE, DAJOPE, ZMIANA_HASLA, HASLO_OPE, SZYFR, UNI, USTAW_KOLOR, ZMIEN.
std::span<const ToolkitEntry> operatorFunctions();

// Registers them in the runtime's function table for stored expressions.
// REQUIRES: the console outlives the runtime's use of them.
void registerToolkitFunctions(Console& c, storage::Runtime& rt);

}  // namespace console
