// Delivery of a finished report to a page-description destination: "WIN…"
// (a system printer) or "PDF…" (a PDF file).
//
// The one entry point the report engine calls for those destinations. It
// takes the report already converted to Windows-1250 (the conversion's
// XKONW.TXT), and does the rest: PFILE and PFILE_X in the station
// directory, the wrapper's start at the first such delivery of the run,
// the PDF file's name and directory, printing, the tones and the messages
// ("Błąd wydruku - PScript !" on failure).
#pragma once

#include <string>

#include "console/console.h"
#include "report/ps_wrapper.h"
#include "storage/runtime.h"

namespace report {

// What the print variant says about the destination.
struct PageDestination {
  std::string port;        // trimmed PORT, upper case: begins "WIN" or "PDF"
  char orientation = ' ';  // ORIENTACJA: 'E' landscape, anything else portrait
  std::string fontName;    // trimmed FONT_PS (code page 852); empty: "Courier New"
  int printer = 0;         // 0 the default printer, n the n-th of PSGETPRINTERS
  int copies = 1;
};

// Prints `convertedReport` (native path) to `destination` with the wrapper
// `ps`; the station directory is the public variable _SC. The raw report
// `rawReport` (native path, may be empty) is erased once the report was
// printed or saved and kept otherwise. True when printed or saved; false
// after the failure message, or when the operator gave up at the PDF name
// (Esc, no message).
bool deliverPageDescription(console::Console& c, storage::Runtime& rt, TPageScript& ps,
                            const std::string& convertedReport, const std::string& rawReport,
                            const PageDestination& destination);

// The same with the wrapper of the run (one per program run, started at
// its first delivery).
bool deliverPageDescription(console::Console& c, storage::Runtime& rt, const std::string& convertedReport,
                            const std::string& rawReport, const PageDestination& destination);

}  // namespace report
