// Blank trimming of code page 852 texts, as the boxes and notices use it.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The text without leading and trailing blanks.
inline std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The same, as a text of its own.
inline std::string trimmed(std::string_view s) { return std::string(trimBlanks(s)); }

// The text without trailing blanks (leading ones are kept).
inline std::string trailingTrimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace console
