#include "console/menu_frame.h"

#include <algorithm>
#include <cstdio>

#include "console/clock.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

namespace {

const std::string& light() {
  static const std::string s = "░"_cp;
  return s;
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Text centred in `width` columns (cut when longer).
std::string centred(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text.substr(0, static_cast<std::size_t>(width));
  const int left = (width - static_cast<int>(text.size())) / 2;
  return std::string(static_cast<std::size_t>(left), ' ') + text +
         std::string(static_cast<std::size_t>(width - left - static_cast<int>(text.size())), ' ');
}

void background(Screen& s, int row, Attr a) { s.write(row, 0, repeated(light(), Screen::kCols), a); }

void shadowCells(Screen& s, int row, int col, int n) {
  for (int i = 0; i < n; ++i) s.put(row, col + i, static_cast<unsigned char>(light()[0]), kShadowAttr);
}

}  // namespace

void ATRYB(Screen& s, int top, int left, int bottom, int right, Attr attr) {
  s.recolour(top, left, bottom, right, attr);
}

void CIEN(Screen& s, int top, int left, int bottom, int right) {
  if (right + 2 > Screen::kCols - 1 || bottom + 1 > Screen::kRows - 1) return;
  for (int r = top + 1; r <= bottom + 1; ++r) s.recolour(r, right + 1, r, right + 2, kShadowAttr);
  s.recolour(bottom + 1, left + 2, bottom + 1, right, kShadowAttr);
}

void drawMenuClock(Console& c) {
  const LocalTime t = localNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d:%02d:%02d", t.hour, t.minute, t.second);
  c.screen().write(4, 70, buf, ColourSet::parse(c.screenColour).standard());
}

void drawMenuFrame(Console& c, const MenuFrame& f) {
  Screen& s = c.screen();
  const Attr a = c.standard();
  c.dispBegin();
  s.box(0, 0, 2, Screen::kCols - 1, "╔═╗║╝═╚║"_cp, a, true);
  s.write(1, 1, centred(f.info, Screen::kCols - 2), a);
  background(s, 3, a);

  background(s, 4, a);
  s.write(4, 2, "╔"_cp + repeated("═"_cp, 38) + "╗"_cp, a);
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", f.today.day(), f.today.month(), f.today.year());
  const std::string sep = light() + light();
  s.write(4, 50, f.operatorCode + sep + f.station + sep + date, a);
  s.write(4, 69, light(), a);
  s.write(4, 78, sep, a);

  background(s, 5, a);
  s.write(5, 2, "║ "_cp + std::string(36, ' ') + " ║"_cp, a);
  shadowCells(s, 5, 42, 2);

  const int depth = std::max(0, static_cast<int>(f.titles.size()) - 1);
  for (int k = 1; k <= depth; ++k) {
    const int top = 6 + 2 * (k - 1), col = 2 * k;
    background(s, top, a);
    s.write(top, col, "║ ╔"_cp + repeated("═"_cp, 38) + "╗"_cp, a);
    shadowCells(s, top, col + 42, 2);
    background(s, top + 1, a);
    s.write(top + 1, col, "╚═║ "_cp + std::string(36, ' ') + " ║"_cp, a);
    shadowCells(s, top + 1, col + 42, 2);
  }

  // The innermost box: the rows below its title, its bottom line and its
  // shadow row, then the background down to the firm's row.
  const int left = 2 + 2 * depth;
  const int last = firstOptionRow(depth) + f.optionRows - 1;
  for (int r = 6 + 2 * depth; r <= last && r < Screen::kRows - 2; ++r) {
    background(s, r, a);
    s.write(r, left, "║ "_cp + std::string(36, ' ') + " ║"_cp, a);
    shadowCells(s, r, left + 40, 2);
  }
  int r = std::max(last + 1, 6 + 2 * depth);
  if (r < Screen::kRows - 2) {
    background(s, r, a);
    s.write(r, left, "╚"_cp + repeated("═"_cp, 38) + "╝"_cp, a);
    shadowCells(s, r, left + 40, 2);
    ++r;
  }
  if (r < Screen::kRows - 2) {
    background(s, r, a);
    shadowCells(s, r, left + 2, 40);
    ++r;
  }
  for (; r <= 22; ++r) background(s, r, a);

  background(s, 23, a);
  const std::string firm = f.firm.substr(0, 76);
  s.write(23, Screen::kCols - 2 - static_cast<int>(firm.size()), firm, a);
  background(s, 24, a);

  for (std::size_t k = 0; k < f.titles.size(); ++k) {
    const int kk = static_cast<int>(k);
    s.write(5 + 2 * kk, 4 + 2 * kk, centred(f.titles[k], 36), a);
  }
  s.write(6 + 2 * depth, 4 + 2 * depth, std::string(36, ' '), a);
  drawMenuClock(c);
  c.dispEnd();
}

}  // namespace console
