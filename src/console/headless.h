// The headless backend: keys come from a script, every screen the program
// shows at a key request is written to a frames file. Tests and unattended
// runs drive programs this way; the contract is in the README.
#pragma once

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace console {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Key script (UTF-8) to key codes: each character is its key (as a code
// page 852 byte), newlines are ignored, "{Name}" is a named key, "{{" a
// literal brace. Raises ScriptError on an unknown name or an unclosed brace.
std::vector<int> parseKeyScript(std::string_view utf8);
// The same keys as events: "{Ctrl-X}" carries the Ctrl state that tells it
// from "{Down}", which has the same code.
std::vector<KeyEvent> parseKeyEvents(std::string_view utf8);

// One screen as frame text: 25 rows in UTF-8, trailing blanks removed.
std::string frameText(const Screen& screen);

class HeadlessBackend : public Backend {
 public:
  // framesPath empty: frames are not written.
  HeadlessBackend(std::vector<int> keys, const std::string& framesPath);
  HeadlessBackend(std::vector<KeyEvent> keys, const std::string& framesPath);
  ~HeadlessBackend() override;

  // Further keys arrive on `fd` (a pipe) while the program runs, taken a
  // complete line at a time; the backend owns the descriptor. A read finds
  // the keys that have arrived by then: a blocking read waits for more
  // until the writer closes the pipe, a timed read waits at most its time.
  void followStream(int fd);

  void keyRequest(const Screen& screen) override;
  // The script feeds waiting reads only; a read that does not wait gets
  // nothing from it. Blocking with the script used up ends the program with
  // status 3; a timed wait then simply elapses.
  std::optional<KeyEvent> readKey(int timeoutMs) override;
  void present(const Screen&) override {}
  void tone(double frequency, double ticks) override;
  void finish(const Screen& screen) override;

  std::size_t keysLeft() const { return keys_.size(); }
  int framesWritten() const { return frames_; }

  static constexpr int kScriptExhausted = 3;

 private:
  void writeLine(const std::string& line);
  // Waits up to timeoutMs (forever when negative) for keys on the stream;
  // false once it is closed or the time is up with none.
  bool receive(int timeoutMs);

  std::deque<KeyEvent> keys_;
  int stream_ = -1;
  std::string partial_;
  std::FILE* out_ = nullptr;
  int frames_ = 0;
};

}  // namespace console
