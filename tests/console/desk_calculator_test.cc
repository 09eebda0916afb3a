/*
 * Runs the desk calculator FT_ADDER on key scripts in a headless console and reads back the frames
 * it drew: the display, its caption, the tape lines, the message boxes, the tape scrolling and the
 * move to the other screen half. The last tests open it from its bound key during a READMODAL
 * field read, where F10 carries the total into the field and the program's own F10 binding comes
 * back afterwards.
 */
#include "console/desk_calculator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/read_modal.h"
#include "headless_console.h"
#include "storage/codepage.h"

using testing_support::HeadlessConsole;

namespace {

// Runs the calculator on a key script; the frame shown for the last key
// read (usually the closing Esc) is returned.
std::string lastFrame(const std::string& keys) {
  HeadlessConsole h(keys);
  console::FT_ADDER(h.console);
  return h.frames().back();
}

// An empty or all-space string gives "".
std::string trimmed(std::string s) {
  const std::size_t a = s.find_first_not_of(' ');
  const std::size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The separator's full length is skipped, so multi-byte separators such as "║" split correctly; n
// separators give n + 1 pieces, empty ones included.
std::vector<std::string> pieces(const std::string& row, const std::string& separator) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = row.find(separator, from)) != std::string::npos; from = at + separator.size())
    out.push_back(row.substr(from, at - from));
  out.push_back(row.substr(from));
  return out;
}

// The calculator's display (row 4) and its caption (row 6), the tape lines
// (rows 3.. of the tape window in the left half) as "value mark".
struct Shown {
  std::string display, caption;
  std::vector<std::string> tape;
};

Shown read(const std::string& frame) {
  Shown s;
  // The display is the third piece, between the second and third "║" on row 4; at() throws if the
  // row has fewer bars.
  s.display = trimmed(pieces(HeadlessConsole::row(frame, 4), "║").at(2));
  s.caption = trimmed(pieces(HeadlessConsole::row(frame, 6), "║").at(1));
  for (int r = 3; r < 19; ++r) {
    const std::string row = HeadlessConsole::row(frame, r);
    // A tape line has a "│" within its first 11 bytes, and its text starts 3 bytes later because
    // "│" takes three bytes in UTF-8. Reading stops at the first row without one, or with an empty
    // line, and goes no further than row 18.
    const std::size_t at = row.find("│");
    if (at == std::string::npos || at > 10) break;
    std::string line = trimmed(row.substr(at + 3, row.find("│", at + 3) - at - 3));
    if (line.empty()) break;
    s.tape.push_back(line);
  }
  return s;
}

}  // namespace

TEST(FT_ADDER, AddingMachineSequences) {
  struct Case {
    const char* keys;
    const char* display;
    const char* caption;
    std::vector<std::string> tape;
  };
  // Tape marks as the cases show: C clear, + and - entries, X factors, S subtotal, * total, =
  // product. One Enter gives SUBTOTAL, a second gives TOTAL, and "5++" enters 5 twice. Tapes are
  // compared only where one is expected; the other cases leave them unchecked.
  const Case cases[] = {
      {"5+3{Enter}{Enter}T{Esc}", "8.00", "<TOTAL>", {"0.00 C", "5.00 +", "3.00 +", "8.00 S", "8.00 *"}},
      {"5+3{Enter}T{Esc}", "8.00", "<SUBTOTAL>", {"0.00 C", "5.00 +", "3.00 +", "8.00 S"}},
      {"6*7{Enter}T{Esc}", "42.00", "<TOTAL>", {"0.00 C", "6.00 X", "7.00 X", "42.00 ="}},
      {"5++{Enter}{Enter}T{Esc}", "10.00", "<TOTAL>", {"0.00 C", "5.00 +", "5.00 +", "10.00 S", "10.00 *"}},
      {"10+2.5-{Enter}{Enter}T{Esc}", "7.50", "<TOTAL>", {"0.00 C", "10.00 +", "2.50 -", "7.50 S", "7.50 *"}},
      {"6*7+1{Enter}{Enter}T{Esc}", "43.00", "<TOTAL>", {"0.00 C", "6.00 X", "7.00 X", "1.00 +", "43.00 S", "43.00 *"}},
      // After a TOTAL the next operation starts from it.
      {"6*7{Enter}*2{Enter}T{Esc}",
       "84.00",
       "<TOTAL>",
       {"0.00 C", "6.00 X", "7.00 X", "42.00 =", "42.00 X", "2.00 X", "84.00 ="}},
      {"1234567+{Enter}T{Esc}", "1,234,567.00", "<SUBTOTAL>", {"0.00 C", "1,234,567.00 +", "1,234,567.00 S"}},
      // Decimals beyond the chosen two are ignored; a second point beeps.
      {"1.239..5+{Esc}", "1.23", "", {}},
      {"D3"
       "1.2345+{Esc}",
       "1.234",
       "",
       {}},
      {"7{Del}{Esc}", "0.00", "", {}},
      {"7+{Del}{Del}T{Esc}", "0.00", "", {"0.00 C", "7.00 +", "0.00 C"}},
  };
  // The tape is compared only when the case lists one.
  for (const Case& k : cases) {
    const Shown s = read(lastFrame(k.keys));
    EXPECT_EQ(s.display, k.display) << k.keys;
    EXPECT_EQ(s.caption, k.caption) << k.keys;
    if (!k.tape.empty()) {
      EXPECT_EQ(s.tape, k.tape) << k.keys;
    }
  }
}

TEST(FT_ADDER, MessagesInTheirBox) {
  struct Case {
    const char* keys;  // the message is up when the last key is read
    const char* text;
  };
  const Case cases[] = {
      {"1/0{Enter}x", "Uwaga : nie można dzielić przez ZERO!"},
      {"5{F10}x", "Uwaga : Obliczenia nie są skończone ! Należy uzyskać  TOTAL przed ║"},
      {"5+{Enter}{Enter}{F10}x", "Uwaga : Nie można podstawić wyliczonej wartości do zmiennej."},
      {"D9x", "Uwaga : nie więcej niż 8 miejsc dziesiętnych!"},
      {"T5{Enter}Sx", "Uwaga : liczba zapamiętanych działań: 3. Nie trzeba włączać"},
      {"999999999999*1000{Enter}x", "Uwaga : zbyt duża liczba dla wyświetlacza ! ║"},
  };
  for (const Case& k : cases) {
    // Esc is appended, so the frame before the last one is the frame shown while the case's last
    // key is read, with the message up.
    HeadlessConsole h(std::string(k.keys) + "{Esc}");
    console::FT_ADDER(h.console);
    const std::vector<std::string> frames = h.frames();
    const std::string& up = frames[frames.size() - 2];
    EXPECT_NE(up.find(k.text), std::string::npos) << k.keys << "\n" << up;
    EXPECT_NE(up.find("Naciśnij klawisz..."), std::string::npos) << k.keys;
    EXPECT_NE(up.find(" BŁĄD "), std::string::npos) << k.keys;
  }
}

TEST(FT_ADDER, OverflowShowsTheErrorAndClears) {
  // x dismisses the overflow message; the display shows the error and the tape's last line carries
  // "=ER" after the product.
  const std::string frame = lastFrame("999999999999*1000{Enter}xT{Esc}");
  EXPECT_NE(HeadlessConsole::row(frame, 4).find("****  BŁĆD  ****"), std::string::npos);
  const Shown s = read(frame);
  EXPECT_EQ(s.tape.back(), "999,999,999,999,000.00 =ER");
}

TEST(FT_ADDER, TapeScrollsWhenLongerThanItsWindow) {
  // Twenty additions plus the opening clear overflow the 16-line tape window. {Home} jumps to the
  // top and {Down} moves one line, so row 3 starts at "1.00 +"; the first Esc leaves scrolling and
  // the second closes.
  std::string keys = "T";
  for (int i = 1; i <= 20; ++i) keys += std::to_string(i) + "+";
  const std::string frame = lastFrame(keys + "S{Home}{Down}{Esc}{Esc}");
  // The same script runs again in its own console, because the frame while scrolling is needed and
  // lastFrame keeps only the last.
  HeadlessConsole h(keys + "S{Home}{Down}{Esc}{Esc}");
  console::FT_ADDER(h.console);
  const std::vector<std::string> frames = h.frames();
  // While scrolling, one line down from the top: the tape from "1.00 +".
  const std::string& scrolling = frames[frames.size() - 2];
  EXPECT_NE(HeadlessConsole::row(scrolling, 3).find("1.00 +"), std::string::npos) << scrolling;
  EXPECT_NE(HeadlessConsole::row(scrolling, 19).find("↑↓-SCROLL  <ESC>-QUIT"), std::string::npos) << scrolling;
  // Back out of scrolling: the last 16 lines again, up to "20.00 +".
  EXPECT_NE(HeadlessConsole::row(frame, 18).find("20.00 +"), std::string::npos) << frame;
}

TEST(FT_ADDER, MovesToTheOtherHalfAndBack) {
  // Without M the calculator stands right of the tape, and M puts it on the left.
  const std::string right = lastFrame("T{Esc}");
  const std::string left = lastFrame("TM{Esc}");
  EXPECT_NE(HeadlessConsole::row(right, 2).find("Kalkulator"), std::string::npos);
  EXPECT_GT(HeadlessConsole::row(right, 2).find("Kalkulator"), HeadlessConsole::row(right, 2).find("Taśma"));
  EXPECT_LT(HeadlessConsole::row(left, 2).find("Kalkulator"), HeadlessConsole::row(left, 2).find("Taśma"));
  EXPECT_NE(lastFrame("{F1}x{Esc}").find("Kalkulator"), std::string::npos);
  HeadlessConsole h("{F1}x{Esc}");
  console::FT_ADDER(h.console);
  // The second frame is the help box F1 opens.
  EXPECT_NE(h.frames()[1].find(" POMOC "), std::string::npos);
  EXPECT_NE(h.frames()[1].find("naciśnij klawisz..."), std::string::npos);
}

// The calculator opens from its key while a numeric field is read, and F10
// carries the TOTAL into the field; everything it covered comes back.
TEST(FT_ADDER, F10CarriesTheTotalIntoTheFieldBeingRead) {
  // Alt-K opens the calculator inside the field read, 12*3.5 with Enter gives 42, F10 puts it in
  // the field, and the final Enter ends READMODAL.
  HeadlessConsole h("{Alt-K}12*3.5{Enter}{F10}{Enter}");
  console::bindCalculatorKey(h.console);
  bool f10Ran = false;
  // This program F10 must not run while the calculator has F10, and must still be bound once it
  // closes.
  h.console.bindKey(console::key::F(10), [&](console::Console&) { f10Ran = true; });
  h.console.screen().write(10, 0, std::string(80, '.'), console::makeAttr(7, 0));
  const std::string before = console::frameText(h.console.screen());
  double amount = 0;
  std::vector<console::Field> fields;
  // Width 10 with 2 decimals, which holds 42.
  fields.emplace_back("KWOTA", 0, 0, console::valueAccess(amount, 10, 2));
  console::READMODAL(h.console, fields);
  EXPECT_DOUBLE_EQ(amount, 42);
  EXPECT_FALSE(f10Ran);  // the program's own F10 was set aside meanwhile
  EXPECT_TRUE(h.console.isBound(console::key::F(10)));
  EXPECT_FALSE(h.console.calculatorOpen);
  // Below the field's row the screen is as it was before.
  for (int r = 1; r < console::Screen::kRows; ++r)
    EXPECT_EQ(HeadlessConsole::row(console::frameText(h.console.screen()), r), HeadlessConsole::row(before, r)) << r;
}

TEST(FT_ADDER, TheKeyOutsideAFieldReadAndASecondOpenDoNothing) {
  HeadlessConsole h("{Alt-K}x");
  console::bindCalculatorKey(h.console);
  // Outside a field read Alt-K opens nothing, so waitKey passes straight on to the next key, 'x'.
  EXPECT_EQ(h.console.waitKey(), 'x');
  EXPECT_FALSE(h.console.calculatorOpen);
  HeadlessConsole h2("{Alt-K}{Esc}");
  console::bindCalculatorKey(h2.console);
  // With the flag already set FT_ADDER returns at once; the flag stays set and nothing is left in
  // the type-ahead.
  h2.console.calculatorOpen = true;
  console::FT_ADDER(h2.console);  // returns at once, keys untouched
  EXPECT_EQ(h2.console.typeAheadSize(), 0u);
  EXPECT_TRUE(h2.console.calculatorOpen);
}
