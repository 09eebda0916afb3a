// Terminal input bytes (xterm, tmux, the Linux console) to key codes. A pure
// function, tested without a terminal.
//
// An ESC byte may start a sequence or be the Esc key, or an Alt prefix; the
// caller resolves the doubt by waiting a short while: `final` says that no
// more bytes followed, so an unfinished sequence is taken as it stands.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace console {

struct KeyEvent {
  int code = 0;
  unsigned shift = 0;  // ShiftBits of the modifiers the terminal reported
  int mouseRow = -1;   // for mouse events: 0-based cell
  int mouseCol = -1;
  bool operator==(const KeyEvent&) const = default;
};

struct DecodeResult {
  std::vector<KeyEvent> keys;
  std::size_t consumed = 0;  // bytes used; the rest is an unfinished sequence
};

DecodeResult decodeKeys(std::string_view bytes, bool final);

}  // namespace console
