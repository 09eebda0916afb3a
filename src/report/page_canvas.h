// What a document of text in character cells offers the page-description
// wrapper, whatever it ends up as: a PDF file (PdfDocument) or, on Windows,
// pages drawn on a printer through GDI (GdiDocument). The geometry is the
// same for both; pdf_document.h describes it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "report/pdf_fonts.h"

namespace report {

enum class PageOrientation { Portrait, Landscape };

class PageCanvas {
 public:
  // The printable area starts this far from the left and top edges.
  static constexpr double kMarginPt = 18;

  virtual ~PageCanvas() = default;

  virtual bool ok() const = 0;
  virtual const std::string& error() const = 0;

  virtual void setFaces(const FontFaces& faces) = 0;
  virtual void setFontSize(double points) = 0;
  virtual void setCpi(double cpi) = 0;
  virtual void setLpi(double lpi) = 0;
  virtual double cellWidth() const = 0;
  virtual double lineHeight() const = 0;

  // Text (Windows-1250, bytes below 32 shown as blanks) whose first cell's
  // top-left corner is (x, y) points from the printable area's top-left
  // corner, in the style bits of ps_style.h.
  virtual void text(double x, double y, std::string_view bytes, int style) = 0;
  virtual void newPage() = 0;
  virtual int pageCount() const = 0;
};

// How glyphs of a monospaced face fill one cell: drawn at `size` points and
// scaled horizontally by `scale` per cent, so that each advance is exactly
// the cell. Below 80 % the letters get too narrow to read: smaller glyphs
// at 80 % instead.
struct CellFit {
  double size;
  double scale;
};
inline CellFit fitToCell(double cell, double size, double advancePerPoint) {
  constexpr double kNarrowestScale = 80;
  const double scale = cell / (advancePerPoint * size) * 100;
  if (scale >= kNarrowestScale) return {size, scale};
  return {cell / (advancePerPoint * kNarrowestScale / 100), kNarrowestScale};
}

}  // namespace report
