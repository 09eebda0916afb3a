// What shows the screen and delivers keys: a real terminal or a key script.
// Only Console talks to a backend.
#pragma once

#include <string>

#include <optional>

#include "console/key_decoder.h"
#include "console/screen.h"

namespace console {

class Backend {
 public:
  virtual ~Backend() = default;

  // The program asks for a key (blocking, timed or not waiting): the screen
  // as it stands must be visible now.
  virtual void keyRequest(const Screen& screen) = 0;
  // Next key from the operator. timeoutMs < 0 waits without limit, 0 does
  // not wait. Empty when none came in time.
  virtual std::optional<KeyEvent> readKey(int timeoutMs) = 0;
  // Shows the screen without reading keys (long operations, pending boxes).
  virtual void present(const Screen& screen) = 0;
  // Frequency in Hz, duration in clock ticks of 1/18.2 s.
  virtual void tone(double frequency, double ticks) = 0;
  // The program ends: last frame, terminal given back.
  virtual void finish(const Screen& screen) = 0;
  // Whether mouse clicks are reported (as LeftDown, LeftDouble, ... keys).
  virtual bool hasMouse() const { return false; }
  // Whether time passes while a key is awaited, so that a clock on the
  // screen must be kept running during the wait (a key script's frames
  // show the clock as it stood when the key was asked for).
  virtual bool realTime() const { return false; }
};

// Ends the program with an exit status from anywhere below the program's
// main routine (the script ran out, an emergency exit). Caught by
// runProgram, which lets destructors close tables on the way.
struct ProgramExit {
  int status;
  // Said on standard error once the terminal is given back (UTF-8); empty:
  // nothing (the program has said what it had to).
  std::string message = {};
};

}  // namespace console
