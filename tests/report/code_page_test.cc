// Re-coding of report output and stripping of printer codes.
#include "report/code_page.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// This turns a list of ints from 0 to 255 into a byte string, so test data can be written as
// numbers.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Each case names the source and target code pages passed to convertFile, the input bytes, and the
// bytes expected in the output file.
struct RecodeCase {
  const char* name;
  const char* source;
  const char* target;
  std::string in, out;
};

class Recode : public ::testing::TestWithParam<RecodeCase> {};

TEST_P(Recode, GivesTheTargetLetters) {
  const RecodeCase& k = GetParam();
  TempDir dir;
  writeFile(dir.file("in"), k.in);
  // convertFile writes the converted bytes to a separate output file and returns false when the
  // input cannot be read.
  ASSERT_TRUE(report::convertFile(dir.file("in"), dir.file("out"), k.source, k.target));
  EXPECT_EQ(readFile(dir.file("out")), k.out) << k.source << "->" << k.target;
}

// In MazToWinOnce, 158 becomes 156, and 156 itself becomes 163, so converting the result again
// would end with 163. Equal names, an empty source and STD as the source leave the bytes
// unchanged, and longer names are expected to act like their first letter.
INSTANTIATE_TEST_SUITE_P(Pairs, Recode,
                         ::testing::Values(
                             // A byte produced by the conversion is never converted again.
                             RecodeCase{"MazToWinOnce", "MAZ", "WIN", bytes({158, 156, 65}), bytes({156, 163, 65})},
                             RecodeCase{"LatToStd", "LAT", "STD", bytes({157, 224, 100, 171, 162}),
                                        bytes({76, 79, 100, 122, 111})},
                             RecodeCase{"LatToIso", "LAT", "ISO", bytes({165, 189, 32}), bytes({177, 175, 32})},
                             RecodeCase{"MazToLat", "MAZ", "LAT", bytes({134, 141, 162}), bytes({165, 134, 162})},
                             RecodeCase{"LatToMaz", "LAT", "MAZ", bytes({165, 134, 162}), bytes({134, 141, 162})},
                             RecodeCase{"LatToLatUnchanged", "LAT", "LAT", bytes({165, 134}), bytes({165, 134})},
                             RecodeCase{"EmptyNameUnchanged", "", "WIN", bytes({165, 134}), bytes({165, 134})},
                             RecodeCase{"StdIsNoSource", "STD", "WIN", bytes({97, 165}), bytes({97, 165})},
                             RecodeCase{"OnlyFirstLetterCounts", "Latin", "Windows", bytes({152}), bytes({156})},
                             RecodeCase{"EmptyFile", "LAT", "WIN", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Recode, ALargeFileIsConvertedWhole) {
  TempDir dir;
  std::string in;
  // Every byte value from 0 to 255 appears, each about 1172 times, across 300000 bytes.
  for (int i = 0; i < 300000; ++i) in += static_cast<char>(i % 256);
  writeFile(dir.file("in"), in);
  ASSERT_TRUE(report::convertFile(dir.file("in"), dir.file("out"), "LAT", "WIN"));
  const std::string out = readFile(dir.file("out"));
  ASSERT_EQ(out.size(), in.size());
  const report::LetterRecoder r("LAT", "WIN");
  // The file result must equal LetterRecoder::apply on the whole string, byte for byte.
  EXPECT_EQ(out, r.apply(in));
}

TEST(Recode, AMissingInputWritesNothing) {
  TempDir dir;
  EXPECT_FALSE(report::convertFile(dir.file("none"), dir.file("out"), "LAT", "WIN"));
}

TEST(StripCodes, MarginOfTheFirstLineShiftsEveryLineAndCodesGo) {
  TempDir dir;
  const std::string esc = "\x1b";
  // The first line mixes printer codes with text. The 5 after ESC l is the margin, which accounts
  // for the five blanks in front of every expected output line, and the text bytes between the
  // codes pass through unchanged.
  const std::string first = esc + "@" + esc + "l" + std::string(1, 5) + "\x0f" + esc + "M" + "Tytu\x88 " + esc + "W" +
                            std::string(1, 1) + "DU\xa5Y" + esc + "W" + std::string(1, 0) + "\r\n";
  const std::string second =
      esc + "-" + std::string(1, 1) + "wiersz" + esc + "-" + std::string(1, 0) + esc + "G" + "b" + esc + "H\r\n";
  const std::string third = "a\rb\f\r\n";  // its CR LF ends the line after the FF
  writeFile(dir.file("in"), first + second + third);
  ASSERT_TRUE(report::stripPrinterCodes(dir.file("in"), dir.file("out")));
  // The lone CR inside a\rb is dropped, while the form feed stays in place.
  EXPECT_EQ(readFile(dir.file("out")),
            "     Tytu\x88 DU\xa5Y\r\n"
            "     wierszb\r\n"
            "     ab\f\r\n");
}

TEST(StripCodes, WithoutMarginCodeNothingIsShifted) {
  TempDir dir;
  writeFile(dir.file("in"), "abc\r\ndef");
  ASSERT_TRUE(report::stripPrinterCodes(dir.file("in"), dir.file("out")));
  // A last line without CR LF is given one.
  EXPECT_EQ(readFile(dir.file("out")), "abc\r\ndef\r\n");
}

TEST(StripCodes, EmptyInputGivesEmptyOutput) {
  TempDir dir;
  writeFile(dir.file("in"), "");
  ASSERT_TRUE(report::stripPrinterCodes(dir.file("in"), dir.file("out")));
  // An empty input still succeeds and produces an empty file, with no margin and no line ending
  // added.
  EXPECT_EQ(readFile(dir.file("out")), "");
}

}  // namespace
