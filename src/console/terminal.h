// The terminal backend: a real tty in raw mode driven with xterm-compatible
// escape sequences (xterm, tmux, the Linux console). Alternate screen,
// autowrap off, 16 colours, cursor shapes, SGR mouse; only changed cells are
// written. The terminal is given back on every way out: normal return,
// exit(), exceptions through runProgram, and fatal signals.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <string>

#include "console/backend.h"

namespace console {

class TerminalBackend : public Backend {
 public:
  bool hasMouse() const override { return true; }
  // REQUIRES: standard input and output are a terminal (else raises
  // std::runtime_error).
  TerminalBackend();
  ~TerminalBackend() override;

  void keyRequest(const Screen& screen) override { present(screen); }
  std::optional<KeyEvent> readKey(int timeoutMs) override;
  void present(const Screen& screen) override;
  void tone(double frequency, double ticks) override;
  void finish(const Screen& screen) override;

  // The output for one screen given what the terminal shows (pure: tests).
  static std::string render(const Screen& screen, const std::array<Cell, Screen::kRows * Screen::kCols>* shown,
                            bool linuxConsole);
  static std::string sgr(Attr a);

 private:
  bool fillBytes(int timeoutMs);
  void writeAll(const std::string& s);

  std::string pending_;  // input bytes not yet decoded
  std::deque<KeyEvent> decoded_;  // keys that arrived together
  std::array<Cell, Screen::kRows * Screen::kCols> shown_{};
  bool shownValid_ = false;
  int shownShape_ = -1, shownRow_ = -1, shownCol_ = -1;
  bool linux_ = false;
  bool active_ = false;
  std::chrono::steady_clock::time_point lastLeftDown_{};
  int lastLeftRow_ = -1, lastLeftCol_ = -1;
};

}  // namespace console
