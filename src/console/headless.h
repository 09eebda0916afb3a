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

  std::deque<KeyEvent> keys_;
  std::FILE* out_ = nullptr;
  int frames_ = 0;
};

}  // namespace console
