// Where a "PDF" delivery writes its file: the name asked on row 24 and the
// directory it goes to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/console.h"
#include "storage/dos_path.h"

namespace report {

// "D_" + date as YYYYMMDD + "_" + the digits of the time (HHMMSS).
std::string defaultPdfName(const console::LocalTime& now);

// The directory of PDF files: `stationDir` + "PDF\" when it exists, else
// "PDF\" under the current directory when that exists, else the current
// directory. `shown` is the directory as the operator reads it (code page
// 852, empty for the current directory), `path` its native form.
struct PdfDirectory {
  std::string shown;
  std::string path;
};
PdfDirectory pdfDirectory(std::string_view stationDir, const storage::DriveMap& drives);

struct PdfTarget {
  std::string shown;  // directory as shown + name + ".pdf"
  std::string path;   // native path of the file
};

// Asks "Nazwa pliku:" on row 24 (17 characters, starting with
// `defaultName`) until the name makes a plain file name in `dir` and, when
// that file exists, the operator agrees to replace it. nullopt on Esc.
// Row 24 is restored.
std::optional<PdfTarget> askPdfTarget(console::Console& c, const PdfDirectory& dir, const std::string& defaultName);

}  // namespace report
