/*
 * TPageScript holds the state of a print run: the fonts found by Init, the cached printer list,
 * the document settings in aDocInfo, and the current document. Calls go in order: Init, then
 * BeginDoc, which creates a PDF document (on Windows a GDI document when the device is the
 * printer). Font, pitch, text and page calls come next and are ignored while no document exists.
 * EndDoc saves the PDF to fileName_ or sends it to a printer, and drops the document either way.
 * Outside Windows, printing saves a temporary PDF and submits it to CUPS.
 */
#include "report/ps_wrapper.h"

#include <cstdlib>

#include "report/ps_printers.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"

#ifdef _WIN32
#include "report/gdi_document.h"
#else
#endif

namespace report {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

#ifndef _WIN32
std::string temporaryPdf() {
  return storage::platform::makeUniqueFile(storage::platform::temporaryDirectory(), "pobranie-print-");
}
#endif

}  // namespace

TPageScript::TPageScript() = default;
TPageScript::~TPageScript() = default;

int TPageScript::Init() {
  // Init runs its work only once; later calls return the stored nError.
  if (started_) return nError;
  started_ = true;
  fonts_ = std::make_unique<FontCatalogue>();
  auto faces = fonts_->monospacedFaces(kFallbackFamily);
  if (!faces) {
    nError = 2;
    lastError_ = "no monospaced TrueType font";
    return nError;
  }
  faces_ = *faces;
  nError = 0;
  // Positions start in millimetres (unit 1) until SetUnit(0) switches to character cells.
  nUnit = 1;
  return nError;
}

int TPageScript::GetPrinterCount() {
  // The names are cached here; GetPrinterNames reads only this cache, so it is empty until a count
  // has been taken.
  aPrinters = printerNames();
  return static_cast<int>(aPrinters.size());
}

std::string TPageScript::GetPrinterNames(int index) const {
  if (index < 0 || index >= static_cast<int>(aPrinters.size())) return {};
  return aPrinters[static_cast<std::size_t>(index)];
}

bool TPageScript::BeginDoc() {
  if (!initialised()) return false;
  const PageOrientation orientation =
      aDocInfo.orientation == 2 ? PageOrientation::Landscape : PageOrientation::Portrait;
#ifdef _WIN32
  if (device_ == kPrinter)
    document_ = std::make_unique<GdiDocument>(faces_, orientation);
  else
#endif
    document_ = std::make_unique<PdfDocument>(faces_, orientation);
  // The default style is reset for each new document.
  style_ = 0;
  if (!document_->ok()) {
    lastError_ = document_->error();
    document_.reset();
    return false;
  }
  return true;
}

void TPageScript::SetFontName(std::string_view name) {
  if (!fonts_) return;
  aDocInfo.fontName = std::string(name);
  // The name arrives in CP852 and is converted to UTF-8 for the catalogue; an unknown name keeps
  // the previous faces while the name is still stored.
  if (auto faces = fonts_->monospacedFaces(storage::cp852::toUtf8(name))) faces_ = *faces;
  if (document_) document_->setFaces(faces_);
}

void TPageScript::SetFontSize(double points) {
  if (document_) document_->setFontSize(points);
}

void TPageScript::SetCPI(double cpi) {
  if (document_) document_->setCpi(cpi);
}

void TPageScript::SetLPI(double lpi) {
  if (document_) document_->setLpi(lpi);
}

void TPageScript::TextOutEx(double row, double column, std::string_view text, int style) {
  if (!document_) return;
  // A negative style means the wrapper's current style_.
  const int s = style < 0 ? style_ : style;
  // In cell units, column 10 with a cell width of 6 points gives x = 60; in millimetre units,
  // column 10 gives about 28.35 points.
  if (nUnit == 0)
    document_->text(column * document_->cellWidth(), row * document_->lineHeight(), text, s);
  else
    document_->text(column * kPointsPerMm, row * kPointsPerMm, text, s);
}

void TPageScript::NewPage() {
  if (document_) document_->newPage();
}

bool TPageScript::EndDoc() {
  if (!document_) return false;
  bool done;
  if (device_ == kPdfFile) {
    auto* pdf = dynamic_cast<PdfDocument*>(document_.get());
    done = pdf && !fileName_.empty() && pdf->save(fileName_);
    if (!done)
      lastError_ = !pdf ? "the document was begun for a printer" : fileName_.empty() ? "no file name" : pdf->error();
  } else {
    done = sendToPrinter();
  }
  // The document is dropped whether or not the output succeeded, so a new BeginDoc is needed for
  // another document.
  document_.reset();
  return done;
}

bool TPageScript::sendToPrinter() {
  std::string printer;
  // A negative index means the default printer: the name stays empty and the spooler or CUPS picks
  // the default.
  if (aDocInfo.printer >= 0) {
    // The cache is filled only when empty, so a list fetched earlier is reused and its indexes
    // keep their meaning.
    if (aPrinters.empty()) GetPrinterCount();
    printer = GetPrinterNames(aDocInfo.printer);
    if (printer.empty()) {
      // The number is shown from 1, as PrintFileOptions counts printers.
      lastError_ = "no printer number " + std::to_string(aDocInfo.printer + 1);
      return false;
    }
  }
  const std::string title = aDocInfo.title.empty() ? std::string("pobranie") : aDocInfo.title;
#ifdef _WIN32
  auto* pages = dynamic_cast<GdiDocument*>(document_.get());
  if (!pages) {
    lastError_ = "the document was begun for a file";
    return false;
  }
  const bool done = pages->print(printer, title, aDocInfo.copies);
  if (!done) lastError_ = pages->error();
  return done;
#else
  // Outside Windows, BeginDoc creates only PdfDocument, so this cast finds the document.
  auto* pdf = dynamic_cast<PdfDocument*>(document_.get());
  const std::string file = temporaryPdf();
  if (file.empty()) {
    lastError_ = "no temporary file";
    return false;
  }
  bool done = pdf->save(file);
  if (!done)
    lastError_ = pdf->error();
  else
    done = submitPdf(printer, file, title, aDocInfo.copies, lastError_) != 0;
  // The temporary file is removed whether the save and the submission succeeded or not.
  storage::platform::removeFile(file);
  return done;
#endif
}

}  // namespace report
