/*
 * Implements Screen's drawing operations on the 25x80 cell array. Each call that writes, fills,
 * frames, recolours or restores calls changed() once at its end, which bumps the version and
 * notifies any listener. Positions outside the grid are skipped. save and restore walk the same
 * rectangle in row-major order, so the cell vector stays aligned with it.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/glyphs.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

// box reads these strings byte by byte, so each of the eight glyphs must convert to one byte.
const std::string kDoubleFrame = "╔═╗║╝═╚║"_cp;
const std::string kSingleFrame = "┌─┐│┘─└│"_cp;

void Screen::put(int row, int col, std::uint8_t ch, Attr attr) {
  // Outside the grid nothing is written and nobody is notified.
  if (!inside(row, col)) return;
  set(row, col, ch, attr);
  changed();
}

void Screen::write(int row, int col, std::string_view text, Attr attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    set(row, col + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  changed();
}

void Screen::fill(int top, int left, int bottom, int right, std::uint8_t ch, Attr attr) {
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r)
    for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c) cells_[index(r, c)] = Cell{ch, attr};
  changed();
}

void Screen::box(int top, int left, int bottom, int right, std::string_view frame, Attr attr, bool fillInterior) {
  // A frame shorter than 8 bytes, or an inverted rectangle, draws nothing and notifies nobody.
  if (frame.size() < 8 || bottom < top || right < left) return;
  auto f = [&](int i) { return static_cast<std::uint8_t>(frame[static_cast<std::size_t>(i)]); };
  for (int c = left + 1; c < right; ++c) {
    set(top, c, f(1), attr);
    set(bottom, c, f(5), attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    set(r, left, f(7), attr);
    set(r, right, f(3), attr);
  }
  set(top, left, f(0), attr);
  set(top, right, f(2), attr);
  set(bottom, right, f(4), attr);
  set(bottom, left, f(6), attr);
  // fill notifies by itself, so either branch notifies exactly once.
  if (fillInterior)
    fill(top + 1, left + 1, bottom - 1, right - 1, ' ', attr);
  else
    changed();
}

void Screen::recolour(int top, int left, int bottom, int right, Attr attr) {
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r)
    for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c) cells_[index(r, c)].attr = attr;
  changed();
}

SavedRect Screen::save(int top, int left, int bottom, int right) const {
  SavedRect s{top, left, bottom, right, {}};
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) s.cells.push_back(inside(r, c) ? at(r, c) : Cell{});
  return s;
}

void Screen::restore(const SavedRect& rect) {
  std::size_t i = 0;
  for (int r = rect.top; r <= rect.bottom; ++r)
    for (int c = rect.left; c <= rect.right; ++c, ++i)
      if (inside(r, c) && i < rect.cells.size()) cells_[index(r, c)] = rect.cells[i];
  changed();
}

std::string Screen::rowBytes(int row) const {
  std::string s;
  // One byte per column, always all 80, blanks included.
  for (int c = 0; c < kCols; ++c) s += static_cast<char>(at(row, c).ch);
  return s;
}

std::string Screen::rowText(int row) const {
  std::string text = glyphsToUtf8(rowBytes(row));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace console
