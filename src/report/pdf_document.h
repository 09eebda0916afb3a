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
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/page_canvas.h"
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

  // False once the PDF library reported an error; error() describes it.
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
  // Handles of the PDF library, kept opaque here.
  using Handle = void*;
  Handle font(int style);
  void startPage();
  void endPage();
  void recordError(unsigned long status, unsigned long detail);
  static void onError(unsigned long status, unsigned long detail, void* self);

  Handle pdf_ = nullptr;
  Handle page_ = nullptr;
  PageOrientation orientation_;
  FontFaces faces_;
  std::map<std::string, Handle> loaded_;  // by file
  double fontSize_ = 12;
  double cpi_ = 10;
  double lpi_ = 6;
  double pageHeight_ = 0;
  int pages_ = 0;
  bool inText_ = false;
  // What the page's text state holds now, so it is set only on change.
  Handle currentFont_ = nullptr;
  double currentSize_ = 0;
  double currentScale_ = 0;
  std::map<Handle, double> advance_;  // glyph advance per point of size
  std::vector<Line> lines_;
  std::string error_;
  std::string scratch_;
};

}  // namespace report
