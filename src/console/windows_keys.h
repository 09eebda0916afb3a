// Windows console input records to the program's keys. The records' fields
// are mirrored here with the values the console API gives them, so that the
// translation is a pure function tested on any platform; the Windows
// console backend only copies the fields over.
//
// The keys are the ones the terminal decoder gives for the same keystrokes
// (Ctrl-C, Ctrl-X, Ctrl-V carry the Ctrl bit to stay apart from PgDn, Down
// and Ins); the console also tells Ctrl-Tab and right double clicks, which a
// terminal cannot. The shift bits are the keyboard's real state, Caps Lock
// included, so that the Alt keys of the Polish letters get their case.
#pragma once

#include <cstdint>
#include <vector>

#include "console/key_decoder.h"

namespace console::winput {

// dwControlKeyState bits.
inline constexpr std::uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002, kRightCtrl = 0x0004, kLeftCtrl = 0x0008,
                               kShiftPressed = 0x0010, kNumLockOn = 0x0020, kScrollLockOn = 0x0040,
                               kCapsLockOn = 0x0080, kEnhancedKey = 0x0100;

// Virtual key codes of the keys translated by name; letters and digits are
// their ASCII upper-case codes.
namespace vk {
inline constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
                               Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
                               End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                               Insert = 0x2D, Delete = 0x2E, LeftWin = 0x5B, RightWin = 0x5C, Apps = 0x5D,
                               Numpad0 = 0x60, Numpad9 = 0x69, F1 = 0x70, F12 = 0x7B, NumLock = 0x90, Scroll = 0x91;
}  // namespace vk

// dwButtonState bits and dwEventFlags values of a mouse record.
inline constexpr std::uint32_t kLeftButton = 0x0001, kRightButton = 0x0002;
inline constexpr std::uint32_t kMouseMoved = 0x0001, kDoubleClick = 0x0002, kMouseWheeled = 0x0004,
                               kMouseHWheeled = 0x0008;

struct KeyRecord {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t unicodeChar = 0;
  std::uint32_t controlKeys = 0;
};

struct MouseRecord {
  std::int16_t x = 0, y = 0;  // cell in the screen buffer
  std::uint32_t buttons = 0;
  std::uint32_t controlKeys = 0;
  std::uint32_t flags = 0;
};

// Keyboard state as the program's shift bits (Shift, Ctrl, Alt, Caps Lock).
unsigned shiftBits(std::uint32_t controlKeys);

// The keys one key record stands for: none (key releases, modifiers alone,
// characters code page 852 lacks), one, or the key repeated as often as
// the record says.
std::vector<KeyEvent> translateKey(const KeyRecord& record);

// Mouse records report the buttons' state; which button went down or up is
// found against the state before, so the translator keeps it.
class MouseTranslator {
 public:
  // LeftDown/LeftUp/RightDown/RightUp, LeftDouble/RightDouble on the second
  // press of a double click; movement and the wheel give nothing.
  std::vector<KeyEvent> translate(const MouseRecord& record);

 private:
  std::uint32_t buttons_ = 0;
};

}  // namespace console::winput
