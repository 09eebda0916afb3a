// What the poppler tools (an independent PDF reader) make of a PDF file.
#pragma once

#include <string>
#include <vector>

namespace report_test {

// pdftotext -layout, as UTF-8 lines.
std::vector<std::string> pdfLines(const std::string& pdf);
// pdfinfo's page count; -1 when the file is not a readable PDF.
int pdfPages(const std::string& pdf);
// pdfinfo's "Page size" text ("595.276 x 841.89 pts (A4)").
std::string pdfPageSize(const std::string& pdf);

struct PdfFont {
  std::string name;  // without the subset prefix and the appended style
  std::string type;  // "TrueType", "Type1", ...
  bool embedded = false;
};
// pdffonts' table.
std::vector<PdfFont> pdfFonts(const std::string& pdf);

// pdfinfo's whole report, its complaints (stderr) included.
std::string pdfInfo(const std::string& pdf);

// The words of one page as pdftotext -bbox places them, in points from the
// page's top-left corner.
struct PdfWord {
  std::string text;
  double xMin, yMin, xMax, yMax;
};
std::vector<PdfWord> pdfWords(const std::string& pdf, int page);

// One page rendered by pdftoppm in grey at `dpi` (72: one pixel per point).
struct GreyPage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] < 128; }
  // The longest run of dark pixels in a pixel row.
  int longestDarkRun(int y) const;
};
GreyPage renderPage(const std::string& pdf, int page, const std::string& scratchDir, int dpi = 72);

// Code page 852 text as Windows-1250 (the conversion's letter table).
std::string cp852ToWin1250(const std::string& text);

}  // namespace report_test
