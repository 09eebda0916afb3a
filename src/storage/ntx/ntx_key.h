// Key values as index files store them, and their order.
//
// Character keys are the text padded with blanks or cut to the key length.
// Dates are "YYYYMMDD" (eight blanks for the empty date, which sorts first),
// logical values "T"/"F".
//
// Numeric keys are the fixed-width decimal text of the key length with the
// index's decimals, right-aligned, with every leading blank written as '0'
// ("  12.50" -> "0012.50"), so that byte order is numeric order for values
// >= 0. A negative value is written the same way with its sign position as
// '0' too, and then every digit d of the text becomes the byte 0x2C - d
// (',' for 0 down to '#' for 9); the decimal point stays '.':
//   -5.25 in 8.2  ->  "   -5.25"  ->  "00005.25"  ->  ",,,,'.*'"
// All those bytes lie below '0', so every negative key sorts before every
// non-negative one, and a larger magnitude gives smaller bytes, so byte
// order stays numeric order among negatives. The decimal point sits at the
// same position in every key of one index, so it never decides an order.
// A value too wide for the key is written as asterisks, as its text is.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "storage/date.h"

namespace storage::ntx {

std::string characterKey(std::string_view text, int keyLength);
std::string numericKey(double value, int keyLength, int decimals);
// The number a numeric key stands for (asterisks read as 0).
double numericKeyValue(std::string_view key);
std::string dateKey(const Date& date);
std::string logicalKey(bool value);

// Byte order over the common length (unsigned), as pages are ordered.
// REQUIRES: both hold at least n bytes.
inline int compareKeyBytes(std::string_view a, std::string_view b, std::size_t n) {
  // memcmp compares as unsigned char.
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  return (c > 0) - (c < 0);
}

}  // namespace storage::ntx
