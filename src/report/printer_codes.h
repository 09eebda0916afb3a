// The control codes a report sends, by printer language: the page setup
// string, underline and double strike around a row, double width.
#pragma once

#include <string>

#include "report/print_variant.h"

namespace report {

// Reset and orientation, left margin, density, then the start codes of KODY.
std::string pageSetup(const PrintVariant& v);

struct SwitchCodes {
  std::string on, off;
};
SwitchCodes underlineCodes(PrinterLanguage l);
SwitchCodes doubleStrikeCodes(PrinterLanguage l);
// Double width (HPPCL: bold instead).
SwitchCodes doubleWidthCodes(PrinterLanguage l);

}  // namespace report
