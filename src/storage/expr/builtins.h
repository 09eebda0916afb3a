// The standard functions of stored expressions, registered into a runtime's
// function table from {name, function} tables split by theme.
#pragma once

#include "storage/function_table.h"

namespace storage::expr {

void registerTextFunctions(FunctionTable& table);
void registerNumberFunctions(FunctionTable& table);
void registerDateFunctions(FunctionTable& table);
void registerTypeFunctions(FunctionTable& table);
void registerArrayFunctions(FunctionTable& table);
void registerAreaFunctions(FunctionTable& table);
void registerOrderFunctions(FunctionTable& table);   // DBSEEK, DBSETORDER, INDEXKEY, ...
void registerLedgerFunctions(FunctionTable& table);  // SW, ZAOKR

// All of the above.
void registerStandardFunctions(FunctionTable& table);

}  // namespace storage::expr
