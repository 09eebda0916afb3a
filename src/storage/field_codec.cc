/*
 * Converts between a field's raw record bytes and a Value, choosing by the layout's type letter.
 * decodeField reads N, D and L fields specially and reads any other type as character text.
 * encodeField writes exactly the field's length into the caller's buffer, or returns the reason it
 * cannot. blankField gives the all-spaces content.
 */
#include "storage/field_codec.h"

#include <cstring>

#include "storage/numeric_text.h"

namespace storage {

Value decodeField(const FieldLayout& f, std::string_view bytes) {
  switch (f.type) {
    case 'N':
      return Value::number(parseNumber(bytes), f.length, f.decimals);
    case 'D':
      return Value::date(Date::fromDtos(bytes));
    case 'L': {
      // An empty byte range reads as a blank, which is neither T nor Y, so it decodes to false.
      char c = bytes.empty() ? ' ' : bytes[0];
      return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default:
      return Value::character(std::string(bytes));
  }
}

EncodeProblem encodeField(const FieldLayout& f, const Value& v, char* out) {
  const auto len = static_cast<std::size_t>(f.length);
  switch (f.type) {
    case 'C': {
      if (!v.isCharacter()) return EncodeProblem::TypeMismatch;
      const std::string& s = v.text();
      // Longer text is cut to the field length. "ABCDEF" into a 4-byte field stores "ABCD", and
      // "AB" stores "AB" followed by two spaces.
      std::size_t n = std::min(s.size(), len);
      std::memcpy(out, s.data(), n);
      std::memset(out + n, ' ', len - n);
      return EncodeProblem::None;
    }
    case 'N': {
      if (!v.isNumeric()) return EncodeProblem::TypeMismatch;
      auto text = formatFixed(v.num(), f.length, f.decimals);
      // formatFixed gives no text when the number cannot be written in the width; the output bytes
      // are then left untouched.
      if (!text) return EncodeProblem::NumberTooWide;
      std::memcpy(out, text->data(), len);
      return EncodeProblem::None;
    }
    case 'D': {
      if (!v.isDate()) return EncodeProblem::TypeMismatch;
      std::string s = v.dateValue().dtos();
      // A date always takes the 8 bytes of its dtos text.
      std::memcpy(out, s.data(), 8);
      return EncodeProblem::None;
    }
    case 'L':
      if (!v.isLogical()) return EncodeProblem::TypeMismatch;
      out[0] = v.logicalValue() ? 'T' : 'F';
      return EncodeProblem::None;
    default:
      return EncodeProblem::TypeMismatch;
  }
}

void blankField(const FieldLayout& f, char* out) { std::memset(out, ' ', static_cast<std::size_t>(f.length)); }

}  // namespace storage
