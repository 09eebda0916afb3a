/*
 * Converts text between UTF-8, Windows-1250 and UTF-16 with the two-call pattern of
 * MultiByteToWideChar and WideCharToMultiByte. The first call asks for the length, and the second
 * fills a buffer of that size. Error codes are turned into the system's message text.
 */
#include "report/win_text.h"

#include <windows.h>

namespace report::win {

namespace {

std::wstring toWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  // A failed length query gives 0, so bad input yields an empty string rather than a negative
  // size.
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), n);
  return out;
}

}  // namespace

std::wstring wide(std::string_view utf8) { return toWide(CP_UTF8, utf8); }

std::wstring fromWindows1250(std::string_view bytes) { return toWide(1250, bytes); }

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string errorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", n);
  if (buffer) LocalFree(buffer);
  // System messages end with a line break and often a full stop; these and trailing spaces are
  // stripped so the text fits after "what: ".
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  // A code the system has no text for gives, for example, "error 1234".
  if (text.empty()) return "error " + std::to_string(code);
  return utf8(text);
}

std::string lastError(const std::string& what) {
  // The code is read before anything else runs, so later calls cannot replace it.
  const DWORD code = GetLastError();
  return what + ": " + errorText(code);
}

}  // namespace report::win
