// Delivery of a report to a Windows-style printer ("WIN...") or to a PDF file
// ("PDF..."): the page-description printing. One function; its
// implementation is the only thing that knows how pages are described.
#pragma once

#include <string>

#include "console/console.h"
#include "report/print_variant.h"
#include "storage/runtime.h"

namespace report {

struct DeliveryContext {
  console::Console& c;
  storage::Runtime& rt;
  // The variant's settings as the report was printed with them: `port`
  // (the destination, "WIN..." or "PDF..."), `orientation` (" "/"P"
  // portrait, "E" landscape), `font` (FONT_PS, empty: the default), the
  // conversion pair; one copy.
  PrintVariant variant;
  std::string rawPath;        // native path of the raw report, _SC + "PLIK.TXT"
  std::string stationDir;     // native path of _SC, ending with "/"
};

// Receives the raw report (ctx.rawPath, printer codes included) and
// `convertedPath`: the same report re-coded by the variant's conversion
// (normally to Windows-1250), written to _SC + "XKONW.TXT". Prints it or
// writes the PDF file, telling the operator what happened; true when the
// document was delivered. A failure ends with a message (at least
// "Błąd wydruku - PScript !") and false.
bool deliverPageDescription(const DeliveryContext& ctx, const std::string& convertedPath);

}  // namespace report
