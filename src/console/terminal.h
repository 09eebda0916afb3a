// The terminal backend: a real tty in raw mode driven with xterm-compatible
// escape sequences (xterm, tmux, the Linux console). Alternate screen,
// autowrap off, 16 colours, cursor shapes, SGR mouse; only changed cells are
// written (see TerminalView, which also keeps a window smaller than 80x25
// showing a notice). A resize repaints everything at once, even while the
// program waits for a key. The terminal is given back on every way out:
// normal return, exit(), exceptions through runProgram, and fatal signals.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "console/backend.h"
#include "console/terminal_view.h"

namespace console {

class TerminalBackend : public Backend {
 public:
  bool hasMouse() const override { return true; }
  bool realTime() const override { return true; }
  // REQUIRES: standard input and output are a terminal (else raises
  // std::runtime_error).
  TerminalBackend();
  ~TerminalBackend() override;

  void keyRequest(const Screen& screen) override { present(screen); }
  std::optional<KeyEvent> readKey(int timeoutMs) override;
  void present(const Screen& screen) override;
  void tone(double frequency, double ticks) override;
  void finish(const Screen& screen) override;

 private:
  enum class Input { Bytes, None, Interrupted };
  Input fillBytes(int timeoutMs);
  void writeAll(const std::string& s);
  // Takes in a resize or a return from the background that a signal
  // reported; true when there was one.
  bool catchUp();

  std::string pending_;           // input bytes not yet decoded
  std::deque<KeyEvent> decoded_;  // keys that arrived together
  bool linux_ = false;
  TerminalView view_{false};
  bool active_ = false;
  std::chrono::steady_clock::time_point lastLeftDown_{};
  int lastLeftRow_ = -1, lastLeftCol_ = -1;
};

}  // namespace console
