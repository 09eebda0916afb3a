// Conversion between a field's bytes inside a record and a Value.
#pragma once

#include <string>
#include <string_view>

#include "storage/dbf_header.h"
#include "storage/value.h"

namespace storage {

// Value of a C, N, D or L field from its bytes (memo fields are read by the
// table, which owns the memo file). Blank numbers read as 0, malformed or
// impossible dates as the empty date, blank or unknown logicals as false.
Value decodeField(const FieldLayout& field, std::string_view bytes);

// Why a value cannot be stored into a field.
enum class EncodeProblem { None, TypeMismatch, NumberTooWide };

// Writes the field's bytes for a value into `out` (exactly field.length
// bytes). Character values are cut or blank-padded. A number that does not
// fit the width is refused rather than written as wrong digits.
EncodeProblem encodeField(const FieldLayout& field, const Value& value, char* out);

// The blank content of a field as a freshly appended record holds it.
void blankField(const FieldLayout& field, char* out);

}  // namespace storage
