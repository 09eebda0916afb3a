/*
 * Paints the whole menu screen in one pass: the shaded background, the information box, the status
 * row, one box per level, the bottom border with its shadow, the firm line and the titles. Every
 * position derives from the depth, which is the number of titles minus one. menuFirstOptionRow and
 * menuBoxLeft use the same formula, so a list drawn elsewhere lines up with the boxes drawn here.
 */
#include "console/menu_frame.h"

#include <cstdio>

#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

namespace {

// Each drawing character is the first byte of the literal's code-page-852 form.
const std::uint8_t kShade = static_cast<std::uint8_t>("░"_cp.view()[0]);
const std::uint8_t kH = static_cast<std::uint8_t>("═"_cp.view()[0]);
const std::uint8_t kV = static_cast<std::uint8_t>("║"_cp.view()[0]);
const std::uint8_t kTL = static_cast<std::uint8_t>("╔"_cp.view()[0]);
const std::uint8_t kTR = static_cast<std::uint8_t>("╗"_cp.view()[0]);
const std::uint8_t kBL = static_cast<std::uint8_t>("╚"_cp.view()[0]);
const std::uint8_t kBR = static_cast<std::uint8_t>("╝"_cp.view()[0]);

// Text centred in `width` columns (cut when longer).
std::string centred(const std::string& text, int width) {
  // Spare columns are split with the smaller half on the left. For "ABC" in 36 columns, left = (36
  // - 3) / 2 = 16 blanks and 17 on the right.
  std::string t = text.substr(0, static_cast<std::size_t>(width));
  const int left = (width - static_cast<int>(t.size())) / 2;
  return std::string(static_cast<std::size_t>(left), ' ') + t +
         std::string(static_cast<std::size_t>(width - left - static_cast<int>(t.size())), ' ');
}

int depth(const MenuFrame& f) { return static_cast<int>(f.titles.size()) - 1; }

}  // namespace

// At depth 0, row 6 holds the menu firm and row 7 a blank, so options start on row 8. At depth g
// they start on row 7 + 2g.
int menuFirstOptionRow(const MenuFrame& f) { return depth(f) == 0 ? 8 : 7 + 2 * depth(f); }
int menuBoxLeft(const MenuFrame& f) { return 2 + 2 * depth(f); }

void drawMenuFrame(Screen& s, const MenuFrame& f, Attr attr, bool colourScreen) {
  const Attr shadow = colourScreen ? Attr{8} : Attr{0};
  const int g = depth(f);
  s.fill(0, 0, Screen::kRows - 1, Screen::kCols - 1, kShade, attr);
  s.box(0, 0, 2, Screen::kCols - 1, kDoubleFrame, attr, true);
  s.write(1, 1, centred(f.info, Screen::kCols - 2), attr);

  // Row 4: the top of the first box and the status line.
  s.put(4, 2, kTL, attr);
  s.fill(4, 3, 4, 40, kH, attr);
  s.put(4, 41, kTR, attr);
  char status[64];
  // The first three characters of the operator code, left-justified, then two separator bytes, the
  // station modulo 100 in two digits, two more separator bytes and the date. Station 107 shows as
  // "07".
  std::snprintf(status, sizeof status, "%-3.3s%s%02d%s%s", f.operatorCode.c_str(), "\xB0\xB0", f.station % 100,
                "\xB0\xB0", f.date.c_str());
  s.write(4, 50, status, attr);
  std::string time = f.time;
  // A leading zero of the hour is shown as a blank, as the clock tick does.
  if (!time.empty() && time[0] == '0') time[0] = ' ';
  s.write(4, 70, time.substr(0, 8), attr);

  // One box per level: the side rows of the outer ones, the top of the next.
  auto sideRow = [&](int row, int left) {
    s.put(row, left, kV, attr);
    s.fill(row, left + 1, row, left + 38, ' ', attr);
    s.put(row, left + 39, kV, attr);
    s.fill(row, left + 40, row, left + 41, kShade, shadow);
  };
  sideRow(5, 2);
  // Each deeper box sits two rows lower and two columns further right. For k = 1 its top is row 6
  // and its left column 4. The vertical and bottom-left corner put at left - 2 close the outer
  // box's left edge beside it.
  for (int k = 1; k <= g; ++k) {
    const int left = 2 + 2 * k, top = 4 + 2 * k;
    s.put(top, left - 2, kV, attr);
    s.put(top, left - 1, ' ', attr);
    s.put(top, left, kTL, attr);
    s.fill(top, left + 1, top, left + 38, kH, attr);
    s.put(top, left + 39, kTR, attr);
    s.fill(top, left + 40, top, left + 41, kShade, shadow);
    s.put(top + 1, left - 2, kBL, attr);
    s.put(top + 1, left - 1, kH, attr);
    sideRow(top + 1, left);
  }
  const int left = 2 + 2 * g;
  const int first = menuFirstOptionRow(f);
  // Side rows run from below the innermost title down to the last option row.
  for (int r = 6 + 2 * g; r < first + f.optionCount; ++r) sideRow(r, left);
  // The bottom border lies just under the last option. At depth 0 with nine options: first = 8, so
  // the border is on row 17 and the shadow row on 18.
  const int bottom = first + f.optionCount;
  s.put(bottom, left, kBL, attr);
  s.fill(bottom, left + 1, bottom, left + 38, kH, attr);
  s.put(bottom, left + 39, kBR, attr);
  s.fill(bottom, left + 40, bottom, left + 41, kShade, shadow);
  s.fill(bottom + 1, left + 2, bottom + 1, left + 41, kShade, shadow);

  const std::string firm = f.firm.substr(0, 76);
  // The firm text is right-aligned so it ends at column 77; it is cut to 76 characters.
  s.write(23, 78 - static_cast<int>(firm.size()), firm, attr);

  // Title k goes on row 5 + 2(k - 1), column 4 + 2(k - 1), inside its own box's top line.
  for (int k = 1; k <= g + 1; ++k)
    s.write(5 + 2 * (k - 1), 4 + 2 * (k - 1), centred(f.titles[static_cast<std::size_t>(k - 1)], 36), attr);
  // Level 0 shows the menu firm under the title. Deeper levels only blank the row after the
  // innermost title.
  if (g == 0) {
    s.write(6, 4, centred(f.menuFirm, 37), attr);
    s.fill(7, 4, 7, 40, ' ', attr);
  } else {
    s.fill(6 + 2 * g, 4 + 2 * g, 6 + 2 * g, 39 + 2 * g, ' ', attr);
  }
}

}  // namespace console
