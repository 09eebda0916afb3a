/*
 * Builds a centred alert box from a message whose ";" marks line breaks. alertLines turns the
 * message into lines that fit the screen. ALERT frames those lines above a row of padded choices,
 * runs a key loop that moves a highlight with wraparound, and puts back the screen area it covered
 * before returning the chosen position or 0.
 */
#include "console/alert.h"

#include <algorithm>

#include "console/boxes.h"
#include "console/keys.h"

namespace console {

namespace {

// Widest line inside the frame with one blank on each side.
constexpr std::size_t kMaxLine = 74;

int len(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

// An empty message, or one ending in ";", gives an empty line, so the result always has at least
// one line.
std::vector<std::string> alertLines(std::string_view message) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t semi = message.find(';', start);
    std::string_view line = message.substr(start, semi == std::string_view::npos ? semi : semi - start);
    // A long line (a file name deep in a directory tree) breaks at the last
    // blank that keeps it inside the screen, or hard at the edge.
    while (line.size() > kMaxLine) {
      // Only blanks up to position 74 count. A blank at position 0 would only give an empty piece,
      // so that case cuts hard at 74, like a line with no blank.
      std::size_t cut = line.rfind(' ', kMaxLine);
      if (cut == std::string_view::npos || cut == 0) cut = kMaxLine;
      lines.emplace_back(line.substr(0, cut));
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    lines.emplace_back(line);
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return lines;
}

int ALERT(Console& c, std::string_view message, const std::vector<std::string>& choices, std::string_view colour,
          std::string_view highlight) {
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  const Attr attr = ColourSet::parse(colour).standard();
  const Attr hot = ColourSet::parse(highlight).standard();

  const std::vector<std::string> lines = alertLines(message);
  std::vector<std::string> buttons;
  for (const auto& ch : choices) buttons.push_back(" " + ch + " ");
  int buttonsWidth = 0;
  // Each button is followed by a two-cell gap, and the last gap is taken off again: for " OK " and
  // " Anuluj " that is 4+2+8+2-2 = 14.
  for (const auto& b : buttons) buttonsWidth += len(b) + 2;
  if (buttonsWidth > 0) buttonsWidth -= 2;

  int w = buttonsWidth;
  for (const auto& l : lines) w = std::max(w, len(l));
  w += 2;
  // With choices, a blank row and the button row follow the text. For two text lines with buttons,
  // height is 4 and top is 12-3 = 9, which puts the text on rows 10 and 11, the buttons on row 13
  // and the bottom frame on row 14.
  const int height = static_cast<int>(lines.size()) + (buttons.empty() ? 0 : 2);
  const int top = std::max(0, kMiddleRow - (height + 2) / 2);
  const int bottom = top + height + 1;
  const int col = centredColumn(w);

  Screen& s = c.screen();
  const SavedRect saved = s.save(top, col - 1, bottom, col + w);
  drawBox(s, top, col - 1, bottom, col + w, attr);
  for (std::size_t i = 0; i < lines.size(); ++i)
    s.write(top + 1 + static_cast<int>(i), col + (w - len(lines[i])) / 2, lines[i], attr);

  const int buttonRow = bottom - 1;
  const int buttonCol = col + (w - buttonsWidth) / 2;
  auto drawButtons = [&](int current) {
    int x = buttonCol;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      s.write(buttonRow, x, buttons[i], static_cast<int>(i) == current ? hot : attr);
      x += len(buttons[i]) + 2;
    }
  };

  const int n = static_cast<int>(buttons.size());
  int current = 0;
  int result = 0;
  for (;;) {
    drawButtons(current);
    const int k = c.waitKey();
    if (k == key::Esc) break;
    if (k == key::Enter) {
      if (n > 0) result = current + 1;
      break;
    }
    if (n == 0) continue;
    // Adding n-1 instead of subtracting 1 keeps the modulo non-negative, so Left on the first
    // choice wraps to the last.
    if (k == key::Left || k == key::Up)
      current = (current + n - 1) % n;
    else if (k == key::Right || k == key::Down)
      current = (current + 1) % n;
  }
  s.restore(saved);
  return result;
}

}  // namespace console
