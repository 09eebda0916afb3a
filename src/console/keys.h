// Key codes of the console, as the operator's keyboard delivers them to the
// routines (the numbering stored expressions and key bindings rely on).
// Extended keys without an ASCII form are 256 + the keyboard scan code;
// function keys are negative.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console::key {

inline constexpr int Home = 1, CtrlRight = 2, PgDn = 3, Right = 4, Up = 5, End = 6, Del = 7, Backspace = 8, Tab = 9,
                     CtrlEnter = 10, Enter = 13, Left = 19, PgUp = 18, Ins = 22, CtrlEnd = 23, Down = 24, CtrlLeft = 26,
                     Esc = 27, F1 = 28, CtrlHome = 29, CtrlPgDn = 30, CtrlPgUp = 31, Space = 32;

// F2 .. F10 are -1 .. -9; F1 is 28.
constexpr int F(int n) { return n == 1 ? F1 : n <= 10 ? -(n - 1) : n == 11 ? -40 : -41; }
constexpr int ShiftF(int n) { return n <= 10 ? -(n + 9) : n == 11 ? -42 : -43; }
constexpr int CtrlF(int n) { return n <= 10 ? -(n + 19) : n == 11 ? -44 : -45; }
constexpr int AltF(int n) { return n <= 10 ? -(n + 29) : n == 11 ? -46 : -47; }

inline constexpr int F11 = -40, F12 = -41, ShiftF9 = -18, ShiftF10 = -19, AltF10 = -39;

// Ctrl-Backspace (the DEL code the PC keyboard gives it).
inline constexpr int CtrlBackspace = 127;

inline constexpr int ShiftTab = 271, AltEsc = 257, AltBackspace = 270, AltEnter = 284;
inline constexpr int CtrlUp = 397, CtrlDown = 401, CtrlIns = 402, CtrlDel = 403, CtrlTab = 404;
inline constexpr int AltHome = 407, AltUp = 408, AltPgUp = 409, AltLeft = 411, AltRight = 413, AltEnd = 415,
                     AltDown = 416, AltPgDn = 417, AltIns = 418, AltDel = 419, AltTab = 421;

// Mouse events.
inline constexpr int MouseMove = 1001, LeftDown = 1002, LeftUp = 1003, RightDown = 1004, RightUp = 1005,
                     LeftDouble = 1006, RightDouble = 1007;

// Alt + a letter (either case) or a digit; 0 for anything else.
int alt(char c);
// Ctrl + a letter: 1 .. 26.
constexpr int ctrl(char c) { return (c | 0x20) - 'a' + 1; }

// Script names ("Enter", "CtrlPgDn", "F5", "Alt-A", "Ctrl-Z", ...) and back.
std::optional<int> fromName(std::string_view name);

}  // namespace console::key

namespace console {

// Shift states as bits (the keyboard flags the routines may test).
enum ShiftBits : unsigned { kShift = 1, kCtrl = 4, kAlt = 8, kCapsLock = 0x40, kInsertOn = 0x80 };

}  // namespace console
