/*
 * Gives the runtime's dynamic values their one-letter type code, an exact comparison and a
 * readable text form, each chosen by a switch on the stored kind.
 */
#include "storage/value.h"

#include "storage/numeric_text.h"

namespace storage {

char typeLetter(ValueType t) {
  switch (t) {
    case ValueType::Nil:
      return 'U';
    case ValueType::Character:
      return 'C';
    case ValueType::Numeric:
      return 'N';
    case ValueType::Date:
      return 'D';
    case ValueType::Logical:
      return 'L';
    case ValueType::Array:
      return 'A';
    case ValueType::Block:
      return 'B';
  }
  return 'U';
}

// Kinds must match first, so the number 1 and the text "1" differ; numbers compare by value only,
// not by width or decimals, and arrays and blocks compare by shared pointer.
bool Value::identical(const Value& other) const {
  if (type() != other.type()) return false;
  switch (type()) {
    case ValueType::Nil:
      return true;
    case ValueType::Character:
      return text() == other.text();
    case ValueType::Numeric:
      return num() == other.num();
    case ValueType::Date:
      return dateValue() == other.dateValue();
    case ValueType::Logical:
      return logicalValue() == other.logicalValue();
    case ValueType::Array:
      return arrayValue() == other.arrayValue();
    case ValueType::Block:
      return blockValue() == other.blockValue();
  }
  return false;
}

std::string Value::debugString() const {
  switch (type()) {
    case ValueType::Nil:
      return "NIL";
    case ValueType::Character:
      return text();
    case ValueType::Numeric: {
      const Number& n = numeric();
      std::string s = formatFixedOrStars(n.value, 40, n.decimals);
      // The 40-wide formatting pads on the left, and only the part from the first non-blank
      // character is kept.
      return s.substr(s.find_first_not_of(' '));
    }
    case ValueType::Date: {
      Date d = dateValue();
      // An empty date gives an empty text.
      return d.empty() ? std::string() : d.dtos();
    }
    case ValueType::Logical:
      return logicalValue() ? "T" : "F";
    case ValueType::Array:
      return "{...}";
    case ValueType::Block:
      return "{||...}";
  }
  return {};
}

}  // namespace storage
