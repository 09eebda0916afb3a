/*
 * Tests the modal message boxes QKE, QTN, QTN_2W, QK, QESC, QPC and QKE_ARR on a headless console
 * that plays a key script and captures a frame at every key read. The expectations pin down each
 * box's geometry and which keys end it. They also check what reaches ky and that the covered
 * screen, colour, cursor and device come back. The wide-text tests use findBox to check that long
 * messages wrap at blanks and stay on the 80 columns. The last tests cover TRANS0, TAKNIE,
 * CURSORON, INSTOGGLE, CLEARBUFFER and key bindings.
 */
#include "console/boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "headless_console.h"
#include "storage/codepage.h"

using namespace storage::literals;
using testing_support::HeadlessConsole;
namespace key = console::key;

namespace {

// Fills the screen with a pattern so that restoring is visible.
void paint(console::Console& c) {
  // Row r is filled with the letter 'a' + r % 26, so rows 11 to 14 hold l, m, n and o, the letters
  // the geometry tests expect beside and below a box.
  for (int r = 0; r < console::Screen::kRows; ++r)
    c.screen().write(r, 0, std::string(80, static_cast<char>('a' + r % 26)), console::makeAttr(7, 1));
}

// Whole-screen text, compared before and after a box to show that what it covered came back.
std::string screenText(const console::Console& c) { return console::frameText(c.screen()); }

}  // namespace

// The inner width W is the widest of the padded texts and the footer, and the expected columns
// here fit c = (79 - W) / 2 rounded down, with the frame at columns c - 1 and c + W: W = 15 gives
// c = 32 and frame columns 31 to 47.
TEST(QKE, OneLineBoxGeometryAndFooter) {
  HeadlessConsole h("x{Enter}");
  paint(h.console);
  const std::string before = screenText(h.console);
  // With one text and no row given, the box sits on rows 11 to 13 around the middle row 12.
  console::QKE(h.console, "Brak danych !"_cp);
  auto frames = h.frames();
  ASSERT_EQ(frames.size(), 2u);  // 'x' is read and ignored, then Enter
  // W = 15 (" Brak danych ! "), c = 32; frame rows 11..13, columns 31..47.
  EXPECT_EQ(HeadlessConsole::row(frames[0], 11), std::string(31, 'l') + "╔═══════════════╗" + std::string(32, 'l'));
  EXPECT_EQ(HeadlessConsole::row(frames[0], 12), std::string(31, 'm') + "║ Brak danych ! ║" + std::string(32, 'm'));
  EXPECT_EQ(HeadlessConsole::row(frames[0], 13), std::string(31, 'n') + "╚═════ENTER═════╝" + std::string(32, 'n'));
  // Row 14 keeps its paint, so the box covers exactly three rows.
  EXPECT_EQ(HeadlessConsole::row(frames[0], 14), std::string(80, 'o'));
  EXPECT_EQ(screenText(h.console), before);
  EXPECT_EQ(h.console.lastKey(), key::Enter);
}

TEST(QKE, TwoLineBoxPadsBothLinesToTheWidestPart) {
  HeadlessConsole h("{Enter}");
  // The extra arguments are a second text, the colour, the footer, the Esc flag and the row; row 8
  // becomes the first text row, so the frame spans rows 7 to 10.
  console::QKE(h.console, "Plik nie istnieje"_cp, "KONTA"_cp, "N/W", "OK", false, 8);
  auto f = h.frames().at(0);
  // W = 19, c = 30; rows 7..10.
  EXPECT_EQ(HeadlessConsole::row(f, 7), std::string(29, ' ') + "╔═══════════════════╗");
  EXPECT_EQ(HeadlessConsole::row(f, 8), std::string(29, ' ') + "║ Plik nie istnieje ║");
  // The shorter second line is padded with blanks to W = 19.
  EXPECT_EQ(HeadlessConsole::row(f, 9), std::string(29, ' ') + "║ KONTA             ║");
  EXPECT_EQ(HeadlessConsole::row(f, 10), std::string(29, ' ') + "╚════════OK═════════╝");
}

TEST(QKE, PaddingIsInTheBoxColour) {
  HeadlessConsole h("{Enter}");
  console::Attr seen = 0;
  // The handler runs while the box waits. It samples the padding after KONTA on row 9, which must
  // carry GR+/B as makeAttr(14, 1), then unbinds itself and pushes Enter so QKE still gets the key
  // that ends it.
  h.console.bindKey(key::Enter, [&](console::Console& c) {
    seen = c.screen().at(9, 40).attr;
    c.bindKey(key::Enter, nullptr);
    c.pushKey(key::Enter);
  });
  console::QKE(h.console, "Plik nie istnieje"_cp, "KONTA"_cp, "GR+/B", "OK", false, 8);
  EXPECT_EQ(seen, console::makeAttr(14, 1));
}

TEST(QKE, FooterCanSetTheWidth) {
  HeadlessConsole h("{Enter}");
  console::QKE(h.console, "a", {}, "N/W", "ENTER", true);
  auto f = h.frames().at(0);
  // " a " is 3 wide, "ENTER/ESC" 9: W = 9, c = 35.
  EXPECT_EQ(HeadlessConsole::row(f, 12), std::string(34, ' ') + "║ a       ║");
  EXPECT_EQ(HeadlessConsole::row(f, 13), std::string(34, ' ') + "╚ENTER/ESC╝");
}

TEST(QKE, EscEndsOnlyWithTheFlagAndIsKeptInKy) {
  {
    HeadlessConsole h("{Esc}");
    // With the flag set, a single Esc ends the box and is also stored in ky.
    console::QKE(h.console, "Przygotuj drukarkę !"_cp, {}, "N/W", "ENTER", true);
    EXPECT_EQ(h.console.lastKey(), key::Esc);
    EXPECT_EQ(h.console.ky, key::Esc);
  }
  {
    HeadlessConsole h("{Esc}{Esc}{Enter}");
    // Without the flag both Escs are read and ignored, one frame each, before Enter ends the box.
    console::QKE(h.console, "Uwaga"_cp);
    EXPECT_EQ(h.console.lastKey(), key::Enter);
    EXPECT_EQ(h.frames().size(), 3u);
    EXPECT_EQ(h.console.ky, 0) << "_KY only changes with the flag";
  }
}

TEST(QKE, RestoresColourCursorAndDevice) {
  HeadlessConsole h("{Enter}");
  // Colour, cursor shape, position and device are all set away from their defaults so that
  // restoring each one can be seen.
  h.console.setColour("W+/B,GR/N");
  h.console.setCursorShape(console::kCursorInsert);
  h.console.screen().setCursor(3, 9);
  h.console.setDevice(console::Device::Printer);
  console::Device during = console::Device::Printer;
  int shapeDuring = -1;
  // Samples the state while the box waits, then unbinds and pushes Enter so the box can end.
  h.console.bindKey(key::Enter, [&](console::Console& c) {
    during = c.device();
    shapeDuring = c.cursorShape();
    c.bindKey(key::Enter, nullptr);
    c.pushKey(key::Enter);
  });
  console::QKE(h.console, "x");
  // While the box is up, output goes to the screen and the cursor is hidden, though the caller
  // chose the printer and the insert cursor.
  EXPECT_EQ(during, console::Device::Screen);
  EXPECT_EQ(shapeDuring, console::kCursorHidden);
  EXPECT_EQ(h.console.device(), console::Device::Printer);
  EXPECT_EQ(h.console.colourText(), "W+/B,GR/N");
  EXPECT_EQ(h.console.cursorShape(), console::kCursorInsert);
  EXPECT_EQ(h.console.screen().row(), 3);
  EXPECT_EQ(h.console.screen().col(), 9);
}

TEST(QTN, AcceptsOnlyTAndN) {
  struct Case {
    const char* script;
    bool answer;
    std::size_t reads;
  } cases[] = {{"t", true, 1},    {"T", true, 1}, {"n", false, 1}, {"N", false, 1}, {"xy{Enter}{Esc}T", true, 5},
               {"ab n", false, 4}};
  // Only T or N in either case answers; every other key, Enter and Esc included, is read and
  // ignored, so the frame count equals the keys consumed: "xy{Enter}{Esc}T" takes five reads and
  // "ab n" four.
  for (const auto& c : cases) {
    HeadlessConsole h(c.script);
    EXPECT_EQ(console::QTN(h.console, "  Kontynuować ?  "_cp), c.answer) << c.script;
    auto frames = h.frames();
    EXPECT_EQ(frames.size(), c.reads) << c.script;
    // " Kontynuować ? (T/N) " is 21 wide: c = 29.
    EXPECT_EQ(HeadlessConsole::row(frames.at(0), 12), std::string(28, ' ') + "║ Kontynuować ? (T/N) ║") << c.script;
  }
}

TEST(QTN_2W, FixedRowsCentredLinesLowerCaseAccepted) {
  // The 'x' is ignored and a lower-case 'n' answers no.
  HeadlessConsole h("xn");
  h.console.screen().write(10, 0, std::string(80, '#'), 0x07);
  // The two texts go on rows 11 and 12, with the frame on rows 10 to 13 over whatever row 10 held.
  bool answer = console::QTN_2W(h.console, "Plik o takiej nazwie już istnieje !"_cp, "Nadpisać nowe dane ?"_cp);
  EXPECT_FALSE(answer);
  auto f = h.frames().at(0);
  // W = 37, c = 21; frame rows 10..13, columns 20..58.
  EXPECT_EQ(HeadlessConsole::row(f, 10),
            std::string(20, '#') + "╔═════════════════════════════════════╗" + std::string(21, '#'));
  EXPECT_EQ(HeadlessConsole::row(f, 11), std::string(20, ' ') + "║ Plik o takiej nazwie już istnieje ! ║");
  // The shorter line is centred in W = 37: "Nadpisać nowe dane ? (T/N)" is 26 places, leaving 11
  // blanks, 5 before and 6 after.
  EXPECT_EQ(HeadlessConsole::row(f, 12), std::string(20, ' ') + "║     Nadpisać nowe dane ? (T/N)      ║");
  EXPECT_EQ(HeadlessConsole::row(f, 13), std::string(20, ' ') + "╚═════════════════════════════════════╝");
  // Row 10, covered by the frame, is restored afterwards.
  EXPECT_EQ(h.console.screen().rowText(10), std::string(80, '#'));

  HeadlessConsole yes("t");
  EXPECT_TRUE(console::QTN_2W(yes.console, "a", "b"));
}

TEST(QK, GoesAwayAtAKeyWhichIsConsumed) {
  // The box takes only the first key, 'z'; 'q' stays queued, as the last check shows.
  HeadlessConsole h("zq");
  console::QK(h.console, " Złe hasło ! "_cp);
  auto f = h.frames().at(0);
  // "  Złe hasło !  " is 15 wide: c = 32.
  EXPECT_EQ(HeadlessConsole::row(f, 12), std::string(31, ' ') + "║  Złe hasło !  ║");
  EXPECT_EQ(HeadlessConsole::row(f, 13), std::string(31, ' ') + "╚═══════════════╝");
  // The box is gone once QK returns; the unpainted row reads back empty.
  EXPECT_EQ(h.console.screen().rowText(12), "");
  EXPECT_EQ(h.console.waitKey(), 'q');
}

TEST(QK, TimesOutWhenNoKeyComes) {
  HeadlessConsole h("");
  console::QK(h.console, "chwila", "N/W", 0.05);  // the script is empty: a timed wait just elapses
  // One frame is captured for the timed wait even though no key arrives.
  EXPECT_EQ(h.frames().size(), 1u);
  EXPECT_EQ(h.console.screen().rowText(12), "");
}

TEST(QESC, StaysUpUntilTheRemovingCall) {
  HeadlessConsole h("");
  paint(h.console);
  const std::string before = screenText(h.console);
  h.console.setCursorShape(console::kCursorNormal);
  // QESC with a text only draws the box and returns; unlike QKE it leaves the cursor shape as it
  // was.
  console::QESC(h.console, "  Oczekiwanie na dostęp ... "_cp);
  // " " + text + " " is 30 wide, the footer 17: W = 30, c = 24.
  EXPECT_EQ(h.console.screen().rowText(11),
            std::string(23, 'l') + "╔══════════════════════════════╗" + std::string(25, 'l'));
  EXPECT_EQ(h.console.screen().rowText(12),
            std::string(23, 'm') + "║   Oczekiwanie na dostęp ...  ║" + std::string(25, 'm'));
  EXPECT_EQ(h.console.screen().rowText(13),
            std::string(23, 'n') + "╚══════ ESC - Zaniechaj ═══════╝" + std::string(25, 'n'));
  EXPECT_EQ(h.console.cursorShape(), console::kCursorNormal);
  // Called without a text it removes the pending box and restores what it covered.
  console::QESC(h.console);
  EXPECT_EQ(screenText(h.console), before);
  console::QESC(h.console);  // nothing pending: nothing happens
  EXPECT_EQ(screenText(h.console), before);
  EXPECT_TRUE(h.frames().empty()) << "QESC reads no keys";
}

TEST(QPC, ShowsAndRemovesKeepingTheCursorShape) {
  HeadlessConsole h("");
  paint(h.console);
  const std::string before = screenText(h.console);
  h.console.setCursorShape(console::kCursorBlock);
  console::QPC(h.console, 0);  // no pending box: no change
  EXPECT_EQ(screenText(h.console), before);
  EXPECT_EQ(h.console.cursorShape(), console::kCursorBlock);

  // Mode 1 with no text shows the default message, which carries its own blanks, and hides the
  // cursor.
  console::QPC(h.console, 1);
  // "  Proszę czekać...  " is 20 wide, no blanks added: c = 29.
  EXPECT_EQ(h.console.screen().rowText(12), std::string(28, 'm') + "║  Proszę czekać...  ║" + std::string(30, 'm'));
  EXPECT_EQ(h.console.cursorShape(), console::kCursorHidden);
  console::QPC(h.console, 1, "Konwersja ..."_cp);  // replaces the first box
  // The given text gets no blanks around it: W = 13 and c = 33, so the frame starts at column 32.
  EXPECT_EQ(h.console.screen().rowText(12), std::string(32, 'm') + "║Konwersja ...║" + std::string(33, 'm'));
  // Mode 0 removes the box and restores the painted screen and the block cursor held before the
  // first QPC(1), not the hidden one.
  console::QPC(h.console, 0, "Konwersja ..."_cp);
  EXPECT_EQ(screenText(h.console), before);
  EXPECT_EQ(h.console.cursorShape(), console::kCursorBlock);
}

TEST(QKE_ARR, LinesAroundTheMiddleRowAtMost23) {
  HeadlessConsole h("{Enter}");
  // Lines get no blanks around them, and shorter ones are padded on the right to W.
  console::QKE_ARR(h.console, {"jeden", "dwa", "trzy"});
  auto f = h.frames().at(0);
  // n = 3: h1 = 1, h2 = 2; frame rows 10..14; W = 5, c = 37.
  EXPECT_EQ(HeadlessConsole::row(f, 10), std::string(36, ' ') + "╔═════╗");
  EXPECT_EQ(HeadlessConsole::row(f, 11), std::string(36, ' ') + "║jeden║");
  EXPECT_EQ(HeadlessConsole::row(f, 12), std::string(36, ' ') + "║dwa  ║");
  EXPECT_EQ(HeadlessConsole::row(f, 13), std::string(36, ' ') + "║trzy ║");
  EXPECT_EQ(HeadlessConsole::row(f, 14), std::string(36, ' ') + "╚ENTER╝");

  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("w" + std::to_string(i));
  HeadlessConsole h2("{Esc}");
  // With 30 lines only the first 23 are shown, w0 to w22, on frame rows 0 to 24; W stays 5 because
  // the footer ENTER is wider than any wNN, and the flag lets Esc end the box and reach ky.
  console::QKE_ARR(h2.console, many, "N/W", "ENTER", true);
  auto g = h2.frames().at(0);
  EXPECT_EQ(HeadlessConsole::row(g, 0), std::string(36, ' ') + "╔═════╗");
  EXPECT_EQ(HeadlessConsole::row(g, 1), std::string(36, ' ') + "║w0   ║");
  EXPECT_EQ(HeadlessConsole::row(g, 23), std::string(36, ' ') + "║w22  ║");
  EXPECT_EQ(HeadlessConsole::row(g, 24), std::string(36, ' ') + "╚ENTER╝");
  EXPECT_EQ(h2.console.ky, key::Esc);
}

// The one box of a frame, found by its corners: every frame line must be
// whole and on the screen. `words` are the blank-separated words inside it.
struct FoundBox {
  // All -1 when no box was found; bottom stays -1 when the frame breaks before its bottom line.
  int top = -1, bottom = -1, left = -1, right = -1;
  std::vector<std::string> words;  // UTF-8
};

// Converts each row to code page 852 so every screen cell is one byte and a column can be indexed
// directly, and pads it to 80 for the same reason.
FoundBox findBox(const std::string& frame) {
  std::vector<std::string> rows;  // code page 852, 80 bytes each
  for (int r = 0; r < console::Screen::kRows; ++r) {
    std::string row = storage::cp852::fromUtf8(HeadlessConsole::row(frame, r));
    row.resize(console::Screen::kCols, ' ');
    rows.push_back(row);
  }
  FoundBox b;
  const char topLeft = '\xC9', topRight = '\xBB', side = '\xBA', bottomLeft = '\xC8', bottomRight = '\xBC';
  // The first row with a top-left corner is the top; with no top-right corner after it on that
  // row, the empty result is returned.
  for (int r = 0; r < console::Screen::kRows && b.top < 0; ++r)
    if (auto at = rows[static_cast<std::size_t>(r)].find(topLeft); at != std::string::npos) {
      b.top = r;
      b.left = static_cast<int>(at);
      auto right = rows[static_cast<std::size_t>(r)].find(topRight, at);
      if (right == std::string::npos) return FoundBox{};
      b.right = static_cast<int>(right);
    }
  if (b.top < 0) return b;
  for (int r = b.top + 1; r < console::Screen::kRows; ++r) {
    const std::string& row = rows[static_cast<std::size_t>(r)];
    // The bottom corners are tested before the sides, since the bottom row has corners where the
    // other rows have sides.
    if (row[static_cast<std::size_t>(b.left)] == bottomLeft && row[static_cast<std::size_t>(b.right)] == bottomRight) {
      b.bottom = r;
      break;
    }
    // A row without sides at both columns ends the walk and leaves bottom at -1, so the caller's
    // check fails.
    if (row[static_cast<std::size_t>(b.left)] != side || row[static_cast<std::size_t>(b.right)] != side) break;
    const std::string inside =
        row.substr(static_cast<std::size_t>(b.left + 1), static_cast<std::size_t>(b.right - b.left - 1));
    // Splits on single blanks and drops the empty pieces between runs of blanks, so padding adds
    // no words; each word goes back to UTF-8 to match wordsOf.
    for (std::size_t i = 0; i < inside.size();) {
      auto end = inside.find(' ', i);
      if (end == std::string::npos) end = inside.size();
      if (end > i) b.words.push_back(storage::cp852::toUtf8(inside.substr(i, end - i)));
      i = end + 1;
    }
  }
  return b;
}

// Splits on any whitespace, giving the words a box should show, in order.
std::vector<std::string> wordsOf(const std::string& utf8) {
  std::vector<std::string> words;
  std::istringstream in(utf8);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Texts too wide for one line of the screen, as the cash and posting
// messages make them.
const std::string kNoReport = "Żaden z raportów kasowych - KASA Nr 01 nie rozpoczyna się od daty 01.05.26 !";
// Starts with a blank, so the expected texts append it with no separator and still get a word
// break; K/00012PRZERYWAMY counts as one word.
const std::string kAlready = " już został przeniesiony do dziennika K/00012PRZERYWAMY PRZENOSZENIE DANYCH !";

// Converts UTF-8 text into the code page the boxes take.
std::string cp(const std::string& utf8) { return storage::cp852::fromUtf8(utf8); }

// Each case shows one box under the script "t{Enter}", which answers the yes/no boxes and ends the
// others. The frame is taken at the first key read or, for QESC and QPC, which read no keys, from
// the screen itself. The box must lie within columns 0 to 79, span more than one text line and
// hold exactly the expected words in order, so no word is cut or lost.
TEST(WideTexts, EveryBoxWrapsAtBlanksAndStaysOnTheScreen) {
  const std::string longWords = kNoReport + " " + kAlready;
  struct Case {
    const char* box;
    std::function<std::string(HeadlessConsole&)> show;  // the frame with the box up
    std::string text;                                   // what the box must hold, word for word
  } cases[] = {
      {"QKE one text",
       [](HeadlessConsole& h) {
         console::QKE(h.console, cp(kNoReport));
         return h.frames().at(0);
       },
       kNoReport},
      {"QKE two texts",
       [](HeadlessConsole& h) {
         console::QKE(h.console, "Raport kasowy nr 00012/2026 za okres 01.05.26 - 31.05.26", cp(kAlready));
         return h.frames().at(0);
       },
       "Raport kasowy nr 00012/2026 za okres 01.05.26 - 31.05.26" + kAlready},
      {"QKE far down",
       [&](HeadlessConsole& h) {
         // Asked for row 23, a box holding two long texts must still fit whole on the screen.
         console::QKE(h.console, cp(longWords), cp(longWords), "N/W", "ENTER", false, 23);
         return h.frames().at(0);
       },
       longWords + " " + longWords},
      {"QK",
       [](HeadlessConsole& h) {
         console::QK(h.console, cp(kNoReport));
         return h.frames().at(0);
       },
       kNoReport},
      {"QTN",
       [&](HeadlessConsole& h) {
         console::QTN(h.console, cp(longWords + " ?"));
         return h.frames().at(0);
       },
       longWords + " ? (T/N)"},
      {"QTN_2W",
       [](HeadlessConsole& h) {
         console::QTN_2W(h.console, cp(kNoReport), cp(kAlready));
         return h.frames().at(0);
       },
       kNoReport + kAlready + " (T/N)"},
      {"QKE_ARR",
       [](HeadlessConsole& h) {
         console::QKE_ARR(h.console, {"jeden", cp(kNoReport + " " + kNoReport)});
         return h.frames().at(0);
       },
       "jeden " + kNoReport + " " + kNoReport},
      {"QESC",  // its footer is in the bottom frame line
       [](HeadlessConsole& h) {
         console::QESC(h.console, cp(kNoReport));
         return console::frameText(h.console.screen());
       },
       kNoReport},
      {"QPC",
       [](HeadlessConsole& h) {
         console::QPC(h.console, 1, cp(kNoReport + " " + kNoReport));
         return console::frameText(h.console.screen());
       },
       kNoReport + " " + kNoReport},
  };
  for (const auto& c : cases) {
    HeadlessConsole h("t{Enter}");
    const std::string frame = c.show(h);
    const FoundBox b = findBox(frame);
    ASSERT_GE(b.bottom, 0) << c.box << "\n" << frame;
    EXPECT_GE(b.left, 0) << c.box;
    EXPECT_LE(b.right, 79) << c.box;
    // More than two rows between top and bottom means at least two text lines, so the text did
    // wrap.
    EXPECT_GT(b.bottom - b.top, 2) << c.box << ": wrapped onto further lines\n" << frame;
    EXPECT_EQ(b.words, wordsOf(c.text)) << c.box << "\n" << frame;
  }
}

TEST(WideTexts, TheCashMessageBreaksAfterTheDate) {
  HeadlessConsole h("{Enter}");
  // The whole first text is 76 places, one more than the 75 a line holds here, so its last word
  // "!" moves to a line of its own.
  console::QKE(h.console, cp(kNoReport), "PRZERYWAMY PRZENOSZENIE DANYCH !");
  const std::string f = h.frames().at(0);
  // The first line takes 74 of the 75 places a padded line has: W = 76,
  // c = 1; frame rows 11..15 and columns 0..77.
  const std::string first = "Żaden z raportów kasowych - KASA Nr 01 nie rozpoczyna się od daty 01.05.26";
  // Pads by the code-page-852 length, since a Polish letter is several bytes in UTF-8 but one
  // screen place.
  auto padded = [](const std::string& s, std::size_t w) {
    return s + std::string(w - storage::cp852::fromUtf8(s).size(), ' ');
  };
  std::string line;
  for (int i = 0; i < 76; ++i) line += "═";
  EXPECT_EQ(HeadlessConsole::row(f, 11), "╔" + line + "╗");
  EXPECT_EQ(HeadlessConsole::row(f, 12), "║ " + padded(first, 75) + "║");
  EXPECT_EQ(HeadlessConsole::row(f, 13), "║ " + padded("!", 75) + "║");
  EXPECT_EQ(HeadlessConsole::row(f, 14), "║ " + padded("PRZERYWAMY PRZENOSZENIE DANYCH !", 75) + "║");
  EXPECT_EQ(HeadlessConsole::row(f, 15).substr(0, 3), "╚");
  EXPECT_EQ(console::frameText(h.console.screen()), std::string(25, '\n')) << "what the box covered is back";
}

TEST(Trans0, ZeroFilledOrAsterisks) {
  struct Case {
    double n;
    int width;
    const char* text;
  } cases[] = {{7, 4, "0007"}, {0, 2, "00"}, {12345, 4, "****"}, {123, 3, "123"}, {7.6, 3, "008"}, {42, 6, "000042"}};
  for (const auto& c : cases) EXPECT_EQ(console::TRANS0(c.n, c.width), c.text) << c.n << " width " << c.width;
}

// Only the exact one-letter text T gives TAK; lower case, a trailing blank or empty text give nie.
TEST(TakNie, OnlyExactlyTIsYes) {
  EXPECT_EQ(console::TAKNIE("T"), "TAK");
  EXPECT_EQ(console::TAKNIE("t"), "nie");
  EXPECT_EQ(console::TAKNIE("T "), "nie");
  EXPECT_EQ(console::TAKNIE(""), "nie");
}

TEST(CursorShapes, CursorOnFollowsInsertAndMarked) {
  HeadlessConsole h("");
  struct Case {
    bool insert, marked;
    int shape;
  } cases[] = {{true, true, 3}, {true, false, 2}, {false, true, 4}, {false, false, 1}};
  int previous = h.console.cursorShape();
  for (const auto& c : cases) {
    h.console.setInsertMode(c.insert);
    EXPECT_EQ(console::CURSORON(h.console, c.marked), previous);
    EXPECT_EQ(h.console.cursorShape(), c.shape) << c.insert << c.marked;
    previous = c.shape;
  }
}

TEST(CursorShapes, InsToggleKeepsMarkedAndIgnoresHidden) {
  HeadlessConsole h("");
  struct Case {
    bool insertBefore;
    int shapeBefore;
    bool insertAfter;
    int shapeAfter;
  } cases[] = {{false, 1, true, 2},  {false, 4, true, 3}, {true, 2, false, 1}, {true, 3, false, 4},
               {false, 0, false, 0}, {true, 0, true, 0},  {false, 2, true, 2}};
  for (const auto& c : cases) {
    h.console.setInsertMode(c.insertBefore);
    h.console.setCursorShape(c.shapeBefore);
    console::INSTOGGLE(h.console);
    EXPECT_EQ(h.console.insertMode(), c.insertAfter) << c.insertBefore << " " << c.shapeBefore;
    EXPECT_EQ(h.console.cursorShape(), c.shapeAfter) << c.insertBefore << " " << c.shapeBefore;
  }
}

TEST(ClearBuffer, EmptiesTypeAheadButLeavesTheScript) {
  HeadlessConsole h("s");
  // Keys pushed into the type-ahead are kept apart from the script.
  h.console.pushKeys("abc");
  console::CLEARBUFFER(h.console);
  EXPECT_EQ(h.console.typeAheadSize(), 0u);
  EXPECT_EQ(h.console.waitKey(), 's');
}

TEST(KeyBindings, BoundKeyRunsItsHandlerWhereKeysAreRead) {
  HeadlessConsole h("{Ins}{Ins}{Enter}");
  // The handler runs inside waitKey for each Ins and the key is not returned, so waitKey gives the
  // Enter; all three keys are still captured as frames.
  h.console.bindKey(key::Ins, [](console::Console& c) { console::INSTOGGLE(c); });
  h.console.setCursorShape(console::kCursorNormal);
  EXPECT_EQ(h.console.waitKey(), key::Enter);
  EXPECT_FALSE(h.console.insertMode());  // toggled twice
  EXPECT_EQ(h.frames().size(), 3u);
}
