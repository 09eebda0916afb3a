// A console driven by a key script, with the frames it showed read back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "support/temp_dir.h"

namespace testing_support {

// Every "--- frame N ---" block of a frames file, as 25 lines joined by '\n'.
inline std::vector<std::string> framesOf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while ((pos = text.find("--- frame ", pos)) != std::string::npos) {
    pos = text.find('\n', pos) + 1;
    std::size_t end = pos;
    for (int i = 0; i < console::Screen::kRows; ++i) end = text.find('\n', end) + 1;
    out.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// How many frames show `text`; on row `row` only when it is given.
inline int framesWith(const std::vector<std::string>& frames, const std::string& text, int row = -1);
inline bool anyFrameHas(const std::vector<std::string>& frames, const std::string& text, int row = -1) {
  return framesWith(frames, text, row) > 0;
}

class HeadlessConsole {
 public:
  explicit HeadlessConsole(const std::string& script)
      : console(std::make_unique<console::HeadlessBackend>(console::parseKeyEvents(script), dir.file("frames.txt"))) {}

  // Every "--- frame N ---" block written so far, as 25 lines joined by '\n'.
  std::vector<std::string> frames() const { return framesOf(readFile(dir.file("frames.txt"))); }
  std::string framesFile() const { return readFile(dir.file("frames.txt")); }

  // One row of a frame.
  static std::string row(const std::string& frame, int r) {
    std::size_t pos = 0;
    for (int i = 0; i < r; ++i) pos = frame.find('\n', pos) + 1;
    return frame.substr(pos, frame.find('\n', pos) - pos);
  }

  TempDir dir;
  console::Console console;
};

inline int framesWith(const std::vector<std::string>& frames, const std::string& text, int row) {
  int n = 0;
  for (const std::string& f : frames)
    if ((row < 0 ? f : HeadlessConsole::row(f, row)).find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace testing_support
