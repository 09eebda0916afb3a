// The system's printers: the destinations of the CUPS scheduler the
// environment names (CUPS_SERVER, or the client configuration); on Windows
// the spooler's printers, local and connected.
#pragma once

#include <string>
#include <vector>

namespace report {

// Every destination's name, in the scheduler's order; empty when there is
// none or no scheduler answers.
std::vector<std::string> printerNames();

// The default printer, or the first one when none is the default; empty
// when there is none.
std::string defaultPrinterName();

// Sends a PDF file as one job to the destination `printer` (empty: the
// default destination, or the first one when none is the default) in
// `copies` copies. Returns the job number, 0 on failure with the reason in
// `error`. Not on Windows, whose spooler does not render PDF (GdiDocument
// prints there).
int submitPdf(const std::string& printer, const std::string& pdfPath, const std::string& title, int copies,
              std::string& error);

}  // namespace report
