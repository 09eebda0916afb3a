// Keys carry the modifiers the reader needs: Ctrl on control bytes and
// script Ctrl keys (Ctrl-C/X/V share codes with PgDn/Down/Ins), Shift on an
// upper-case Alt letter (the Polish-letter rule).
#include <gtest/gtest.h>

#include "console/headless.h"
#include "console/key_decoder.h"
#include "console/keys.h"

namespace key = console::key;

TEST(KeyEvents, ScriptCtrlLettersCarryCtrl) {
  auto events = console::parseKeyEvents("{Ctrl-C}{PgDn}{Ctrl-X}{Down}{Ctrl-V}{Ins}{CtrlBkSp}a");
  ASSERT_EQ(events.size(), 8u);
  const int codes[] = {3, 3, 24, 24, 22, 22, 127, 'a'};
  const bool ctrl[] = {true, false, true, false, true, false, false, false};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].code, codes[i]) << i;
    EXPECT_EQ((events[i].shift & console::kCtrl) != 0, ctrl[i]) << i;
  }
  EXPECT_EQ(console::parseKeyScript("{CtrlBkSp}"), std::vector<int>{key::CtrlBackspace});
}

TEST(KeyEvents, TerminalControlBytesAndAltLetters) {
  struct Case {
    std::string bytes;
    int code;
    unsigned shift;
  } cases[] = {
      {"\x03", 3, console::kCtrl},
      {"\x18", 24, console::kCtrl},
      {"\x1b[6~", key::PgDn, 0},
      {"\x1b[B", key::Down, 0},
      {"\r", key::Enter, 0},
      {"\t", key::Tab, 0},
      {"\x7f", key::Backspace, 0},
      {"\x1bs", key::alt('s'), console::kAlt},
      {"\x1bS", key::alt('s'), console::kAlt | console::kShift},
  };
  for (const auto& c : cases) {
    auto r = console::decodeKeys(c.bytes, true);
    ASSERT_EQ(r.keys.size(), 1u);
    EXPECT_EQ(r.keys[0].code, c.code);
    EXPECT_EQ(r.keys[0].shift, c.shift) << c.code;
  }
}
