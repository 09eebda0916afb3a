/*
 * Tests the report rewriter. It covers the pitch strings PS8 and PS9 for each density,
 * byte-for-byte rewrites of small raw reports, and rewritten reports read back through the
 * emulation reader. It also covers PS_OBROBKA, which turns PFILE into PFILE_X in a headless
 * console's directory. setup builds a raw report's page setup from a density and a left margin;
 * the rewriter replaces it with its own codes.
 */
#include "report/ps_obrobka.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless_console.h"
#include "emulation_recorder.h"
#include "support/temp_dir.h"

using report::PS8;
using report::PS9;
using report::rewriteReport;
using report_test::readAll;
using testing_support::HeadlessConsole;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const std::string ESC = "\x1b";
// ESC followed by one byte; also called with numeric codes such as 10 and 12.
std::string esc(char c) { return ESC + std::string(1, c); }
// Page setup of the report generator (reset, margin n, density).
std::string setup(int density, char margin) {
  // density must be 0 to 4 because it indexes this five-entry table; 0 adds no density codes.
  static const char* codes[] = {"", "\x12\x1bP", "\x12\x1bM", "\x0f\x1bP", "\x0f\x1bM"};
  // The margin goes in as a raw byte right after ESC l, so setup(4, 2) carries byte value 2, not
  // the digit.
  return esc('@') + esc('l') + std::string(1, margin) + codes[density];
}

// Density 1 is the same for both strings. From density 2 on, PS8 and PS9 differ, and densities 3
// and 4 share one PS8 string.
TEST(PS8PS9, PitchCodesByDensity) {
  EXPECT_EQ(PS8(1), esc('B'));
  EXPECT_EQ(PS9(1), esc('B'));
  EXPECT_EQ(PS8(2), esc(10) + esc('B'));
  EXPECT_EQ(PS9(2), esc('B') + esc(12) + esc('B'));
  EXPECT_EQ(PS8(3), esc(12) + esc('B') + esc('B'));
  EXPECT_EQ(PS9(3), esc('B') + esc(17));
  EXPECT_EQ(PS8(4), esc(12) + esc('B') + esc('B'));
  EXPECT_EQ(PS9(4), esc('B') + esc(20));
}

struct RewriteCase {
  const char* name;
  std::string raw;
  std::string rewritten;
};

class Rewrites : public testing::TestWithParam<RewriteCase> {};

// The whole rewritten output must equal the expected bytes exactly.
TEST_P(Rewrites, ByteForByte) { EXPECT_EQ(rewriteReport(GetParam().raw), GetParam().rewritten); }

// A margin of 2 becomes two blanks at the start of every line, and a repeated setup emits only the
// pitch code again, not ESC B. Double strike and underline both turn into ESC U and ESC u. At
// density 3 the double-width on and off codes become PS8(3) and PS9(3). A lone CR between a and b
// is dropped, but a CR after a form feed stays. The 13-character lead-in before FAKTURA VAT or
// DUPLIKAT is cut, while continuation (cd.) and KOREKTA lines keep it. A last line without CR LF
// gets one.
INSTANTIATE_TEST_SUITE_P(
    Lines, Rewrites,
    testing::Values(
        RewriteCase{"Density1", setup(1, 0) + "x\r\n", esc('B') + esc(10) + "x\r\n"},
        RewriteCase{"Density2IsBold", setup(2, 0) + "x\r\n", esc('B') + esc(12) + esc('B') + "x\r\n"},
        RewriteCase{"Density3", setup(3, 0) + "x\r\n", esc('B') + esc(17) + "x\r\n"},
        RewriteCase{"Density4", setup(4, 0) + "x\r\n", esc('B') + esc(20) + "x\r\n"},
        RewriteCase{"MarginBecomesBlanksOnEveryLine", setup(4, 2) + "a\r\nb\r\n" + setup(4, 2) + "c\r\n",
                    "  " + esc('B') + esc(20) + "a\r\n  b\r\n  " + esc(20) + "c\r\n"},
        RewriteCase{
            "DoubleStrikeAndUnderlineBecomeUnderline",
            "a" + esc('G') + "b" + esc('H') + std::string("\x1b-\x01") + "c" + std::string("\x1b-\x00", 3) + "\r\n",
            esc('B') + "a" + esc('U') + "b" + esc('u') + esc('U') + "c" + esc('u') + "\r\n"},
        RewriteCase{"DoubleWidthAtDensity3", setup(3, 0) + "\r\n" + std::string("\x1bW\x01T\x1bW\x00", 7) + "\r\n",
                    esc('B') + esc(17) + "\r\n" + PS8(3) + "T" + PS9(3) + "\r\n"},
        RewriteCase{"LoneCrsGoFormFeedCrStays", "a\rb\r\n\x0c\rc\r\n", esc('B') + "ab\r\n\x0c\rc\r\n"},
        RewriteCase{"InvoiceTitleLosesItsLeadIn", "x\r\n1234567890123FAKTURA VAT Nr 5\r\n",
                    esc('B') + "x\r\nFAKTURA VAT Nr 5\r\n"},
        RewriteCase{"InvoiceContinuationAndCorrectionKeepIt",
                    "x\r\n1234567890123FAKTURA VAT Nr 5 cd.\r\n1234567890123FAKTURA KOREKTA VAT Nr 5\r\n",
                    esc('B') + "x\r\n1234567890123FAKTURA VAT Nr 5 cd.\r\n1234567890123FAKTURA KOREKTA VAT Nr 5\r\n"},
        RewriteCase{"DuplicateLineLosesItsLeadIn", "x\r\n1234567890123DUPLIKAT Data wyst. 01.02\r\n",
                    esc('B') + "x\r\nDUPLIKAT Data wyst. 01.02\r\n"},
        RewriteCase{"LastLineWithoutCrLfIsKept", "a\r\nlast", esc('B') + "a\r\nlast\r\n"},
        RewriteCase{"EmptyReport", "", ""}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

// Density 2 makes the page bold at 12 cpi; the double-width span is read at 10 cpi, and the text
// after it goes back to 12. Row 0 holds only the setup, so text starts on row 1. TYTUL starts at
// column 8 because Firma and three blanks take eight cells.
TEST(PsObrobka, Density2DoubleWidthTitleAt10CpiRestAt12AllBold) {
  const std::string raw = setup(2, 0) + "\r\n" + "Firma   " + std::string("\x1bW\x01") + "TYTUL" +
                          std::string("\x1bW\x00", 3) + " dalej\r\n" + "wiersz\r\n";
  const auto r = readAll(rewriteReport(raw));
  const std::vector<std::string> texts = r.texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "text 1,0 s1 cpi12 [Firma   ]");
  EXPECT_EQ(texts[1], "text 1,8 s1 cpi10 [TYTUL]");
  EXPECT_EQ(texts[2], "text 1,13 s1 cpi12 [ dalej]");
  EXPECT_EQ(texts[3], "text 2,0 s1 cpi12 [wiersz]");
}

// With margin 3, the underlined row starts with a dot, two blanks and then ESC U. The underline
// therefore begins at column 3 and the margin cells are not underlined. s5 is bold 1 plus
// underline 4, and the plain line gets three blanks instead.
TEST(PsObrobka, UnderlinedRowWithMargin3StartsWithADotAndTwoBlanks) {
  const std::string raw =
      setup(4, 3) + "\r\n" + std::string("\x1b-\x01") + "| 12 | abc |" + std::string("\x1b-\x00", 3) + "\r\nplain\r\n";
  const std::string out = rewriteReport(raw);
  // second is the offset just past the first CR LF, where the underlined row starts.
  const std::size_t second = out.find("\r\n") + 2;
  EXPECT_EQ(out.substr(second, 3 + 2), ".  " + esc('U'));
  const auto texts = readAll(out).texts();
  ASSERT_EQ(texts.size(), 4u);  // the first line's margin, then the rows
  EXPECT_EQ(texts[1], "text 1,0 s1 cpi20 [.  ]");
  EXPECT_EQ(texts[2], "text 1,3 s5 cpi20 [| 12 | abc |]");
  EXPECT_EQ(texts[3], "text 2,0 s1 cpi20 [   plain]");
}

TEST(PsObrobka, LastLineWithoutCrLfIsPrinted) {
  const auto texts = readAll(rewriteReport(setup(1, 0) + "one\r\n- koniec -")).texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "text 1,0 s1 cpi10 [- koniec -]");
}

// PS_OBROBKA reads PFILE from the given directory and writes the rewrite to PFILE_X. The tone it
// sounds shows up in the headless console's frames file.
TEST(PsObrobka, RewritesPfileIntoPfileXAndSounds) {
  HeadlessConsole h("");
  const std::string raw = setup(2, 1) + "a\r\nb";
  writeFile(h.dir.file("PFILE"), raw);
  ASSERT_TRUE(report::PS_OBROBKA(h.console, h.dir.path()));
  EXPECT_EQ(readFile(h.dir.file("PFILE_X")), rewriteReport(raw));
  EXPECT_NE(h.framesFile().find("--- tone 880 Hz, 1 ticks ---"), std::string::npos);
}

// Without PFILE it returns false. PFILE_X must not exist, and test -e exits non-zero for a missing
// path.
TEST(PsObrobka, MissingPfileWritesNothing) {
  HeadlessConsole h("");
  EXPECT_FALSE(report::PS_OBROBKA(h.console, h.dir.path()));
  EXPECT_NE(testing_support::runCommand("test -e " + h.dir.file("PFILE_X")), 0);
}

}  // namespace
