// Turns a syntax tree into executable nodes, resolving what can be resolved
// once: block parameters to slots, IIF to a conditional, literals to values.
#pragma once

#include <memory>
#include <string_view>

#include "storage/expr/ast.h"
#include "storage/expr/node.h"

namespace storage::expr {

// Parses and compiles a text. Raises SyntaxFailure.
std::shared_ptr<const Program> compileProgram(std::string_view source);

}  // namespace storage::expr
