// What the terminal shows of the program's 80x25 screen, and the bytes that
// bring it up to date with xterm-compatible escape sequences. Touches no
// terminal: the terminal backend writes what this returns, and tests read it.
//
// The program always draws its whole 80x25 screen, whatever the window. A
// terminal smaller than that shows a one-line notice instead
// ("Powiększ okno do 80x25 (teraz WxH)") until it is large enough; then,
// and after every resize or loss of the contents, everything is painted
// again.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace console {

class TerminalView {
 public:
  using Cells = std::array<Cell, Screen::kRows * Screen::kCols>;

  explicit TerminalView(bool linuxConsole, int rows = Screen::kRows, int cols = Screen::kCols);

  // The terminal now has `rows` x `cols` cells, its contents unknown: the
  // next update paints everything (or the notice).
  void resize(int rows, int cols);
  // The contents were lost (back from the background): everything is
  // painted again at the next update.
  void invalidate();
  bool tooSmall() const { return rows_ < Screen::kRows || cols_ < Screen::kCols; }

  // Bytes that make the terminal show `screen`: the cells that changed and
  // the cursor, everything after a resize, the notice alone while the
  // terminal is too small (once per size).
  std::string update(const Screen& screen);
  // The same for the last screen given to update (a resize while the
  // program waits for a key).
  std::string repaint();

  // UTF-8 output for the cells of `screen` that differ from `shown`
  // (every cell when it is null).
  static std::string render(const Screen& screen, const Cells* shown, bool linuxConsole);
  static std::string sgr(Attr a);
  // The notice for a window of `rows` x `cols`, in UTF-8.
  static std::string notice(int rows, int cols);

 private:
  bool linux_;
  int rows_, cols_;
  Screen last_;
  Cells shown_{};
  bool shownValid_ = false;  // shown_ is what the terminal shows
  bool noticeShown_ = false;
  int shownShape_ = -1, shownRow_ = -1, shownCol_ = -1;
};

}  // namespace console
