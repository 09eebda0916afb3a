/*
 * Turns field values into the fixed-width byte keys an index stores, so that plain unsigned byte
 * order is the value order, and turns a numeric key back into its number.
 */
#include "storage/ntx/ntx_key.h"

#include "storage/numeric_text.h"

namespace storage::ntx {

namespace {
constexpr char kComplementBase = 0x2C;  // format constant: digit d of a negative key is 0x2C - d
}

std::string characterKey(std::string_view text, int keyLength) {
  std::string key(text.substr(0, static_cast<std::size_t>(keyLength)));
  key.resize(static_cast<std::size_t>(keyLength), ' ');
  return key;
}

std::string numericKey(double value, int keyLength, int decimals) {
  std::string text = formatFixedOrStars(value, keyLength, decimals);
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') text[i++] = '0';
  // Only the first non-blank character can be the sign. A too-wide value's asterisks have no '-'
  // and pass unchanged, and the '.' is left as it is by the digit complement.
  if (i < text.size() && text[i] == '-') {
    text[i] = '0';
    for (char& c : text)
      if (c >= '0' && c <= '9') c = static_cast<char>(kComplementBase - (c - '0'));
  }
  return text;
}

double numericKeyValue(std::string_view key) {
  // An all-asterisk key reads as 0, and so does an empty key, since find_first_not_of then finds
  // nothing.
  if (key.find_first_not_of('*') == std::string_view::npos) return 0.0;
  bool negative = false;
  std::string text;
  for (char c : key) {
    // Bytes '#' to ',' are complemented digits, so any one marks the value negative: ",,,,'.*'"
    // reads back as "00005.25", giving -5.25.
    if (c >= '#' && c <= kComplementBase) {
      negative = true;
      text += static_cast<char>('0' + (kComplementBase - c));
    } else {
      text += c;
    }
  }
  double v = parseNumber(text);
  return negative ? -v : v;
}

std::string dateKey(const Date& date) { return date.dtos(); }

std::string logicalKey(bool value) { return value ? "T" : "F"; }

}  // namespace storage::ntx
