/*
 * Checks that console::decodeKeys turns terminal bytes into console key codes. It covers cursor,
 * function and Ctrl-modified sequences, Alt letters, UTF-8 Polish letters mapped to code page 852,
 * and SGR mouse reports. With final false, an incomplete tail stays unconsumed for the next read;
 * with final true, it is resolved into keys. Broken or unknown sequences are dropped without
 * stopping the keys that follow.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace key = console::key;

namespace {

std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    // Esc becomes \e. Other control and high bytes become \x followed by the decimal value, for
    // example 0xc4 as "\x196".
    if (c == 0x1b)
      out += "\\e";
    else if (c < 0x20 || c >= 0x7f)
      out += "\\x" + std::to_string(c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

// final defaults to true, so a partial tail is resolved rather than left waiting.
std::vector<int> codes(const std::string& bytes, bool final = true) {
  std::vector<int> out;
  for (const auto& k : console::decodeKeys(bytes, final).keys) out.push_back(k.code);
  return out;
}

}  // namespace

TEST(KeyDecoder, SequencesGiveTheConsoleCodes) {
  struct Case {
    std::string bytes;
    int code;
  } cases[] = {
      {"\r", key::Enter},
      {"\x1b", key::Esc},
      {"\t", key::Tab},
      {"\x1b[Z", key::ShiftTab},
      {"\x7f", key::Backspace},
      {"\x08", key::Backspace},
      {"\n", key::CtrlEnter},
      {"\x1b[A", key::Up},
      {"\x1bOB", key::Down},
      {"\x1b[D", key::Left},
      {"\x1b[C", key::Right},
      {"\x1b[H", key::Home},
      {"\x1b[F", key::End},
      {"\x1b[1~", key::Home},
      {"\x1b[4~", key::End},
      {"\x1b[5~", key::PgUp},
      {"\x1b[6~", key::PgDn},
      {"\x1b[2~", key::Ins},
      {"\x1b[3~", key::Del},
      {"\x1b[1;5D", key::CtrlLeft},
      {"\x1b[1;5C", key::CtrlRight},
      {"\x1b[1;5H", key::CtrlHome},
      {"\x1b[1;5F", key::CtrlEnd},
      {"\x1b[5;5~", key::CtrlPgUp},
      {"\x1b[6;5~", key::CtrlPgDn},
      {"\x1b[1;5A", key::CtrlUp},
      {"\x1b[1;5B", key::CtrlDown},
      {"\x1b[2;5~", key::CtrlIns},
      {"\x1bOP", key::F1},
      {"\x1bOQ", -1},
      {"\x1b[15~", -4},
      {"\x1b[21~", -9},
      {"\x1b[23~", -40},
      {"\x1b[24~", -41},
      {"\x1b[20;2~", key::ShiftF9},
      {"\x1b[21;2~", key::ShiftF10},
      {"\x1b[21;3~", key::AltF10},
      {"\x1b[[A", key::F1},
      {"\x1b[[E", -4},
      {"\x1b"
       "a",
       286},
      {"\x1bZ", 300},
      {"\x1bq", 272},
      {"\x01", 1},
      {"\x03", key::PgDn},
      {"A", 'A'},
      {"\xc4\x85", 0xA5},
      {"\xc5\x81", 0x9D},
      {"\x1b[<0;5;3M", key::LeftDown},
      {"\x1b[<0;5;3m", key::LeftUp},
      {"\x1b[<2;1;1M", key::RightDown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codes(c.bytes), std::vector<int>{c.code}) << printable(c.bytes);
  }
}

TEST(KeyDecoder, UnfinishedSequenceWaitsUnlessFinal) {
  for (std::string partial : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc4"}) {
    // The leading "x" makes exactly one key, and consumed stays 1, leaving the partial bytes for a
    // later read.
    auto r = console::decodeKeys("x" + partial, false);
    ASSERT_EQ(r.keys.size(), 1u) << printable(partial);
    EXPECT_EQ(r.consumed, 1u) << printable(partial);
  }
  // Nothing more came: a lone Esc, then what followed it as typed keys.
  EXPECT_EQ(codes("\x1b", true), std::vector<int>{key::Esc});
  // When no more bytes come, a lone "[" after Esc is taken as a typed key.
  EXPECT_EQ(codes("\x1b[", true), (std::vector<int>{key::Esc, '['}));
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(codes("ab\x1b[Acd\r"), (std::vector<int>{'a', 'b', key::Up, 'c', 'd', key::Enter}));
}

TEST(KeyDecoder, MousePositionAndModifiers) {
  auto r = console::decodeKeys("\x1b[<0;10;4M\x1b[1;2A", true);
  ASSERT_EQ(r.keys.size(), 2u);
  // The report gives column 10 and row 4 counting from one; the key holds them from zero as 9 and
  // 3.
  EXPECT_EQ(r.keys[0].mouseRow, 3);
  EXPECT_EQ(r.keys[0].mouseCol, 9);
  EXPECT_EQ(r.keys[1].code, key::Up);
  // Modifier 2 in "1;2A" sets kShift on Up.
  EXPECT_EQ(r.keys[1].shift, unsigned(console::kShift));
}

TEST(KeyDecoder, GarbageIsDroppedNotLooped) {
  // A broken sequence must not swallow the keys after it forever.
  EXPECT_EQ(codes("\x1b[12\x01x"), (std::vector<int>{1, 'x'}));
  // An unknown number before "~" drops the whole sequence and keeps the following "q".
  EXPECT_EQ(codes("\x1b[99~q"), (std::vector<int>{'q'}));
  EXPECT_EQ(codes("\xe2\x82\xac"
                  "b"),
            (std::vector<int>{'b'}));  // the euro sign has no code page 852 form
}
