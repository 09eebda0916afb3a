#include "report/ps_wrapper.h"

#include <cstdlib>

#include "report/ps_printers.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"

namespace report {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

std::string temporaryPdf() {
  return storage::platform::makeUniqueFile(storage::platform::temporaryDirectory(), "pobranie-print-");
}

}  // namespace

TPageScript::TPageScript() = default;
TPageScript::~TPageScript() = default;

int TPageScript::Init() {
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
  nUnit = 1;
  return nError;
}

int TPageScript::GetPrinterCount() {
  aPrinters = printerNames();
  return static_cast<int>(aPrinters.size());
}

std::string TPageScript::GetPrinterNames(int index) const {
  if (index < 0 || index >= static_cast<int>(aPrinters.size())) return {};
  return aPrinters[static_cast<std::size_t>(index)];
}

bool TPageScript::BeginDoc() {
  if (!initialised()) return false;
  document_ = std::make_unique<PdfDocument>(
      faces_, aDocInfo.orientation == 2 ? PageOrientation::Landscape : PageOrientation::Portrait);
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
  const int s = style < 0 ? style_ : style;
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
    done = !fileName_.empty() && document_->save(fileName_);
    if (!done) lastError_ = fileName_.empty() ? "no file name" : document_->error();
  } else {
    done = sendToPrinter();
  }
  document_.reset();
  return done;
}

bool TPageScript::sendToPrinter() {
  const std::string file = temporaryPdf();
  if (file.empty()) {
    lastError_ = "no temporary file";
    return false;
  }
  bool done = document_->save(file);
  if (!done) {
    lastError_ = document_->error();
  } else {
    std::string printer;
    if (aDocInfo.printer >= 0) {
      if (aPrinters.empty()) GetPrinterCount();
      printer = GetPrinterNames(aDocInfo.printer);
      if (printer.empty()) {
        lastError_ = "no printer number " + std::to_string(aDocInfo.printer + 1);
        done = false;
      }
    }
    if (done) {
      const std::string title = aDocInfo.title.empty() ? std::string("pobranie") : aDocInfo.title;
      done = submitPdf(printer, file, title, aDocInfo.copies, lastError_) != 0;
    }
  }
  storage::platform::removeFile(file);
  return done;
}

}  // namespace report
