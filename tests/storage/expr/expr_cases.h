// Table-driven checks of expression texts: each case is a source and the
// expected "TYPE value" description, or the general code of the error it
// must raise.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/expr/number_format.h"
#include "storage/runtime.h"

namespace expr_test {

// "N 3.5", "C abc", "D 20240105", "L T", "U NIL", "A 2" (length), "B".
inline std::string describe(const storage::Value& v) {
  using storage::ValueType;
  switch (v.type()) {
    case ValueType::Nil:
      return "U NIL";
    case ValueType::Character:
      return "C " + storage::cp852::toUtf8(v.text());
    case ValueType::Numeric:
      return "N " + storage::expr::trimmedNumber(v.numeric());
    case ValueType::Date:
      return "D " + (v.dateValue().empty() ? std::string() : v.dateValue().dtos());
    case ValueType::Logical:
      return v.logicalValue() ? "L T" : "L F";
    case ValueType::Array:
      return "A " + std::to_string(v.arrayValue()->size());
    case ValueType::Block:
      return "B";
  }
  return "?";
}

struct Case {
  std::string source;    // UTF-8, converted to code page 852
  std::string expected;  // describe() of the value
};

inline void expectValues(storage::Runtime& rt, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("source: " + c.source);
    try {
      EXPECT_EQ(describe(storage::expr::evaluate(rt, storage::cp852::fromUtf8(c.source))), c.expected);
    } catch (const storage::Error& e) {
      ADD_FAILURE() << "raised " << e.what();
    }
  }
}

struct ErrorCase {
  std::string source;
  storage::GenCode code;
};

inline void expectErrors(storage::Runtime& rt, const std::vector<ErrorCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("source: " + c.source);
    std::string source = storage::cp852::fromUtf8(c.source);
    try {
      storage::Value v = storage::expr::evaluate(rt, source);
      ADD_FAILURE() << "no error, value " << describe(v);
    } catch (const storage::Error& e) {
      EXPECT_EQ(static_cast<int>(e.description().genCode), static_cast<int>(c.code)) << e.what();
      EXPECT_EQ(e.description().operation, source);
      EXPECT_EQ(e.description().subsystem, "BASE");
    }
  }
}

}  // namespace expr_test
