// The page-description printing wrapper: one object per program run that
// makes documents of text placed in character cells and sends them to a
// PDF file or to a system printer. Its methods are the library operations
// the emulation-file printing uses; the engine behind them is ours (PDF
// by report/pdf/, fonts through fontconfig or, on Windows, the fonts
// directories; printers through CUPS, on Windows through GDI, as the
// spooler does not render PDF).
//
// State:
//   nError   0 once Init found a usable font; 2 when it did not (then every
//            operation of ps_operations.h does nothing)
//   nUnit    unit of TextOutEx positions: 0 character cells (row, column),
//            1 millimetres from the printable area's top-left corner
//   device   kPrinter or kPdfFile; the PDF file's path for the latter
//   aDocInfo printer (-1 default), title, orientation (1 portrait,
//            2 landscape), copies, font name, for the next document
//
// A document lives from BeginDoc to EndDoc; EndDoc writes the PDF file or
// submits the document to the printer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/pdf_document.h"
#include "report/pdf_fonts.h"

namespace report {

class TPageScript {
 public:
  static constexpr int kPrinter = 1;
  static constexpr int kPdfFile = 3;

  struct DocInfo {
    int printer = -1;  // index into the printer list; -1 the default printer
    std::string title;
    int orientation = 1;
    int copies = 1;
    std::string fontName = "Courier New";
  };

  TPageScript();
  ~TPageScript();
  TPageScript(const TPageScript&) = delete;
  TPageScript& operator=(const TPageScript&) = delete;

  // Starts the engine: loads the font configuration and checks that a
  // monospaced TrueType font exists. Returns nError (0 started, 2 not).
  int Init();
  bool initialised() const { return started_ && nError == 0; }

  int nError = 0;
  int nUnit = 1;
  bool lFromDialog = false;
  DocInfo aDocInfo;
  std::vector<std::string> aPrinters;

  // --- device ------------------------------------------------------------
  void SetDevice(int device) { device_ = device == kPdfFile ? kPdfFile : kPrinter; }
  int device() const { return device_; }
  void SetFileName(std::string path) { fileName_ = std::move(path); }
  const std::string& fileName() const { return fileName_; }
  int GetPrinterCount();
  // Name of printer `index` (0-based) of the last GetPrinterCount; empty
  // when there is no such printer.
  std::string GetPrinterNames(int index) const;

  // --- next document -----------------------------------------------------
  void SetTitle(std::string title) { aDocInfo.title = std::move(title); }
  void SetPrinter(int index) { aDocInfo.printer = index; }
  void SetOrientation(int orientation) { aDocInfo.orientation = orientation == 2 ? 2 : 1; }
  void SetCopies(int copies) { aDocInfo.copies = copies < 1 ? 1 : copies; }

  // --- the document ------------------------------------------------------
  // False when the engine is not started or no font can be had.
  bool BeginDoc();
  int GetUnit() const { return nUnit; }
  void SetUnit(int unit) { nUnit = unit == 0 ? 0 : 1; }
  // The family (code page 852 or ASCII) for the text that follows; an
  // unknown or proportional family falls back to a monospaced one.
  void SetFontName(std::string_view name);
  void SetFontStyle(int style) { style_ = style; }
  void SetFontSize(double points);
  void SetCPI(double cpi);
  void SetLPI(double lpi);
  // Text (Windows-1250) at (row, column) in the current unit; the style
  // bits of ps_style.h (negative: the style set by SetFontStyle).
  void TextOutEx(double row, double column, std::string_view text, int style = -1);
  void NewPage();
  // Finishes the document: writes the PDF file (device kPdfFile) or sends
  // it to the printer (kPrinter). False when that failed; lastError() says
  // why.
  bool EndDoc();
  bool inDocument() const { return document_ != nullptr; }
  int pageCount() const { return document_ ? document_->pageCount() : 0; }

  // The family the current font name resolved to (for messages and tests).
  const std::string& fontFamily() const { return faces_.family; }
  const std::string& lastError() const { return lastError_; }

 private:
  bool sendToPrinter();

  bool started_ = false;
  std::unique_ptr<FontCatalogue> fonts_;
  FontFaces faces_;
  std::unique_ptr<PageCanvas> document_;
  int device_ = kPrinter;
  std::string fileName_;
  int style_ = 0;
  std::string lastError_;
};

}  // namespace report
