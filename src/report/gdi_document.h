// A document of text in character cells for a Windows printer. The
// spooler does not render PDF, so the pages are kept as runs of text and
// rules placed on the cell grid (the geometry of pdf_document.h), and
// print() draws them through GDI on the printer's device context: the
// document's monospaced family (or "Courier New"), each character advanced
// by exactly one cell, underline and strike-out as rules.
//
// Keeping the pages rather than drawing at once lets the printer be chosen
// when the document ends, as for a PDF job, and lets the layout be checked
// on any system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/page_canvas.h"

namespace report {

class GdiDocument : public PageCanvas {
 public:
  // A run of text, its blanks at either end dropped; positions in points
  // from the page's top-left corner.
  struct Run {
    double left;      // the first character's cell
    double baseline;  // a fifth of the line height above the cell's bottom
    double cell;      // advance of every character
    double size;      // font size asked for, at most the line height
    std::string family;
    int style;
    std::string bytes;  // Windows-1250, control bytes made blanks
  };
  // A horizontal rule centred on y.
  struct Rule {
    double x1, x2, y, width;
  };
  struct Page {
    std::vector<Run> runs;
    std::vector<Rule> rules;
  };

  GdiDocument(const FontFaces& faces, PageOrientation orientation);

  bool ok() const override { return error_.empty(); }
  const std::string& error() const override { return error_; }
  void setFaces(const FontFaces& faces) override { family_ = faces.family; }
  void setFontSize(double points) override;
  void setCpi(double cpi) override;
  void setLpi(double lpi) override;
  double cellWidth() const override { return 72.0 / cpi_; }
  double lineHeight() const override { return 72.0 / lpi_; }
  void text(double x, double y, std::string_view bytes, int style) override;
  void newPage() override { pages_.emplace_back(); }
  int pageCount() const override { return static_cast<int>(pages_.size()); }

  PageOrientation orientation() const { return orientation_; }
  const std::vector<Page>& pages() const { return pages_; }

  // Draws the document as one job of `copies` copies on `printer` (empty:
  // the default printer, or the first one when none is the default). False
  // with the reason in error() when the printer or GDI refused. Windows
  // only.
  bool print(const std::string& printer, const std::string& title, int copies);

 private:
  PageOrientation orientation_;
  std::string family_;
  double fontSize_ = 12;
  double cpi_ = 10;
  double lpi_ = 6;
  std::vector<Page> pages_;
  std::string error_;
};

}  // namespace report
