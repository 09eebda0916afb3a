// Splits an expression text into tokens. Square brackets start a text
// literal where an operand is expected and are an array index after an
// operand, so the lexer tracks what came before.
#pragma once

#include <string_view>
#include <vector>

#include "storage/expr/token.h"

namespace storage::expr {

// Raises SyntaxFailure for an unterminated text or an unknown character.
std::vector<Token> tokenize(std::string_view source);

}  // namespace storage::expr
