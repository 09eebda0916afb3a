// Drives the Windows printing of the report layer from the command line,
// for checks under Wine whose spooler hands jobs to a CUPS scheduler:
//   spooler_check list                      printers, then "default: NAME"
//   spooler_check ready PORT                "ready" or "not ready"
//   spooler_check raw PORT FILE TITLE       a raw job (POBRANIE_PRINTERS maps PORT)
//   spooler_check pages PRINTER COPIES TITLE portrait|landscape
//                                           two pages drawn through GDI
//   spooler_check fonts FAMILY              the faces found: family, then
//                                           the four files by style
// Prints "ok" or "failed: REASON"; exits 0 only on success.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "report/gdi_document.h"
#include "report/pdf_fonts.h"
#include "report/ps_printers.h"
#include "report/ps_style.h"
#include "report/system_printer.h"

namespace {

int done(bool ok, const std::string& reason) {
  if (ok)
    std::printf("ok\n");
  else
    std::printf("failed: %s\n", reason.c_str());
  return ok ? 0 : 1;
}

// Windows-1250 text of the kind the reports print.
bool printPages(const std::string& printer, int copies, const std::string& title, report::PageOrientation orientation) {
  report::FontFaces faces;
  faces.family = "Courier New";
  report::GdiDocument doc(faces, orientation);
  doc.setCpi(10);
  doc.setLpi(6);
  doc.text(0, 0, "ZESTAWIENIE POBRAN", report::kBold);
  doc.text(0, 24, "Konto 1234  suma 56,78", report::kUnderline);
  doc.text(0, 36, "Zaz\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1", 0);
  doc.setCpi(17);
  doc.text(0, 48, "DROBNY DRUK 17 CPI", report::kStrikeOut);
  doc.newPage();
  doc.text(72, 72, "STRONA DRUGA", report::kItalic);
  const bool ok = doc.print(printer, title, copies);
  if (!ok) std::printf("failed: %s\n", doc.error().c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "list" && argc == 2) {
    for (const std::string& name : report::printerNames()) std::printf("printer: %s\n", name.c_str());
    std::printf("default: %s\n", report::defaultPrinterName().c_str());
    return 0;
  }
  if (command == "ready" && argc == 3) {
    const bool ready = report::printerReady(report::printerTargetFor(argv[2]));
    std::printf(ready ? "ready\n" : "not ready\n");
    return ready ? 0 : 1;
  }
  if (command == "raw" && argc == 5) {
    std::string reason;
    const bool ok = report::sendToPrinter(report::printerTargetFor(argv[2]), argv[3], argv[4], &reason);
    return done(ok, reason);
  }
  if (command == "pages" && argc == 6) {
    const auto orientation =
        std::string(argv[5]) == "landscape" ? report::PageOrientation::Landscape : report::PageOrientation::Portrait;
    if (!printPages(argv[2], std::atoi(argv[3]), argv[4], orientation)) return 1;
    std::printf("ok\n");
    return 0;
  }
  if (command == "fonts" && argc == 3) {
    const auto faces = report::FontCatalogue().monospacedFaces(argv[2]);
    if (!faces) {
      std::printf("no font\n");
      return 1;
    }
    std::printf("family: %s\n", faces->family.c_str());
    for (const std::string& file : faces->files) std::printf("file: %s\n", file.c_str());
    return 0;
  }
  std::fprintf(stderr,
               "usage: spooler_check list | ready PORT | raw PORT FILE TITLE | pages PRINTER COPIES TITLE "
               "portrait|landscape | fonts FAMILY\n");
  return 2;
}
