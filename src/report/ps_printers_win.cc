// The spooler's printers, local and connected.
#include "report/ps_printers.h"

#include <windows.h>
#include <winspool.h>

#include <cwchar>

#include "report/win_text.h"

namespace report {

std::vector<std::string> printerNames() {
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  DWORD count = 0;
  // The first call has no buffer and is made only to learn the byte size needed.
  EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<std::string> names;
  // A needed size of 0 is taken to mean there are no printers.
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  // With the buffer sized as asked, count holds the number of PRINTER_INFO_4W records it was
  // filled with.
  if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pPrinterName) names.push_back(win::utf8(info[i].pPrinterName));
  return names;
}

std::string defaultPrinterName() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size > 0) {
    std::wstring name(size, L'\0');
    if (GetDefaultPrinterW(name.data(), &size)) {
      // The size reported includes the terminating null, so the string is cut at the first null.
      name.resize(wcsnlen(name.c_str(), name.size()));
      if (!name.empty()) return win::utf8(name);
    }
  }
  // With no default set, the first enumerated printer stands in.
  const auto names = printerNames();
  return names.empty() ? std::string() : names.front();
}

}  // namespace report
