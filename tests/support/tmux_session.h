// A tmux server of a test's own (its own socket, never the user's), for the
// checks of a program in a real terminal; the server goes with the object.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace testing_support {

class TmuxSession {
 public:
  explicit TmuxSession(std::string socket) : socket_(std::move(socket)) {}
  ~TmuxSession() { run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool available() { return runCommand("command -v tmux >/dev/null") == 0; }
  int run(const std::string& args, std::string* out = nullptr) const {
    return runCommand("tmux -L " + socket_ + " " + args + " 2>/dev/null", out);
  }
  // The pane of session `b` as text (with colour escapes when asked).
  std::string capture(bool escapes = false) const {
    std::string out;
    run(std::string("capture-pane -p") + (escapes ? " -e" : "") + " -t b", &out);
    return out;
  }

 private:
  std::string socket_;
};

}  // namespace testing_support
