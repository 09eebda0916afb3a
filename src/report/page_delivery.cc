/*
 * Delivers a converted report to a printer or a PDF file. It resolves the station directory from
 * _SC, initialises the wrapper, copies the report to PFILE, runs PS_OBROBKA, and then prints
 * PFILE_X from that directory. The device is always set back to the printer afterwards, so the
 * next delivery starts from a known state.
 */
#include "report/page_delivery.h"

#include <filesystem>
#include <system_error>

#include "console/alert.h"
#include "console/boxes.h"
#include "report/pdf_target.h"
#include "report/ps_obrobka.h"
#include "report/ps_operations.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"

using namespace storage::literals;

namespace report {

namespace {

std::string stationText(storage::Runtime& rt) {
  const storage::Value* sc = rt.variables.findPublic("_SC");
  // A missing or non-character _SC gives empty text, which is passed to resolve unchanged.
  return sc && sc->isCharacter() ? sc->text() : std::string();
}

std::string inDir(const std::string& dir, const char* name) {
  return (dir.empty() || dir.back() == '/' ? dir : dir + "/") + name;
}

bool copyFile(const std::string& from, const std::string& to) {
  // Removed first: not every standard library overwrites (MinGW's refuses).
  std::error_code ec;
  std::filesystem::remove(storage::platform::fsPath(to), ec);
  std::filesystem::copy_file(storage::platform::fsPath(from), storage::platform::fsPath(to), ec);
  return !ec;
}

void failed(console::Console& c) { console::QKE(c, "Błąd wydruku - PScript !"_cp); }

}  // namespace

bool deliverPageDescription(console::Console& c, storage::Runtime& rt, TPageScript& ps,
                            const std::string& convertedReport, const std::string& rawReport,
                            const PageDestination& destination) {
  const std::string station = stationText(rt);
  const std::optional<std::string> stationDir = rt.workspace.resolve(station);
  // The checks short-circuit, so PSINIT runs only after the directory resolves. Every one of these
  // failures shows the same message.
  if (!stationDir || PSINIT(ps) != 0 || !copyFile(convertedReport, inDir(*stationDir, "PFILE")) ||
      !PS_OBROBKA(c, *stationDir)) {
    failed(c);
    return false;
  }
  const std::string emulationFile = inDir(*stationDir, "PFILE_X");

  PrintFileOptions options;
  // Landscape is passed as 2 and portrait as 1.
  options.orientation = destination.orientation == 'E' ? 2 : 1;
  if (!destination.fontName.empty()) options.fontName = destination.fontName;
  options.printer = destination.printer;
  options.copies = destination.copies;

  bool printed;
  // The test rfind(..., 0) == 0 checks for a "PDF" prefix. Any other port prints.
  if (destination.port.rfind("PDF", 0) == 0) {
    PSSETDEVICE(ps, TPageScript::kPdfFile);
    const PdfDirectory dir = pdfDirectory(station, rt.workspace.drives());
    const std::optional<PdfTarget> target = askPdfTarget(c, dir, defaultPdfName(console::localNow()));
    if (!target) {
      // When the operator presses Esc, the device is reset and PFILE_X deleted with no message.
      // The raw report is kept.
      PSSETDEVICE(ps, TPageScript::kPrinter);
      storage::platform::removeFile(emulationFile);
      return false;
    }
    console::ALERT(c, "Dokument będzie zapisany w pliku "_cp + target->shown, {}, "N/W", "W/N");
    PSSETFILENAME(ps, target->path);
    printed = PSPRINTFILE(ps, emulationFile, options);
    PSSETDEVICE(ps, TPageScript::kPrinter);
  } else {
    PSSETDEVICE(ps, TPageScript::kPrinter);
    printed = PSPRINTFILE(ps, emulationFile, options);
    // Only the printer path sounds a tone on success.
    if (printed) c.tone(880, 0.5);
  }
  if (!printed) {
    failed(c);
    return false;
  }
  // The raw report is erased only after a successful print or save.
  if (!rawReport.empty()) storage::platform::removeFile(rawReport);
  return true;
}

bool deliverPageDescription(console::Console& c, storage::Runtime& rt, const std::string& convertedReport,
                            const std::string& rawReport, const PageDestination& destination) {
  // Being static, one wrapper serves every delivery of the run. It is constructed on the first
  // call.
  static TPageScript run;
  return deliverPageDescription(c, rt, run, convertedReport, rawReport, destination);
}

}  // namespace report
