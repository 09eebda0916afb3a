// The evaluator's interface: evaluate a text now, compile it into a block
// for later, assign through a name text. Errors (a text that does not
// compile, an unknown name or function, a type mismatch) go to the
// runtime's error hook with the text as the operation; when the hook lets
// the program go on, its answer is the result.
#pragma once

#include <string_view>

#include "storage/expr/code_block.h"
#include "storage/runtime.h"
#include "storage/value.h"

namespace storage::expr {

Value evaluate(Runtime& rt, std::string_view text);

// A block without parameters evaluating the text each time it is called.
BlockPtr compile(Runtime& rt, std::string_view text);

// Stores into what the name text denotes: a field of the selected area, a
// variable, "alias->field", "M->name" (a new private when nothing has the name).
void assign(Runtime& rt, std::string_view name, const Value& value);

// TYPE(): the type letter the text would give, without raising: "U" for an
// unknown name, "UE" for a text that does not compile, "UI" for an error
// inside a function.
std::string typeOf(Runtime& rt, std::string_view text);

// Calls a block value with arguments (EVAL, AEVAL, ASCAN); raises an argument
// error when the value is not a block.
Value evalBlock(Runtime& rt, const Value& block, Args args);

}  // namespace storage::expr
