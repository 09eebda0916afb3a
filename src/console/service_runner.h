// The service command runner (UNI): behind the special-options password
// the operator names one routine of the function table of stored
// expressions and it runs with the service error handler. Only names of
// that table can be run; nothing is handed to a shell.
#pragma once

#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

// Whether a typed command has the one shape UNI runs: a routine name,
// optionally followed by "(arguments)" (what follows the name must be one
// parenthesised list ending the text).
bool isRoutineCall(std::string_view command);

void UNI(Console& c, storage::Runtime& rt);

}  // namespace console
