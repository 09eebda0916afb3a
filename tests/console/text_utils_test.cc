/*
 * Tests small text helpers: the two-way MAZ_LAT and LAT_MAZ byte conversions, line reading and
 * writing with FREADLN and FWRITELN through a FileHandle, number text from LICZBA, zero filling of
 * codes and the SZ and SP helpers built on it, and KEY filling or clearing the console's
 * type-ahead buffer.
 */
#include <gtest/gtest.h>

#include "console/small_routines.h"
#include "console/text_convert.h"
#include "console/text_file.h"
#include "headless_console.h"
#include "storage/codepage.h"

using namespace storage::literals;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(Mazovia, EveryPolishLetterMapsBothWays) {
  const std::string mazovia = {'\x86', '\x8D', '\x91', '\x92', '\xA4', '\xA2', '\x9E', '\xA6', '\xA7',
                               '\x8F', '\x95', '\x90', '\x9C', '\xA5', '\xA3', '\x98', '\xA0', '\xA1'};
  const std::string cp852 = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"_cp;
  EXPECT_EQ(console::MAZ_LAT(mazovia), cp852);
  EXPECT_EQ(console::LAT_MAZ(cp852), mazovia);
  // Bytes outside the letter table, ASCII here, pass through both conversions unchanged.
  EXPECT_EQ(console::LAT_MAZ(console::MAZ_LAT(mazovia + "abc XYZ 123")), mazovia + "abc XYZ 123");
}

TEST(Mazovia, EdgeCases) {
  struct Case {
    std::string in;
    std::string mazLat, latMaz;
  } cases[] = {
      {"\xA2", "\xA2", "\xA2"},  // ó: the same code in both
      {"ć"_cp, "ą"_cp, "\x8D"},  // 852 ć (134) read as Mazovia ą
      // 852 text through MAZ_LAT: only ć (134 = Mazovia ą) changes.
      {"Zażółć"_cp, "Zażółą"_cp, "Za\xA7\xA2\x92\x8D"},
      {"", "", ""},
      {std::string("\0\x01\xFF", 3), std::string("\0\x01\xFF", 3), std::string("\0\x01\xFF", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console::MAZ_LAT(c.in), c.mazLat) << storage::cp852::toUtf8(c.in);
    EXPECT_EQ(console::LAT_MAZ(c.in), c.latMaz) << storage::cp852::toUtf8(c.in);
  }
}

namespace {

// Reads at most 20 lines, recording each result and stopping at the first false one, which is
// stored with an empty line.
std::vector<std::pair<bool, std::string>> readAll(const std::string& bytes, int max) {
  TempDir dir;
  writeFile(dir.file("t.txt"), bytes);
  console::FileHandle h;
  EXPECT_TRUE(h.open(dir.file("t.txt")));
  std::vector<std::pair<bool, std::string>> out;
  for (int i = 0; i < 20; ++i) {
    std::string line;
    bool ok = console::FREADLN(h, line, max);
    out.emplace_back(ok, ok ? line : std::string());
    if (!ok) break;
  }
  return out;
}

}  // namespace

TEST(Freadln, ReadsLinesAndPieces) {
  using R = std::vector<std::pair<bool, std::string>>;
  // A last line with no CR LF comes back padded with blanks to max: "CD" with max 10 gains 8. With
  // max 4, "ABCD" fills the piece, so the CR LF after it yields an empty line.
  struct Case {
    std::string bytes;
    int max;
    R expected;
  } cases[] = {
      {"AB\r\nCD", 10, R{{true, "AB"}, {true, "CD        "}, {false, ""}}},
      {"", 10, R{{false, ""}}},
      {"\r\n\r\n", 5, R{{true, ""}, {true, ""}, {false, ""}}},
      // A line longer than the maximum arrives in pieces.
      {"ABCDEFG\r\nH\r\n", 3, R{{true, "ABC"}, {true, "DEF"}, {true, "G"}, {true, "H"}, {false, ""}}},
      // CR ends a piece and its LF follows: the line still ends there.
      {"ABC\r\nD\r\n", 4, R{{true, "ABC"}, {true, "D"}, {false, ""}}},
      {"ABCD\r\nE\r\n", 4, R{{true, "ABCD"}, {true, ""}, {true, "E"}, {false, ""}}},
      // A lone LF is text.
      {"A\nB\r\n", 10, R{{true, "A\nB"}, {false, ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes, c.max), c.expected) << "input " << c.bytes << " max " << c.max;
}

TEST(Fwriteln, WritesTextAndLineEnd) {
  TempDir dir;
  console::FileHandle h;
  ASSERT_TRUE(h.create(dir.file("o.txt")));
  // The result counts bytes written, line end included: "AB" plus CR LF is 4.
  EXPECT_EQ(console::FWRITELN(h, "AB"), 4);
  EXPECT_EQ(console::FWRITELN(h, "CD", std::nullopt, ""), 2);
  // The length caps all bytes written, line end included: 3 keeps "EFG" and drops the H and the CR
  // LF, while 100 leaves "IJ" plus CR LF, 4 bytes.
  EXPECT_EQ(console::FWRITELN(h, "EFGH", 3), 3);
  EXPECT_EQ(console::FWRITELN(h, "IJ", 100), 4);  // no bytes beyond the text
  EXPECT_EQ(console::FWRITELN(h, "KL", 0), 0);
  EXPECT_EQ(console::FWRITELN(h, "", std::nullopt, "\n"), 1);
  // Everything above in order: CD and EFG were written with no line end.
  EXPECT_EQ(readFile(dir.file("o.txt")), "AB\r\nCDEFGIJ\r\n\n");
  // What FWRITELN writes, FREADLN reads back.
  console::FileHandle r;
  ASSERT_TRUE(r.open(dir.file("o.txt")));
  std::string line;
  ASSERT_TRUE(console::FREADLN(r, line, 20));
  EXPECT_EQ(line, "AB");
}

TEST(Liczba, NumberTextWithoutLeadingBlanks) {
  struct Case {
    storage::Value v;
    std::string expected;
  } cases[] = {
      {storage::Value::number(12), "12"},
      {storage::Value::number(-3.5, 0, 2), "-3.50"},
      {storage::Value::number(1234.567, 10, 2), "1234.57"},
      {storage::Value::number(123456789012.0, 5, 0), "123456789012"},  // widened, not asterisks
      {storage::Value::number(0), "0"},
  };
  // The number keeps the decimals of its value, -3.5 showing two, and 1234.567 is rounded to two.
  for (const auto& c : cases) EXPECT_EQ(console::LICZBA(c.v), c.expected) << c.v.debugString();
}

TEST(ZeroFill, CodesGetLeadingZerosInTheirOwnLength) {
  // A value of digits, with an optional sign or point, is right-aligned and zero-padded in its own
  // length: "   12" becomes "00012". A minus goes before the zeros, a plus is dropped (" +5 "
  // gives "0005"), and blanks alone or anything with letters stay as they are.
  struct Case {
    std::string in, expected;
  } cases[] = {
      {"12   ", "00012"}, {"   12", "00012"}, {"     ", "     "}, {"", ""},   {"12345", "12345"}, {"-3   ", "-0003"},
      {"1.5  ", "001.5"}, {"AB   ", "AB   "}, {"12A  ", "12A  "}, {"7", "7"}, {" +5 ", "0005"},
  };
  for (const auto& c : cases) EXPECT_EQ(console::zeroFilled(c.in), c.expected) << "'" << c.in << "'";
}

TEST(ZeroFill, SzAndSpReplaceTheFieldBeingRead) {
  std::string variable = "12   ";
  // The getter and setter stand for whatever is being read; SZ writes the zero-filled value back
  // through the setter.
  console::TextAccess access{[&] { return variable; }, [&](const std::string& v) { variable = v; }};
  EXPECT_TRUE(console::SZ(access));
  EXPECT_EQ(variable, "00012");
  std::string field = "     ";
  int writes = 0;
  console::TextAccess fieldAccess{[&] { return field; },
                                  [&](const std::string& v) {
                                    field = v;
                                    ++writes;
                                  }};
  EXPECT_TRUE(console::SP(fieldAccess));
  EXPECT_EQ(writes, 0);                             // an empty field is left alone
  EXPECT_TRUE(console::SZ(console::TextAccess{}));  // nothing being read
}

TEST(Key, PushesOrClearsTheKeyboardBuffer) {
  testing_support::HeadlessConsole h("");
  EXPECT_TRUE(console::KEY(h.console, "ab"));
  EXPECT_TRUE(console::KEY(h.console, "\r"));
  // "ab" and "\r" add up to three keys, which come out in the order they were pushed.
  EXPECT_EQ(h.console.typeAheadSize(), 3u);
  EXPECT_EQ(h.console.waitKey(), 'a');
  // Without text KEY empties the buffer.
  EXPECT_TRUE(console::KEY(h.console));
  EXPECT_EQ(h.console.typeAheadSize(), 0u);
}
