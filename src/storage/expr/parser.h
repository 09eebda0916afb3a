// Recursive-descent parser of one expression text into a tree. One function
// per grammar rule; the binary operators come from a precedence table.
#pragma once

#include <string_view>

#include "storage/expr/ast.h"

namespace storage::expr {

// Raises SyntaxFailure when the text is not one valid expression (a list
// "a, b" at the top level is accepted and yields its last value).
AstPtr parse(std::string_view source);

}  // namespace storage::expr
