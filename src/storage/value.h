// The dynamic value of the runtime: what a field holds, what an expression
// yields, what a variable stores. Text is code page 852 bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "storage/date.h"

namespace storage {

class Value;
class CodeBlock;  // defined by the expression evaluator
using Array = std::vector<Value>;
using ArrayPtr = std::shared_ptr<Array>;
using BlockPtr = std::shared_ptr<CodeBlock>;

// A number with the display width and decimals it carries (a field's
// definition, or what arithmetic on its operands gives). Width 0 means "not
// fixed": display code picks the default width.
struct Number {
  double value = 0.0;
  int width = 0;
  int decimals = 0;
};

enum class ValueType : unsigned char { Nil, Character, Numeric, Date, Logical, Array, Block };

// One-letter type code as the runtime's TYPE()/VALTYPE() give it.
char typeLetter(ValueType t);

class Value {
 public:
  Value() = default;
  static Value character(std::string text) { Value v; v.data_ = std::move(text); return v; }
  static Value number(double n, int width = 0, int decimals = 0) {
    Value v; v.data_ = Number{n, width, decimals}; return v;
  }
  static Value date(Date d) { Value v; v.data_ = d; return v; }
  static Value logical(bool b) { Value v; v.data_ = b; return v; }
  static Value array(ArrayPtr a) { Value v; v.data_ = std::move(a); return v; }
  static Value block(BlockPtr b) { Value v; v.data_ = std::move(b); return v; }

  ValueType type() const { return static_cast<ValueType>(data_.index()); }
  bool isNil() const { return type() == ValueType::Nil; }
  bool isCharacter() const { return type() == ValueType::Character; }
  bool isNumeric() const { return type() == ValueType::Numeric; }
  bool isDate() const { return type() == ValueType::Date; }
  bool isLogical() const { return type() == ValueType::Logical; }
  bool isArray() const { return type() == ValueType::Array; }
  bool isBlock() const { return type() == ValueType::Block; }

  // REQUIRES: the value has that type.
  const std::string& text() const { return std::get<std::string>(data_); }
  std::string& text() { return std::get<std::string>(data_); }
  const Number& numeric() const { return std::get<Number>(data_); }
  double num() const { return std::get<Number>(data_).value; }
  Date dateValue() const { return std::get<Date>(data_); }
  bool logicalValue() const { return std::get<bool>(data_); }
  const ArrayPtr& arrayValue() const { return std::get<ArrayPtr>(data_); }
  const BlockPtr& blockValue() const { return std::get<BlockPtr>(data_); }

  // Exact equality of type and content (arrays and blocks by identity);
  // for tests and caches, not the language's "=" operator.
  bool identical(const Value& other) const;

  // Human-readable form for diagnostics and dbtool: text as it stands,
  // numbers trimmed, dates YYYYMMDD, logicals T/F, NIL as "NIL".
  std::string debugString() const;

 private:
  std::variant<std::monostate, std::string, Number, Date, bool, ArrayPtr, BlockPtr> data_;
};

}  // namespace storage
