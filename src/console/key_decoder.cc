#include "console/key_decoder.h"

#include <optional>
#include <string>

#include "console/keys.h"
#include "storage/codepage.h"

namespace console {
namespace {

enum class Need { Complete, More, Invalid };

struct Step {
  Step(Need n, std::size_t len = 0, std::optional<KeyEvent> k = std::nullopt) : need(n), length(len), key(k) {}
  Need need;
  std::size_t length;
  std::optional<KeyEvent> key;  // empty: a sequence we consume but ignore
};

// xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4).
unsigned modifierBits(int param) {
  if (param < 2) return 0;
  int m = param - 1;
  return (m & 1 ? kShift : 0u) | (m & 2 ? kAlt : 0u) | (m & 4 ? kCtrl : 0u);
}

int functionKey(int n, unsigned mods) {
  if (mods & kAlt) return key::AltF(n);
  if (mods & kCtrl) return key::CtrlF(n);
  if (mods & kShift) return key::ShiftF(n);
  return key::F(n);
}

// Cursor-block keys with their Ctrl and Alt forms.
struct Nav {
  int plain, ctrl, alt;
};
constexpr Nav kUp{key::Up, key::CtrlUp, key::AltUp}, kDown{key::Down, key::CtrlDown, key::AltDown},
    kLeft{key::Left, key::CtrlLeft, key::AltLeft}, kRight{key::Right, key::CtrlRight, key::AltRight},
    kHome{key::Home, key::CtrlHome, key::AltHome}, kEnd{key::End, key::CtrlEnd, key::AltEnd},
    kPgUp{key::PgUp, key::CtrlPgUp, key::AltPgUp}, kPgDn{key::PgDn, key::CtrlPgDn, key::AltPgDn},
    kIns{key::Ins, key::CtrlIns, key::AltIns}, kDel{key::Del, key::CtrlDel, key::AltDel};

int navKey(const Nav& n, unsigned mods) {
  if (mods & kCtrl) return n.ctrl;
  if (mods & kAlt) return n.alt;
  return n.plain;
}

KeyEvent ev(int code, unsigned mods = 0) { return KeyEvent{code, mods, -1, -1}; }

// Final letter of CSI/SS3 sequences.
std::optional<KeyEvent> letterKey(char c, unsigned mods) {
  switch (c) {
    case 'A':
      return ev(navKey(kUp, mods), mods);
    case 'B':
      return ev(navKey(kDown, mods), mods);
    case 'C':
      return ev(navKey(kRight, mods), mods);
    case 'D':
      return ev(navKey(kLeft, mods), mods);
    case 'H':
      return ev(navKey(kHome, mods), mods);
    case 'F':
      return ev(navKey(kEnd, mods), mods);
    case 'P':
      return ev(functionKey(1, mods), mods);
    case 'Q':
      return ev(functionKey(2, mods), mods);
    case 'R':
      return ev(functionKey(3, mods), mods);
    case 'S':
      return ev(functionKey(4, mods), mods);
    case 'Z':
      return ev(key::ShiftTab, mods | kShift);
    case 'M':
      return ev(mods & kCtrl ? key::CtrlEnter : key::Enter, mods);  // keypad Enter
    default:
      return std::nullopt;
  }
}

// "CSI n ~" keys.
std::optional<KeyEvent> tildeKey(int n, unsigned mods) {
  switch (n) {
    case 1:
    case 7:
      return ev(navKey(kHome, mods), mods);
    case 2:
      return ev(navKey(kIns, mods), mods);
    case 3:
      return ev(navKey(kDel, mods), mods);
    case 4:
    case 8:
      return ev(navKey(kEnd, mods), mods);
    case 5:
      return ev(navKey(kPgUp, mods), mods);
    case 6:
      return ev(navKey(kPgDn, mods), mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return ev(functionKey(n - 10, mods), mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return ev(functionKey(n - 11, mods), mods);
    case 23:
    case 24:
      return ev(functionKey(n - 12, mods), mods);
    // rxvt and the Linux console send shifted F keys as F11 .. F20.
    case 25:
    case 26:
      return ev(key::ShiftF(n - 22), kShift);
    case 28:
    case 29:
      return ev(key::ShiftF(n - 23), kShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return ev(key::ShiftF(n - 24), kShift);
    default:
      return std::nullopt;
  }
}

// SGR mouse report: CSI < b ; x ; y (M|m).
std::optional<KeyEvent> mouseKey(int b, int x, int y, bool release) {
  KeyEvent e;
  e.mouseCol = x - 1;
  e.mouseRow = y - 1;
  e.shift = (b & 4 ? kShift : 0u) | (b & 8 ? kAlt : 0u) | (b & 16 ? kCtrl : 0u);
  int button = b & 3;
  if (b & 32) {
    e.code = key::MouseMove;
  } else if (b & 64) {
    return std::nullopt;  // wheel
  } else if (button == 0) {
    e.code = release ? key::LeftUp : key::LeftDown;
  } else if (button == 2) {
    e.code = release ? key::RightUp : key::RightDown;
  } else {
    return std::nullopt;
  }
  return e;
}

Step decodeCsi(std::string_view s) {
  // s starts after "ESC [".
  std::size_t i = 0;
  bool sgrMouse = false;
  if (i < s.size() && s[i] == '<') {
    sgrMouse = true;
    ++i;
  }
  // Linux console F1..F5: ESC [ [ A..E
  if (!sgrMouse && i < s.size() && s[i] == '[') {
    if (s.size() < 2) return {Need::More};
    char c = s[1];
    if (c >= 'A' && c <= 'E') return {Need::Complete, 2, ev(key::F(c - 'A' + 1))};
    return {Need::Invalid, 2};
  }
  std::vector<int> params{0};
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      params.back() = params.back() * 10 + (c - '0');
      if (params.back() > 100000) return {Need::Invalid, i + 1};
    } else if (c == ';') {
      params.push_back(0);
    } else if (c >= 0x40 && c <= 0x7E) {
      std::size_t len = i + 1;
      if (sgrMouse) {
        if ((c != 'M' && c != 'm') || params.size() != 3) return {Need::Invalid, len};
        return {Need::Complete, len, mouseKey(params[0], params[1], params[2], c == 'm')};
      }
      unsigned mods = params.size() >= 2 ? modifierBits(params[1]) : 0;
      if (c == '~') return {Need::Complete, len, tildeKey(params[0], mods)};
      return {Need::Complete, len, letterKey(c, mods)};
    } else if (c < 0x20 || c > 0x7E) {
      return {Need::Invalid, i};
    }
  }
  return {Need::More};
}

Step decodeEscape(std::string_view s) {
  // s starts with ESC.
  if (s.size() < 2) return {Need::More};
  char c = s[1];
  if (c == '[') {
    Step st = decodeCsi(s.substr(2));
    if (st.need != Need::More) st.length += 2;
    return st;
  }
  if (c == 'O') {
    if (s.size() < 3) return {Need::More};
    // SS3 may carry a modifier digit on some terminals: ESC O 5 A.
    std::size_t i = 2;
    unsigned mods = 0;
    if (s[i] >= '1' && s[i] <= '8') {
      mods = modifierBits(s[i] - '0');
      if (s.size() < 4) return {Need::More};
      ++i;
    }
    return {Need::Complete, i + 1, letterKey(s[i], mods)};
  }
  if (c == '\x1b') return {Need::Complete, 2, ev(key::AltEsc, kAlt)};
  if (c == '\r') return {Need::Complete, 2, ev(key::AltEnter, kAlt)};
  if (c == '\t') return {Need::Complete, 2, ev(key::AltTab, kAlt)};
  if (c == '\x7f' || c == '\b') return {Need::Complete, 2, ev(key::AltBackspace, kAlt)};
  // An upper-case letter after the Alt prefix: the terminal applied Shift
  // or Caps Lock (not both), which is what the Polish-letter keys need.
  if (int code = key::alt(c)) return {Need::Complete, 2, ev(code, c >= 'A' && c <= 'Z' ? kAlt | kShift : kAlt)};
  // Alt with something we have no code for: the Esc, then the key itself.
  return {Need::Complete, 1, ev(key::Esc)};
}

}  // namespace

DecodeResult decodeKeys(std::string_view bytes, bool final) {
  DecodeResult out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b) {
      Step st = decodeEscape(bytes.substr(i));
      if (st.need == Need::More) {
        if (!final) break;
        // Nothing followed in time: a lone Esc; the rest is read again.
        out.keys.push_back(ev(key::Esc));
        i += 1;
        continue;
      }
      if (st.need == Need::Invalid) {
        i += st.length ? st.length : 1;  // drop what we cannot read
        continue;
      }
      if (st.key) out.keys.push_back(*st.key);
      i += st.length;
      continue;
    }
    if (b >= 0x80) {
      // Typed UTF-8: one code page 852 byte, or nothing when it has none.
      std::size_t need = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
      if (i + need > bytes.size()) {
        if (!final) break;
        i = bytes.size();
        continue;
      }
      std::size_t j = i;
      char32_t cp = storage::cp852::decodeUtf8(bytes, j);
      i = j;
      int cpByte = storage::cp852::fromCodePoint(cp);
      if (cpByte >= 0x80) out.keys.push_back(ev(cpByte));
      continue;
    }
    if (b == 0x7f)
      out.keys.push_back(ev(key::Backspace));
    else if (b == '\r')
      out.keys.push_back(ev(key::Enter));
    // Control bytes carry Ctrl, so Ctrl-C/X/V stay apart from PgDn/Down/Ins
    // that share their codes.
    else if (b < 0x20 && b != 0x08 && b != '\t' && b != '\n')
      out.keys.push_back(ev(b, kCtrl));
    else if (b != 0)
      out.keys.push_back(ev(b));
    ++i;
  }
  out.consumed = i;
  return out;
}

}  // namespace console
