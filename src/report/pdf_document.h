// One PDF document of A4 pages with monospaced text placed on a grid of
// character cells: the engine under the page-description wrapper.
//
// Geometry: the printable area starts 18 pt from the left and top edges.
// A cell is 72/cpi pt wide and 72/lpi pt high; a row's text stands on a
// baseline a fifth of the line height above the cell's bottom. Glyphs are
// drawn at the font size (at most the line height) and squeezed or widened
// horizontally so that each character takes exactly one cell, so columns
// stay aligned at every pitch; a pitch too fine for a readable squeeze
// makes the glyphs smaller instead.
//
// Text is Windows-1250 bytes; fonts are TrueType files embedded (as
// subsets) in the document. Underline and strike-out are drawn as lines.
// The file is written by our own PDF writer (report/pdf/), the same on
// every platform.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/page_canvas.h"
#include "report/pdf/embedded_font.h"
#include "report/pdf/pdf_objects.h"
#include "report/pdf_fonts.h"
#include "report/ps_style.h"

namespace report {

class PdfDocument : public PageCanvas {
 public:
  static constexpr double kMarginPt = 18;

  // Starts the document with its first page. REQUIRES: faces of a usable
  // family (FontCatalogue::monospacedFaces).
  PdfDocument(const FontFaces& faces, PageOrientation orientation);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // False once a font could not be used or the file not written; error()
  // describes it.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Faces for the text that follows.
  void setFaces(const FontFaces& faces) { faces_ = faces; }
  void setFontSize(double points);
  void setCpi(double cpi);
  void setLpi(double lpi);
  double cellWidth() const { return 72.0 / cpi_; }
  double lineHeight() const { return 72.0 / lpi_; }

  // Text (bytes below 32 shown as blanks) whose first cell's top-left
  // corner is (x, y) points from the printable area's top-left corner.
  void text(double x, double y, std::string_view bytes, int style);
  void newPage();
  int pageCount() const { return pages_; }

  // Writes the finished document. The file appears whole or not at all
  // (written beside it under another name, then renamed). False on any
  // error, the document's own included.
  bool save(const std::string& path);

 private:
  struct Line {
    double x1, x2, y, width;
  };
  pdf::EmbeddedFont* font(int style);
  void startPage();
  void endPage();
  void finish();
  // 0, or the errno value of creating or writing the file.
  int writeFile(const std::string& partial);

  pdf::PdfObjects objects_;
  int catalogue_ = 0, pageTree_ = 0, info_ = 0, resources_ = 0;
  std::vector<int> pageObjects_;
  std::string content_;  // the current page's content stream
  bool finished_ = false;
  PageOrientation orientation_;
  FontFaces faces_;
  // By file; a face repeated for several styles is embedded once.
  std::map<std::string, std::unique_ptr<pdf::EmbeddedFont>> loaded_;
  std::vector<pdf::EmbeddedFont*> fontOrder_;  // resource name /F<n+1>
  double fontSize_ = 12;
  double cpi_ = 10;
  double lpi_ = 6;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  int pages_ = 0;
  bool inText_ = false;
  // What the page's text state holds now, so it is set only on change.
  const pdf::EmbeddedFont* currentFont_ = nullptr;
  double currentSize_ = 0;
  double currentScale_ = 0;
  std::vector<Line> lines_;
  std::string error_;
  std::string scratch_;
};

}  // namespace report
