/*
 * Turns the program's 80x25 Screen into the escape-sequence bytes a terminal needs, and remembers
 * what it last sent so that later calls write only what changed. update is the entry point: it
 * keeps the screen in last_ for repaint, sends the notice once per too-small size, and otherwise
 * either clears and paints every cell (shown_ not valid) or diffs against shown_, then moves the
 * cursor and sets its shape when they differ. resize and invalidate reset that memory so the next
 * update starts from a cleared screen; render and sgr build the cell bytes and colour codes.
 */
#include "console/terminal_view.h"

#include "console/glyphs.h"
#include "storage/codepage.h"

namespace console {

namespace {

using namespace storage::literals;

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour index -> ANSI
constexpr char kClear[] = "\x1b[0m\x1b[2J";
constexpr char kHideCursor[] = "\x1b[?25l";

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

// Screen rows and columns count from 0 and the cursor-position sequence counts from 1, so (0,0)
// becomes ESC[1;1H.
void moveTo(std::string& out, int row, int col) {
  out += "\x1b[";
  appendNumber(out, row + 1);
  out += ';';
  appendNumber(out, col + 1);
  out += 'H';
}

// Any shape other than hidden and 1..4 is drawn as shape 1. Every visible shape first turns the
// cursor back on, because an earlier hidden shape switched it off.
std::string cursorShape(int shape, bool linuxConsole) {
  if (shape == kCursorHidden) return kHideCursor;
  if (linuxConsole) {
    static constexpr const char* kLinux[] = {"", "\x1b[?2c", "\x1b[?4c", "\x1b[?6c", "\x1b[?5c"};
    return std::string("\x1b[?25h") + kLinux[shape >= 1 && shape <= 4 ? shape : 1];
  }
  // Steady underline, blinking underline, steady block, blinking block: the
  // closest xterm has to underline, lower half, full and upper half.
  static constexpr const char* kXterm[] = {"", "\x1b[4 q", "\x1b[3 q", "\x1b[2 q", "\x1b[1 q"};
  return std::string("\x1b[?25h") + kXterm[shape >= 1 && shape <= 4 ? shape : 1];
}

}  // namespace

TerminalView::TerminalView(bool linuxConsole, int rows, int cols) : linux_(linuxConsole), rows_(rows), cols_(cols) {}

void TerminalView::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // Cleared so that a window that is still too small gets the notice again with its new size.
  noticeShown_ = false;
  invalidate();
}

void TerminalView::invalidate() {
  shownValid_ = false;
  // -1 matches no real shape or position, so the next update sends the cursor move and shape
  // again.
  shownShape_ = shownRow_ = shownCol_ = -1;
}

std::string TerminalView::notice(int rows, int cols) {
  return storage::cp852::toUtf8("Powiększ okno do 80x25 (teraz "_cp) + std::to_string(cols) + "x" +
         std::to_string(rows) + ")";
}

std::string TerminalView::sgr(Attr a) {
  int fg = foreground(a), bg = background(a);
  std::string s = "\x1b[0;";
  // Bit 3 picks the bright range and the low three bits go through kAnsi. For example, fg 9 gives
  // 90 + kAnsi[1] = 94, and bg 0 gives 40. The leading 0 resets every earlier attribute first.
  appendNumber(s, (fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
  s += ';';
  appendNumber(s, (bg & 8 ? 100 : 40) + kAnsi[bg & 7]);
  s += 'm';
  return s;
}

std::string TerminalView::render(const Screen& screen, const Cells* shown, bool linuxConsole) {
  (void)linuxConsole;
  std::string out;
  // -1 forces a cursor move before the first cell written. After each cell curCol is the next
  // column, so a run of changed cells on a row needs one move. A new row always needs one, since
  // autowrap is off.
  int curRow = -1, curCol = -1;
  int curAttr = -1;
  for (int r = 0; r < Screen::kRows; ++r) {
    for (int c = 0; c < Screen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      // shown holds the cells row by row, at index r * kCols + c.
      if (shown && (*shown)[static_cast<std::size_t>(r * Screen::kCols + c)] == cell) continue;
      if (r != curRow || c != curCol) moveTo(out, r, c);
      if (cell.attr != curAttr) {
        out += sgr(cell.attr);
        curAttr = cell.attr;
      }
      storage::cp852::appendUtf8(out, glyph(cell.ch));
      curRow = r;
      curCol = c + 1;
    }
  }
  return out;
}

std::string TerminalView::update(const Screen& screen) {
  // Skipped when repaint passes last_ itself.
  if (&screen != &last_) last_ = screen;
  if (tooSmall()) {
    if (noticeShown_) return {};
    noticeShown_ = true;
    // Invalidated so that the first update after the window grows clears the screen, paints every
    // cell and resends the cursor.
    invalidate();
    // Autowrap is off: a notice wider than the window would pile up in its
    // last column, so it is cut to the window.
    std::string text = storage::cp852::fromUtf8(notice(rows_, cols_));
    // Cut in code page 852, where each character is one byte and so one column, and only then
    // turned back into UTF-8.
    if (cols_ >= 0 && text.size() > static_cast<std::size_t>(cols_)) text.resize(static_cast<std::size_t>(cols_));
    return std::string(kClear) + kHideCursor + "\x1b[1;1H" + storage::cp852::toUtf8(text);
  }
  noticeShown_ = false;
  std::string out = shownValid_ ? std::string() : std::string(kClear);
  out += render(screen, shownValid_ ? &shown_ : nullptr, linux_);
  for (int r = 0; r < Screen::kRows; ++r)
    for (int c = 0; c < Screen::kCols; ++c) shown_[static_cast<std::size_t>(r * Screen::kCols + c)] = screen.at(r, c);
  shownValid_ = true;
  // Writing cells moves the terminal's cursor, so the cursor is put back whenever anything was
  // written, not only when the screen's cursor moved.
  if (!out.empty() || screen.row() != shownRow_ || screen.col() != shownCol_) {
    moveTo(out, screen.row(), screen.col());
    shownRow_ = screen.row();
    shownCol_ = screen.col();
  }
  if (screen.cursorShape() != shownShape_) {
    out += cursorShape(screen.cursorShape(), linux_);
    shownShape_ = screen.cursorShape();
  }
  return out;
}

// Before any update, last_ is a default-constructed Screen.
std::string TerminalView::repaint() { return update(last_); }

}  // namespace console
