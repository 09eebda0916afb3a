/*
 * Records text runs and rules on the newest page instead of drawing them, so print() can replay
 * them later. The setters ignore values of zero or below, which keeps the cell width and line
 * height finite.
 */
#include "report/gdi_document.h"

#include <algorithm>

#include "report/ps_style.h"

namespace report {

GdiDocument::GdiDocument(const FontFaces& faces, PageOrientation orientation)
    : orientation_(orientation), family_(faces.family), pages_(1) {}

void GdiDocument::setFontSize(double points) {
  if (points > 0) fontSize_ = points;
}
void GdiDocument::setCpi(double cpi) {
  if (cpi > 0) cpi_ = cpi;
}
void GdiDocument::setLpi(double lpi) {
  if (lpi > 0) lpi_ = lpi;
}

void GdiDocument::text(double x, double y, std::string_view bytes, int style) {
  if (bytes.empty()) return;
  Page& page = pages_.back();
  const double cell = cellWidth();
  const double line = lineHeight();
  // The glyphs never grow taller than a line. At 6 lpi a 14-point request draws at 12 points.
  const double size = std::min(fontSize_, line);
  const double left = kMarginPt + x;
  // The baseline sits four fifths down the line. At 6 lpi and y = 0 that is 18 + 9.6 = 27.6
  // points.
  const double baseline = kMarginPt + y + line * 0.8;

  if (style & (kUnderline | kStrikeOut)) {
    const double thickness = std::max(0.5, size * 0.06);
    // The rules span every byte, including the blanks that the run drops.
    const double right = left + cell * static_cast<double>(bytes.size());
    if (style & kUnderline) page.rules.push_back({left, right, baseline + size * 0.15, thickness});
    if (style & kStrikeOut) page.rules.push_back({left, right, baseline - size * 0.3, thickness});
  }

  // Blanks at either end are only distance.
  const std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  // For "  AB " the first printed character is at index 2, so the run holds "AB" and starts two
  // cells to the right.
  std::string shown(bytes.substr(first, bytes.find_last_not_of(' ') - first + 1));
  for (char& b : shown)
    if (static_cast<unsigned char>(b) < 32 || b == 127) b = ' ';
  page.runs.push_back(
      {left + cell * static_cast<double>(first), baseline, cell, size, family_, style & (kBold | kItalic), shown});
}

}  // namespace report
