#include "console/windows_keys.h"

#include <algorithm>
#include <optional>

#include "console/keys.h"
#include "storage/codepage.h"

namespace console::winput {
namespace {

// A key with no character of its own: its code plain and with each
// modifier. In the cursor block Ctrl wins over Alt, on Enter, Esc, Tab and
// Backspace Alt wins, as on the terminal (where Alt is a prefix to the
// control byte).
struct NamedKey {
  std::uint16_t vk;
  int plain, shift, ctrl, alt;
  bool altFirst = false;
};

constexpr NamedKey kNamedKeys[] = {
    {vk::Up, key::Up, key::Up, key::CtrlUp, key::AltUp},
    {vk::Down, key::Down, key::Down, key::CtrlDown, key::AltDown},
    {vk::Left, key::Left, key::Left, key::CtrlLeft, key::AltLeft},
    {vk::Right, key::Right, key::Right, key::CtrlRight, key::AltRight},
    {vk::Home, key::Home, key::Home, key::CtrlHome, key::AltHome},
    {vk::End, key::End, key::End, key::CtrlEnd, key::AltEnd},
    {vk::Prior, key::PgUp, key::PgUp, key::CtrlPgUp, key::AltPgUp},
    {vk::Next, key::PgDn, key::PgDn, key::CtrlPgDn, key::AltPgDn},
    {vk::Insert, key::Ins, key::Ins, key::CtrlIns, key::AltIns},
    {vk::Delete, key::Del, key::Del, key::CtrlDel, key::AltDel},
    {vk::Return, key::Enter, key::Enter, key::CtrlEnter, key::AltEnter, true},
    {vk::Escape, key::Esc, key::Esc, key::Esc, key::AltEsc, true},
    {vk::Tab, key::Tab, key::ShiftTab, key::CtrlTab, key::AltTab, true},
    {vk::Back, key::Backspace, key::Backspace, key::CtrlBackspace, key::AltBackspace, true},
};

bool isModifierAlone(std::uint16_t v) {
  return v == vk::Shift || v == vk::Control || v == vk::Menu || v == vk::Capital || v == vk::NumLock ||
         v == vk::Scroll || v == vk::Pause || v == vk::LeftWin || v == vk::RightWin || v == vk::Apps;
}

bool isLetter(std::uint16_t v) { return v >= 'A' && v <= 'Z'; }
bool isDigit(std::uint16_t v) { return v >= '0' && v <= '9'; }

std::optional<KeyEvent> namedKey(std::uint16_t v, unsigned bits) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.vk != v) continue;
    const bool alt = bits & kAlt, ctrl = bits & kCtrl;
    const int code = alt && (k.altFirst || !ctrl) ? k.alt : ctrl ? k.ctrl : bits & kShift ? k.shift : k.plain;
    return KeyEvent{code, bits};
  }
  if (v >= vk::F1 && v <= vk::F12) {
    // Function keys: Alt wins over Ctrl, Ctrl over Shift, as on the terminal.
    const int n = v - vk::F1 + 1;
    const int code = bits & kAlt     ? key::AltF(n)
                     : bits & kCtrl  ? key::CtrlF(n)
                     : bits & kShift ? key::ShiftF(n)
                                     : key::F(n);
    return KeyEvent{code, bits};
  }
  return std::nullopt;
}

// A typed character as its code page 852 byte; nothing for characters the
// code page lacks.
std::optional<KeyEvent> typed(char16_t ch, unsigned bits) {
  const int byte = storage::cp852::fromCodePoint(ch);
  if (byte < 0x20 || byte == 0x7F) return std::nullopt;
  return KeyEvent{byte, bits};
}

std::optional<KeyEvent> translateOnce(const KeyRecord& r) {
  const unsigned bits = shiftBits(r.controlKeys);
  const bool ctrl = bits & kCtrl, alt = bits & kAlt;
  if (!r.keyDown) {
    // Alt + digits on the keypad: the composed character comes with the
    // release of Alt.
    if (r.virtualKey == vk::Menu && r.unicodeChar != 0) return typed(r.unicodeChar, bits & ~(kAlt | kCtrl));
    return std::nullopt;
  }
  if (isModifierAlone(r.virtualKey)) return std::nullopt;
  if (auto k = namedKey(r.virtualKey, bits)) return k;
  // AltGr is Ctrl + Alt to the console: the character it typed (the Polish
  // letters of the programmer's layout) is what the operator meant.
  if (ctrl && alt && r.unicodeChar >= 0x20) return typed(r.unicodeChar, bits & ~(kAlt | kCtrl));
  if (alt) {
    if (isLetter(r.virtualKey) || isDigit(r.virtualKey))
      return KeyEvent{key::alt(static_cast<char>(r.virtualKey)), bits};
    // Digits of an Alt + keypad composition.
    if (r.virtualKey >= vk::Numpad0 && r.virtualKey <= vk::Numpad9) return std::nullopt;
  }
  if (ctrl && !alt && isLetter(r.virtualKey)) return KeyEvent{key::ctrl(static_cast<char>(r.virtualKey)), bits};
  if (r.unicodeChar == 0) return std::nullopt;
  // Other control characters (Ctrl-[ and the like) carry Ctrl as the
  // terminal's control bytes do.
  if (r.unicodeChar < 0x20) return ctrl ? std::optional<KeyEvent>(KeyEvent{r.unicodeChar, bits}) : std::nullopt;
  return typed(r.unicodeChar, bits);
}

}  // namespace

unsigned shiftBits(std::uint32_t controlKeys) {
  unsigned bits = 0;
  if (controlKeys & kShiftPressed) bits |= kShift;
  if (controlKeys & (kLeftCtrl | kRightCtrl)) bits |= kCtrl;
  if (controlKeys & (kLeftAlt | kRightAlt)) bits |= kAlt;
  if (controlKeys & kCapsLockOn) bits |= kCapsLock;
  return bits;
}

std::vector<KeyEvent> translateKey(const KeyRecord& record) {
  const std::optional<KeyEvent> k = translateOnce(record);
  if (!k) return {};
  // A key held down may come as one record with a count; a count of 0 is
  // still one key. Kept small so a stuck record cannot flood the queue.
  const int times = std::clamp<int>(record.repeatCount, 1, 64);
  return std::vector<KeyEvent>(static_cast<std::size_t>(times), *k);
}

std::vector<KeyEvent> MouseTranslator::translate(const MouseRecord& record) {
  std::vector<KeyEvent> out;
  const std::uint32_t before = buttons_;
  buttons_ = record.buttons;
  if (record.flags & (kMouseMoved | kMouseWheeled | kMouseHWheeled)) return out;
  const unsigned bits = shiftBits(record.controlKeys);
  auto add = [&](int code) { out.push_back(KeyEvent{code, bits, record.y, record.x}); };
  const bool dbl = record.flags & kDoubleClick;
  std::uint32_t pressed = record.buttons & ~before;
  const std::uint32_t released = before & ~record.buttons;
  // The second press of a double click, its release between the two lost
  // (the console was busy elsewhere): the button held is the one clicked.
  if (dbl && pressed == 0) pressed = record.buttons;
  if (pressed & kLeftButton) add(dbl ? key::LeftDouble : key::LeftDown);
  if (pressed & kRightButton) add(dbl ? key::RightDouble : key::RightDown);
  if (released & kLeftButton) add(key::LeftUp);
  if (released & kRightButton) add(key::RightUp);
  return out;
}

}  // namespace console::winput
