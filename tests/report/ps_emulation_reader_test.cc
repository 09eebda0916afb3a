/*
 * Checks the emulation reader by comparing the calls a recording target collects with expected
 * transcripts. Each table case feeds one whole input through readAll. The named tests cover a
 * 1500-byte line and input fed one byte at a time followed by finish. A text entry reads as
 * row,column, then the style mask, the pitch and the bracketed text; cpi and lpi entries record
 * pitch and line-spacing changes.
 */
#include "report/ps_emulation_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulation_recorder.h"

using report_test::readAll;

namespace {

const std::string ESC = "\x1b";

// One table row: a name that becomes the test's suffix, the raw input bytes, and the expected
// calls in order.
struct ReaderCase {
  const char* name;
  std::string input;
  std::vector<std::string> calls;
};

// Bytes outside 32..126 are written as <n> in decimal, so an ESC in a failing input shows as <27>
// in the message.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%d>", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

class ReaderCases : public testing::TestWithParam<ReaderCase> {};

// readAll runs the whole input through the reader; its calls must match the table in order.
TEST_P(ReaderCases, Transcript) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(readAll(c.input).calls, c.calls) << "input: " << printable(c.input);
}

// In the first case the mask goes 0, 1, 3, 7, 15 as ESC B, I, U and S each add a bit. ESC b takes
// the 1 away, leaving 14, and ESC i, u and s clear the rest back to 0. Each style change starts a
// new text run one column on. A lone CR goes back to column 0 on the same row. Unknown codes and
// an ESC with nothing after it are dropped. NUL and other control bytes each take one blank cell,
// and a last line without CR LF is still printed.
INSTANTIATE_TEST_SUITE_P(
    Codes, ReaderCases,
    testing::Values(
        ReaderCase{"StylesAddUpAndComeOff",
                   "a" + ESC + "Bb" + ESC + "Ic" + ESC + "Ud" + ESC + "Se" + ESC + "bf" + ESC + "i" + ESC + "u" + ESC +
                       "sg\r\n",
                   {"text 0,0 s0 cpi10 [a]", "text 0,1 s1 cpi10 [b]", "text 0,2 s3 cpi10 [c]", "text 0,3 s7 cpi10 [d]",
                    "text 0,4 s15 cpi10 [e]", "text 0,5 s14 cpi10 [f]", "text 0,6 s0 cpi10 [g]"}},
        ReaderCase{"AStyleInForceIsNotAppliedTwice",
                   ESC + "B" + ESC + "Bx" + ESC + "by" + ESC + "bz\r\n",
                   {"text 0,0 s1 cpi10 [x]", "text 0,1 s0 cpi10 [y]", "text 0,2 s0 cpi10 [z]"}},
        ReaderCase{"PitchAndLineCodes",
                   ESC + "\x07" + ESC + "\x0a" + ESC + "\x0c" + ESC + "\x0f" + ESC + "\x11" + ESC + "\x12" + ESC +
                       "\x14" + ESC + "\x06" + ESC + "\x08",
                   {"cpi 8", "cpi 10", "cpi 12", "cpi 15", "cpi 17", "cpi 18", "cpi 20", "lpi 6", "lpi 8"}},
        ReaderCase{"RowsColumnsAndPages",
                   "ab\r\ncd\r\n\x0c\rxy\r\nz",
                   {"text 0,0 s0 cpi10 [ab]", "text 1,0 s0 cpi10 [cd]", "page", "text 0,0 s0 cpi10 [xy]",
                    "text 1,0 s0 cpi10 [z]"}},
        ReaderCase{
            "LoneCrOverprintsFromColumnZero", "abcd\rXY\r\n", {"text 0,0 s0 cpi10 [abcd]", "text 0,0 s0 cpi10 [XY]"}},
        ReaderCase{
            "UnknownEscCodesAreDropped",
            "a" + ESC + "Zb" + ESC + "\x01" + "c" + ESC + ESC + "d\r\n",
            {"text 0,0 s0 cpi10 [a]", "text 0,1 s0 cpi10 [b]", "text 0,2 s0 cpi10 [c]", "text 0,3 s0 cpi10 [d]"}},
        ReaderCase{"NulAndControlBytesAreBlankCells",
                   std::string("a\0b\x01\x7f"
                               "c\nd\r\n",
                               9),
                   {"text 0,0 s0 cpi10 [a b  c d]"}},
        ReaderCase{"LoneEscAtTheEnd", "ab" + ESC, {"text 0,0 s0 cpi10 [ab]"}},
        ReaderCase{"EscBeforeTheLineEndHasNoCode",
                   "ab" + ESC + "\r\ncd\r\n",
                   {"text 0,0 s0 cpi10 [ab]", "text 1,0 s0 cpi10 [cd]"}},
        ReaderCase{
            "LastLineWithoutCrLfIsPrinted", "one\r\ntwo", {"text 0,0 s0 cpi10 [one]", "text 1,0 s0 cpi10 [two]"}},
        ReaderCase{"NothingAtAll", "", {}}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// 1500 bytes is longer than 1024, and the whole line must still come out as one text run on row 0,
// with the next line on row 1.
TEST(EmulationReader, ALineLongerThan1024BytesGoesOnInTheSameRow) {
  const std::string longLine(1500, 'x');
  const auto r = readAll(longLine + "\r\nnext\r\n");
  ASSERT_EQ(r.texts().size(), 2u);
  EXPECT_EQ(r.texts()[0], "text 0,0 s0 cpi10 [" + longLine + "]");
  EXPECT_EQ(r.texts()[1], "text 1,0 s0 cpi10 [next]");
}

// Feeding one byte at a time splits ESC from B, yet b is still bold. The style also outlives the
// line end, so c on row 1 keeps s1.
TEST(EmulationReader, CodesSplitAcrossFeedsReadAsWhole) {
  report_test::Recorder r;
  report::EmulationReader reader(r);
  const std::string input = "a" + ESC + "Bb\r\nc";
  for (char ch : input) reader.feed(std::string_view(&ch, 1));
  reader.finish();
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"text 0,0 s0 cpi10 [a]", "text 0,1 s1 cpi10 [b]", "text 1,0 s1 cpi10 [c]"}));
}

}  // namespace
