// Text across the Windows API boundary: UTF-8 inside the program, UTF-16
// in the wide calls, and the system's own words for an error code.
#pragma once

#include <string>
#include <string_view>

namespace report::win {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);
// Windows-1250 bytes (the report's printed text) as UTF-16.
std::wstring fromWindows1250(std::string_view bytes);
// What FormatMessageW says of the error `code` (GetLastError), without the
// trailing line break; the number when it says nothing.
std::string errorText(unsigned long code);
// "<what>: <errorText(GetLastError())>", taken at once.
std::string lastError(const std::string& what);

}  // namespace report::win
