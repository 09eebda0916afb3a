// Text forms of numbers as STR() and TRANSFORM without a template show them.
#pragma once

#include <optional>
#include <string>

#include "storage/value.h"

namespace storage::expr {

// The width a number shows with when none is asked for: its own width, or
// ten digits plus its decimals.
int defaultWidth(const Number& n);

// STR(n [, width [, decimals]]): right-aligned; asterisks when too wide.
// A width without decimals shows no decimals.
std::string str(const Number& n, std::optional<int> width = std::nullopt, std::optional<int> decimals = std::nullopt);

// The number without leading blanks (dbtool, messages).
std::string trimmedNumber(const Number& n);

}  // namespace storage::expr
