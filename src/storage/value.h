// The dynamic value of the runtime: what a field holds, what an expression
// yields, what a variable stores. Text is code page 852 bytes.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <variant>  // std::bad_variant_access, what a wrong-kind access raises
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
  Value() noexcept : number_{} {}
  Value(const Value& other) { copyFrom(other); }
  Value(Value&& other) noexcept { moveFrom(other); }
  Value& operator=(const Value& other) {
    if (plain() && other.plain()) {
      copyPlain(other);
    } else if (type_ == ValueType::Character && other.type_ == ValueType::Character) {
      text_ = other.text_;  // keeps this text's buffer
    } else if (ownsValues()) {
      Value copy(other);  // `other` may live inside the array or block
      reset();
      moveFrom(copy);
    } else {
      reset();
      copyFrom(other);
    }
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (plain() && other.plain()) {
      copyPlain(other);
    } else if (this == &other) {
    } else if (type_ == ValueType::Character && other.type_ == ValueType::Character) {
      text_ = std::move(other.text_);
    } else if (ownsValues()) {
      Value moved(std::move(other));  // `other` may live inside the array or block
      reset();
      moveFrom(moved);
    } else {
      reset();
      moveFrom(other);
    }
    return *this;
  }
  ~Value() {
    if (!plain()) destroy();
  }

  static Value character(std::string text) {
    Value v;
    new (&v.text_) std::string(std::move(text));
    v.type_ = ValueType::Character;
    return v;
  }
  static Value number(double n, int width = 0, int decimals = 0) {
    Value v;
    v.number_ = Number{n, width, decimals};
    v.type_ = ValueType::Numeric;
    return v;
  }
  static Value date(Date d) {
    Value v;
    v.date_ = d;
    v.type_ = ValueType::Date;
    return v;
  }
  static Value logical(bool b) {
    Value v;
    v.logical_ = b;
    v.type_ = ValueType::Logical;
    return v;
  }
  static Value array(ArrayPtr a) {
    Value v;
    new (&v.array_) ArrayPtr(std::move(a));
    v.type_ = ValueType::Array;
    return v;
  }
  static Value block(BlockPtr b) {
    Value v;
    new (&v.block_) BlockPtr(std::move(b));
    v.type_ = ValueType::Block;
    return v;
  }

  ValueType type() const { return type_; }
  bool isNil() const { return type() == ValueType::Nil; }
  bool isCharacter() const { return type() == ValueType::Character; }
  bool isNumeric() const { return type() == ValueType::Numeric; }
  bool isDate() const { return type() == ValueType::Date; }
  bool isLogical() const { return type() == ValueType::Logical; }
  bool isArray() const { return type() == ValueType::Array; }
  bool isBlock() const { return type() == ValueType::Block; }

  // REQUIRES: the value has that type (otherwise std::bad_variant_access).
  const std::string& text() const { return expect(ValueType::Character), text_; }
  std::string& text() { return expect(ValueType::Character), text_; }
  const Number& numeric() const { return expect(ValueType::Numeric), number_; }
  double num() const { return expect(ValueType::Numeric), number_.value; }
  Date dateValue() const { return expect(ValueType::Date), date_; }
  bool logicalValue() const { return expect(ValueType::Logical), logical_; }
  const ArrayPtr& arrayValue() const { return expect(ValueType::Array), array_; }
  const BlockPtr& blockValue() const { return expect(ValueType::Block), block_; }

  // Exact equality of type and content (arrays and blocks by identity);
  // for tests and caches, not the language's "=" operator.
  bool identical(const Value& other) const;

  // Human-readable form for diagnostics and dbtool: text as it stands,
  // numbers trimmed, dates YYYYMMDD, logicals T/F, NIL as "NIL".
  std::string debugString() const;

 private:
  // Values are copied and dropped at every step of an evaluation: the kinds
  // that own nothing (NIL, numbers, dates, logicals) copy as plain bytes,
  // without a dispatch on the kind.
  bool plain() const { return type_ != ValueType::Character && type_ != ValueType::Array && type_ != ValueType::Block; }
  // Only arrays and blocks can hold other values.
  bool ownsValues() const { return type_ == ValueType::Array || type_ == ValueType::Block; }
  void expect(ValueType t) const {
    if (type_ != t) throw std::bad_variant_access();
  }
  void copyPlain(const Value& other) {
    number_ = other.number_;  // the widest of the plain kinds
    type_ = other.type_;
  }
  void copyFrom(const Value& other) {
    switch (other.type_) {
      case ValueType::Character:
        new (&text_) std::string(other.text_);
        break;
      case ValueType::Array:
        new (&array_) ArrayPtr(other.array_);
        break;
      case ValueType::Block:
        new (&block_) BlockPtr(other.block_);
        break;
      default:
        number_ = other.number_;
        break;
    }
    type_ = other.type_;
  }
  // Leaves `other` of the same kind, emptied.
  void moveFrom(Value& other) noexcept {
    switch (other.type_) {
      case ValueType::Character:
        new (&text_) std::string(std::move(other.text_));
        break;
      case ValueType::Array:
        new (&array_) ArrayPtr(std::move(other.array_));
        break;
      case ValueType::Block:
        new (&block_) BlockPtr(std::move(other.block_));
        break;
      default:
        number_ = other.number_;
        break;
    }
    type_ = other.type_;
  }
  void destroy() noexcept {
    switch (type_) {
      case ValueType::Character:
        text_.~basic_string();
        break;
      case ValueType::Array:
        array_.~ArrayPtr();
        break;
      case ValueType::Block:
        block_.~BlockPtr();
        break;
      default:
        break;
    }
  }
  void reset() noexcept {
    if (!plain()) destroy();
    type_ = ValueType::Nil;
  }

  union {
    Number number_;
    Date date_;
    bool logical_;
    std::string text_;
    ArrayPtr array_;
    BlockPtr block_;
  };
  ValueType type_ = ValueType::Nil;
};

}  // namespace storage
