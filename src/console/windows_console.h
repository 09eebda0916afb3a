// The Windows console backend: the program's screen in a screen buffer of
// its own (the operator's buffer comes back untouched), written as UTF-16
// cells through the console API, so box drawing and Polish letters show
// whatever the console's code page; keys and mouse clicks read as input
// records (see windows_keys.h, windows_view.h for the parts tested
// anywhere). Ctrl-C is a key, as on a terminal in raw mode: the fields use
// it to copy. The input mode and the active buffer are given back on every
// way out: normal return, exit(), exceptions through runProgram, Ctrl-Break
// and the window closed (a commit holding those back ends the program
// through exit() once it is done), and crashes. Code pages are never
// changed.
#pragma once

#ifdef _WIN32

#include <deque>

#include "console/backend.h"
#include "console/windows_keys.h"
#include "console/windows_view.h"

namespace console {

class WindowsConsoleBackend : public Backend {
 public:
  // REQUIRES: standard input and output are a console (else raises
  // std::runtime_error).
  WindowsConsoleBackend();
  ~WindowsConsoleBackend() override;
  WindowsConsoleBackend(const WindowsConsoleBackend&) = delete;
  WindowsConsoleBackend& operator=(const WindowsConsoleBackend&) = delete;

  bool hasMouse() const override { return true; }
  bool realTime() const override { return true; }
  void keyRequest(const Screen& screen) override { present(screen); }
  std::optional<KeyEvent> readKey(int timeoutMs) override;
  void present(const Screen& screen) override;
  void tone(double frequency, double ticks) override;
  void finish(const Screen& screen) override;

 private:
  // Takes in a change of the window's size; true when there was one.
  bool catchUp();
  void apply(const ConsoleUpdate& update);
  // Reads the input records waiting and queues their keys.
  void takeInput();

  void* screen_ = nullptr;  // our screen buffer (a HANDLE)
  WindowsView view_;
  winput::MouseTranslator mouse_;
  std::deque<KeyEvent> keys_;
  bool resized_ = true;  // the first update measures the window
};

}  // namespace console

#endif  // _WIN32
