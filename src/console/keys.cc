/*
 * Maps Alt plus a letter or digit to its extended code and turns key-script names into codes.
 * fromName tries the fixed name table first, then the F, Alt- and Ctrl- patterns, and returns
 * nullopt for anything else.
 */
#include "console/keys.h"

#include <array>
#include <utility>

namespace console::key {
namespace {

// Scan codes of the letter keys a..z on the PC keyboard.
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct Named {
  std::string_view name;
  int code;
};

constexpr Named kNames[] = {
    {"Enter", Enter},
    {"Esc", Esc},
    {"Tab", Tab},
    {"ShiftTab", ShiftTab},
    {"BkSp", Backspace},
    {"Ins", Ins},
    {"Del", Del},
    {"Home", Home},
    {"End", End},
    {"PgUp", PgUp},
    {"PgDn", PgDn},
    {"Up", Up},
    {"Down", Down},
    {"Left", Left},
    {"Right", Right},
    {"CtrlLeft", CtrlLeft},
    {"CtrlRight", CtrlRight},
    {"CtrlHome", CtrlHome},
    {"CtrlEnd", CtrlEnd},
    {"CtrlPgUp", CtrlPgUp},
    {"CtrlPgDn", CtrlPgDn},
    {"CtrlUp", CtrlUp},
    {"CtrlDown", CtrlDown},
    {"CtrlIns", CtrlIns},
    {"CtrlEnter", CtrlEnter},
    {"ShiftF9", ShiftF9},
    {"ShiftF10", ShiftF10},
    {"AltF10", AltF10},
    {"Space", Space},
    {"CtrlBkSp", CtrlBackspace},
    {"LeftDown", LeftDown},
    {"LeftUp", LeftUp},
    {"LeftDouble", LeftDouble},
    {"RightDown", RightDown},
    {"RightUp", RightUp},
    {"RightDouble", RightDouble},
};

}  // namespace

int alt(char c) {
  if (c >= 'a' && c <= 'z') return 256 + kLetterScan[c - 'a'];
  if (c >= 'A' && c <= 'Z') return 256 + kLetterScan[c - 'A'];
  // Digits: alt('3') = 256 + 120 + 2 = 378, and '0' comes after '9' as 385; both cases of a letter
  // give the same code.
  if (c >= '1' && c <= '9') return 256 + 120 + (c - '1');
  if (c == '0') return 256 + 129;
  return 0;
}

std::optional<int> fromName(std::string_view name) {
  for (const auto& n : kNames)
    if (n.name == name) return n.code;
  // "F5" gives F(5), and so does "F05" since leading zeros are accepted; "F0", "F13", "Fx" and a
  // bare "F" give nullopt.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return F(n);
    return std::nullopt;
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt-") {
    char c = name[4];
    if (int code = alt(c)) return code;
    return std::nullopt;
  }
  // Only a letter is accepted. "Ctrl-z" gives ctrl('z') = 26, the same code as CtrlLeft, so the
  // code alone does not carry the Ctrl state.
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-") {
    char c = name[5];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return ctrl(c);
  }
  return std::nullopt;
}

}  // namespace console::key
