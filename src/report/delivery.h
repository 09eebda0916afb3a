// Delivery of a finished raw report (_SC + "PLIK.TXT") to its destination:
// a printer port or network printer path through the system's printers, a
// file in the station directory (code-stripped for names beginning with
// "_"), or the page-description printing for "WIN" and "PDF".
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "report/page_delivery.h"
#include "report/print_variant.h"
#include "storage/runtime.h"

namespace report {

struct DeliveryContext {
  console::Console& c;
  storage::Runtime& rt;
  // The variant's settings as the report was printed with them.
  PrintVariant variant;
  std::string rawPath;     // native path of the raw report, _SC + "PLIK.TXT"
  std::string stationDir;  // native path of _SC, ending with "/"
};

enum class DestinationKind { Port, PageDescription, TextFile, File };

// What a trimmed destination names: "WIN"/"PDF" anywhere, "LPT" anywhere
// or a leading "\\" (a port), a leading "_" (plain text), else a file.
DestinationKind destinationKind(std::string_view port);

// Delivers; false after the operator has been told why not. The raw report
// stays where it is whenever a printer did not take it.
bool deliverReport(const DeliveryContext& ctx);

}  // namespace report
