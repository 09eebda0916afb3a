// A console for field-reader tests: keys given as a script or as events
// (mouse positions and shift states a script cannot express), frames read
// back, and one-field reads that report the value the variable received.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console/read_modal.h"
#include "headless_console.h"

namespace testing_support {

// The headless backend with a mouse, for click and double-click events.
class MouseBackend : public console::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  bool hasMouse() const override { return true; }
};

class ReaderConsole {
 public:
  explicit ReaderConsole(const std::string& script)
      : console(std::make_unique<console::HeadlessBackend>(console::parseKeyEvents(script), dir.file("frames.txt"))) {}
  explicit ReaderConsole(std::vector<console::KeyEvent> events)
      : console(std::make_unique<MouseBackend>(std::move(events), dir.file("frames.txt"))) {}

  std::string framesFile() const { return readFile(dir.file("frames.txt")); }
  std::vector<std::string> frames() const { return framesOf(framesFile()); }

  // READMODAL; a script that runs out is reported as -1 (the read was still
  // waiting), otherwise 1 / 0 for its result.
  int read(std::vector<console::Field>& fields, int start = 1) {
    try {
      return console::READMODAL(console, fields, start) ? 1 : 0;
    } catch (const console::ProgramExit&) {
      return -1;
    }
  }

  TempDir dir;
  console::Console console;
};

inline console::KeyEvent event(int code, unsigned shift = 0, int row = -1, int col = -1) {
  return console::KeyEvent{code, shift, row, col};
}

}  // namespace testing_support
