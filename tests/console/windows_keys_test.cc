/*
 * Checks how Windows console input records are turned into the terminal's KeyEvent codes.
 * translateKey takes one key record (down flag, repeat count, virtual key, UTF-16 character,
 * control-key state) and returns zero or more events. MouseTranslator keeps button state between
 * calls and turns a sequence of mouse records into button keys at a cell. The tables fix several
 * rules: which modifier wins when Ctrl and Alt are combined, that F2 to F10 give the negative
 * codes -1 to -9, that typed characters arrive as code page 852 bytes, and which records yield no
 * event at all.
 */
#include "console/windows_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "storage/codepage.h"

namespace key = console::key;
namespace w = console::winput;
using console::KeyEvent;
using namespace storage::literals;

namespace {

// AltGr arrives as right Alt together with left Ctrl, so kAltGrK sets both bits. Right Alt alone
// is treated as plain Alt, as the Alt-Z case shows.
constexpr std::uint32_t kShiftK = w::kShiftPressed, kCtrlK = w::kLeftCtrl, kAltK = w::kLeftAlt,
                        kAltGrK = w::kRightAlt | w::kLeftCtrl;

// Takes the first byte of a code page 852 literal and widens it through unsigned char, so that
// bytes above 0x7F compare as positive ints against KeyEvent codes.
int cp(const auto& literal) { return static_cast<unsigned char>(literal.bytes[0]); }

// Builds a key-down record with a repeat count of 1, so a single event is expected unless the
// record says otherwise.
std::vector<KeyEvent> press(std::uint16_t vk, char16_t ch, std::uint32_t state = 0) {
  return w::translateKey(w::KeyRecord{true, 1, vk, ch, state});
}

}  // namespace

TEST(WindowsKeys, KeyRecordsGiveTheTerminalsCodes) {
  // `shift` lists every modifier that was held, even when the code already folds one in. For
  // example, Ctrl-Alt-Backspace gives AltBackspace with both kCtrl and kAlt set. AltGr itself sets
  // no flag, and only its Shift is noted.
  struct Case {
    const char* what;
    std::uint16_t vk;
    char16_t ch;
    std::uint32_t state;
    int code;
    unsigned shift;
  } cases[] = {
      {"Enter", w::vk::Return, u'\r', 0, key::Enter, 0},
      {"keypad Enter", w::vk::Return, u'\r', w::kEnhancedKey, key::Enter, 0},
      {"Ctrl-Enter", w::vk::Return, u'\n', kCtrlK, key::CtrlEnter, console::kCtrl},
      {"Alt-Enter", w::vk::Return, u'\r', kAltK, key::AltEnter, console::kAlt},
      {"Esc", w::vk::Escape, 0x1b, 0, key::Esc, 0},
      {"Alt-Esc", w::vk::Escape, 0x1b, kAltK, key::AltEsc, console::kAlt},
      {"Tab", w::vk::Tab, u'\t', 0, key::Tab, 0},
      {"Shift-Tab", w::vk::Tab, u'\t', kShiftK, key::ShiftTab, console::kShift},
      {"Ctrl-Tab", w::vk::Tab, u'\t', kCtrlK, key::CtrlTab, console::kCtrl},
      {"Backspace", w::vk::Back, 0x08, 0, key::Backspace, 0},
      {"Ctrl-Backspace", w::vk::Back, 0x7f, kCtrlK, key::CtrlBackspace, console::kCtrl},
      {"Alt-Backspace", w::vk::Back, 0x08, kAltK, key::AltBackspace, console::kAlt},
      {"Ctrl-Alt-Backspace: Alt wins", w::vk::Back, 0x7f, kCtrlK | kAltK, key::AltBackspace,
       console::kCtrl | console::kAlt},
      {"Ctrl-Alt-Enter: Alt wins", w::vk::Return, u'\n', kCtrlK | kAltK, key::AltEnter, console::kCtrl | console::kAlt},
      {"Up", w::vk::Up, 0, w::kEnhancedKey, key::Up, 0},
      {"Down", w::vk::Down, 0, 0, key::Down, 0},
      {"Shift-Left", w::vk::Left, 0, kShiftK, key::Left, console::kShift},
      {"Right", w::vk::Right, 0, 0, key::Right, 0},
      {"Home", w::vk::Home, 0, 0, key::Home, 0},
      {"End", w::vk::End, 0, 0, key::End, 0},
      {"PgUp", w::vk::Prior, 0, 0, key::PgUp, 0},
      {"PgDn", w::vk::Next, 0, 0, key::PgDn, 0},
      {"Ins", w::vk::Insert, 0, 0, key::Ins, 0},
      {"Del", w::vk::Delete, 0, 0, key::Del, 0},
      {"Ctrl-Left", w::vk::Left, 0, kCtrlK, key::CtrlLeft, console::kCtrl},
      {"Ctrl-Right (right Ctrl)", w::vk::Right, 0, w::kRightCtrl, key::CtrlRight, console::kCtrl},
      {"Ctrl-Home", w::vk::Home, 0, kCtrlK, key::CtrlHome, console::kCtrl},
      {"Ctrl-End", w::vk::End, 0, kCtrlK, key::CtrlEnd, console::kCtrl},
      {"Ctrl-PgUp", w::vk::Prior, 0, kCtrlK, key::CtrlPgUp, console::kCtrl},
      {"Ctrl-PgDn", w::vk::Next, 0, kCtrlK, key::CtrlPgDn, console::kCtrl},
      {"Ctrl-Up", w::vk::Up, 0, kCtrlK, key::CtrlUp, console::kCtrl},
      {"Ctrl-Down", w::vk::Down, 0, kCtrlK, key::CtrlDown, console::kCtrl},
      {"Ctrl-Ins", w::vk::Insert, 0, kCtrlK, key::CtrlIns, console::kCtrl},
      {"Ctrl-Del", w::vk::Delete, 0, kCtrlK, key::CtrlDel, console::kCtrl},
      {"Alt-Up", w::vk::Up, 0, kAltK, key::AltUp, console::kAlt},
      {"Alt-PgDn", w::vk::Next, 0, kAltK, key::AltPgDn, console::kAlt},
      {"Ctrl-Alt-Home: Ctrl wins", w::vk::Home, 0, kCtrlK | kAltK, key::CtrlHome, console::kCtrl | console::kAlt},
      {"F1", w::vk::F1, 0, 0, key::F1, 0},
      {"F2", w::vk::F1 + 1, 0, 0, -1, 0},
      {"F10", w::vk::F1 + 9, 0, 0, -9, 0},
      {"F11", w::vk::F1 + 10, 0, 0, key::F11, 0},
      {"F12", w::vk::F12, 0, 0, key::F12, 0},
      {"Shift-F9", w::vk::F1 + 8, 0, kShiftK, key::ShiftF9, console::kShift},
      {"Shift-F12", w::vk::F12, 0, kShiftK, key::ShiftF(12), console::kShift},
      {"Ctrl-F5", w::vk::F1 + 4, 0, kCtrlK, key::CtrlF(5), console::kCtrl},
      {"Alt-F10", w::vk::F1 + 9, 0, kAltK, key::AltF10, console::kAlt},
      {"Ctrl-Alt-F3: Alt wins", w::vk::F1 + 2, 0, kCtrlK | kAltK, key::AltF(3), console::kCtrl | console::kAlt},
      {"a", 'A', u'a', 0, 'a', 0},
      {"Shift-A", 'A', u'A', kShiftK, 'A', console::kShift},
      {"A with Caps Lock", 'A', u'A', w::kCapsLockOn, 'A', console::kCapsLock},
      {"digit", '7', u'7', 0, '7', 0},
      {"Space", w::vk::Space, u' ', 0, key::Space, 0},
      {"keypad digit, Num Lock on", w::vk::Numpad0 + 5, u'5', w::kNumLockOn, '5', 0},
      {"Ctrl-A", 'A', 0x01, kCtrlK, key::ctrl('a'), console::kCtrl},
      {"Ctrl-C", 'C', 0x03, kCtrlK, key::ctrl('c'), console::kCtrl},
      {"Ctrl-V", 'V', 0x16, w::kRightCtrl, key::ctrl('v'), console::kCtrl},
      {"Ctrl-Z", 'Z', 0x1a, kCtrlK, key::ctrl('z'), console::kCtrl},
      {"Ctrl-Shift-X", 'X', 0x18, kCtrlK | kShiftK, key::ctrl('x'), console::kCtrl | console::kShift},
      {"Ctrl-] (a control character)", 0xDD, 0x1d, kCtrlK, 0x1d, console::kCtrl},
      {"Alt-A", 'A', u'a', kAltK, key::alt('a'), console::kAlt},
      {"Alt-Shift-S", 'S', u'S', kAltK | kShiftK, key::alt('s'), console::kAlt | console::kShift},
      {"Alt-Z (right Alt on a layout without AltGr)", 'Z', u'z', w::kRightAlt, key::alt('z'), console::kAlt},
      {"Alt-1", '1', u'1', kAltK, key::alt('1'), console::kAlt},
      {"Ctrl-Alt-X typing nothing: the Alt key", 'X', 0, kCtrlK | kAltK, key::alt('x'), console::kCtrl | console::kAlt},
      {"Alt with a sign: the sign, Alt noted", 0xBD, u'-', kAltK, '-', console::kAlt},
      {"AltGr-A on the Polish layout", 'A', u'ą', kAltGrK, cp("ą"_cp), 0},
      {"AltGr-Shift-L on the Polish layout", 'L', u'Ł', kAltGrK | kShiftK, cp("Ł"_cp), console::kShift},
      {"ż typed on the Polish typist's layout", 0xDB, u'ż', 0, cp("ż"_cp), 0},
      {"Ź typed with Shift", 0xDC, u'Ź', kShiftK, cp("Ź"_cp), console::kShift},
      {"pasted text comes as packets", 0xE7, u'ś', 0, cp("ś"_cp), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<KeyEvent> got = press(c.vk, c.ch, c.state);
    // Every case is a single press, so any other count fails before got[0] is read.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, c.code);
    EXPECT_EQ(got[0].shift, c.shift);
    // Keyboard events carry -1 as their row; only the mouse translator fills in a cell.
    EXPECT_EQ(got[0].mouseRow, -1);
  }
}

// These are records that yield nothing: a key release, lone modifier, lock and Windows keys, a
// dead key with no character, a character with no code page 852 byte, a keypad digit held under
// Alt, and Ctrl with a digit that types nothing.
TEST(WindowsKeys, RecordsThatAreNoKeyGiveNothing) {
  struct Case {
    const char* what;
    w::KeyRecord record;
  } cases[] = {
      {"a key released", {false, 1, 'A', u'a', 0}},
      {"Shift alone", {true, 1, w::vk::Shift, 0, kShiftK}},
      {"Ctrl alone", {true, 1, w::vk::Control, 0, kCtrlK}},
      {"Alt alone", {true, 1, w::vk::Menu, 0, kAltK}},
      {"Caps Lock", {true, 1, w::vk::Capital, 0, w::kCapsLockOn}},
      {"Num Lock", {true, 1, w::vk::NumLock, 0, w::kNumLockOn}},
      {"the Windows key", {true, 1, w::vk::LeftWin, 0, 0}},
      {"a dead key", {true, 1, 0xC0, 0, 0}},
      {"a character code page 852 lacks", {true, 1, 'E', u'€', kAltGrK}},
      {"a digit of an Alt + keypad composition", {true, 1, w::vk::Numpad0 + 1, 0, kAltK | w::kNumLockOn}},
      {"Ctrl with a digit", {true, 1, '5', 0, kCtrlK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(w::translateKey(c.record).empty());
  }
}

// The digits pressed under Alt are swallowed. The composed character comes on the Alt release
// record, which is the one release that gives an event.
TEST(WindowsKeys, AltKeypadCompositionTypesOnAltRelease) {
  // Alt held, keypad 1 6 5 typed (nothing yet), Alt released with the
  // character: ą in code page 852.
  EXPECT_TRUE(w::translateKey({true, 1, w::vk::Numpad0 + 1, 0, kAltK}).empty());
  const auto got = w::translateKey({false, 1, w::vk::Menu, u'ą', 0});
  ASSERT_EQ(got.size(), 1u);
  // The event fields are code, shift, row and column; both of the last two are -1 for a key.
  EXPECT_EQ(got[0], (KeyEvent{cp("ą"_cp), 0, -1, -1}));
}

// The repeat count multiplies the event: 3 gives three Down events, 0 counts as one, and a large
// count is capped, so 60000 gives only 64 events.
TEST(WindowsKeys, ARepeatedKeyComesAsOftenAsTheRecordSays) {
  EXPECT_EQ(w::translateKey({true, 3, w::vk::Down, 0, 0}), std::vector<KeyEvent>(3, KeyEvent{key::Down, 0}));
  EXPECT_EQ(w::translateKey({true, 0, w::vk::Down, 0, 0}).size(), 1u);
  EXPECT_EQ(w::translateKey({true, 60000, 'A', u'a', 0}).size(), 64u);
}

// A record lists column then row, while the event gives row then column. For example, {10, 3, ...}
// yields a LeftDown at row 3, column 10.
TEST(WindowsKeys, MouseRecordsGiveButtonKeysAtTheirCell) {
  struct Step {
    const char* what;
    w::MouseRecord record;
    std::vector<KeyEvent> keys;
  };
  // One sequence, as the console reports it: the translator keeps the
  // buttons' state between records.
  const Step steps[] = {
      {"left pressed", {10, 3, w::kLeftButton, 0, 0}, {{key::LeftDown, 0, 3, 10}}},
      {"dragged: nothing", {12, 3, w::kLeftButton, 0, w::kMouseMoved}, {}},
      {"left released", {12, 3, 0, 0, 0}, {{key::LeftUp, 0, 3, 12}}},
      {"second press of a double click", {12, 3, w::kLeftButton, 0, w::kDoubleClick}, {{key::LeftDouble, 0, 3, 12}}},
      {"released", {12, 3, 0, 0, 0}, {{key::LeftUp, 0, 3, 12}}},
      {"moved: nothing", {0, 0, 0, 0, w::kMouseMoved}, {}},
      {"right with Shift", {79, 24, w::kRightButton, kShiftK, 0}, {{key::RightDown, console::kShift, 24, 79}}},
      {"wheel with right held: nothing", {79, 24, w::kRightButton | 0x00780000, 0, w::kMouseWheeled}, {}},
      {"right released, left pressed together",
       {5, 6, w::kLeftButton, 0, 0},
       {{key::LeftDown, 0, 6, 5}, {key::RightUp, 0, 6, 5}}},
      {"left released", {5, 6, 0, 0, 0}, {{key::LeftUp, 0, 6, 5}}},
      {"right double click",
       {5, 6, w::kRightButton, kCtrlK, w::kDoubleClick},
       {{key::RightDouble, console::kCtrl, 6, 5}}},
      {"right released", {5, 6, 0, 0, 0}, {{key::RightUp, 0, 6, 5}}},
      {"a double click whose release was lost", {1, 1, w::kLeftButton, 0, 0}, {{key::LeftDown, 0, 1, 1}}},
      {"... reported with the button still held",
       {1, 1, w::kLeftButton, 0, w::kDoubleClick},
       {{key::LeftDouble, 0, 1, 1}}},
      {"the middle button: nothing", {1, 1, w::kLeftButton | 0x4, 0, 0}, {}},
  };
  // A single translator is used for all the steps, because each expected output depends on the
  // buttons left held by the step before. Where one record both presses a button and releases
  // another, the press comes first. The middle-button step gives nothing because its bit is
  // ignored and left was already down.
  w::MouseTranslator mouse;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(mouse.translate(s.record), s.keys);
  }
}
