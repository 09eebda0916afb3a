/*
 * Drives console::FILEBROWSE with HeadlessConsole key scripts and checks the frames it wrote for
 * several behaviours: case-insensitive search across read blocks with its count, beeps and end
 * message; paging and the scroll-bar thumb; a horizontal offset bounded by the longest visible
 * line; colour tags and control characters; and a missing file shown as an empty window, with the
 * screen, cursor shape and cursor position restored afterwards. Where attributes matter, F10 is
 * bound to a callback that reads the live screen at that key request.
 */
#include "console/file_browse.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "headless_console.h"
#include "storage/codepage.h"

using namespace storage::literals;
using testing_support::HeadlessConsole;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Lines "wiersz N" padded to 40 bytes with CR LF: line N starts at 42 * N.
std::string numberedLines(int count) {
  std::string t;
  for (int i = 0; i < count; ++i) {
    std::string line = "wiersz " + std::to_string(i);
    // Pads with dots to 40 bytes; even "wiersz 599" is only 10 bytes, so nothing is cut off.
    line.resize(40, '.');
    t += line + "\r\n";
  }
  return t;
}

// Column of the scroll bar's thumb in a default window, found by its row.
int thumbRow(const std::string& frame) {
  // Rows 1..23 are the text rows between the frame rows 0 and 24; returns the first row holding ■,
  // or -1 when no thumb is drawn.
  for (int r = 1; r <= 23; ++r)
    if (HeadlessConsole::row(frame, r).find("■") != std::string::npos) return r;
  return -1;
}

}  // namespace

TEST(FileBrowse, SearchOverAMultiBlockFileCountsHitsAndEnds) {
  TempDir dir;
  std::string text = numberedLines(600);  // 25200 bytes: seven search blocks
  // Hits on lines 3, 97, 150 and 520 in different letter cases; the one at
  // 4094 crosses the first 4096-byte block.
  text.replace(42 * 3 + 20, 4, "ŻÓŁW"_cp);
  text.replace(42 * 150 + 12, 4, "żółw"_cp);
  text.replace(42 * 520 + 30, 4, "Żółw"_cp);
  // 4094 is 42 * 97 + 20, so the four bytes 4094..4097 straddle offset 4096 and a match must join
  // two blocks.
  text.replace(4094, 4, "żÓłW"_cp);  // line 97
  writeFile(dir.file("raport.txt"), text);

  // Enter finds the first hit. The first three Alt-R reach hits 2..4, and the fourth finds none,
  // showing the end message. Enter dismisses that message, and Esc leaves the viewer.
  HeadlessConsole h("{Alt-F}żółw{Enter}{F10}{Alt-R}{Alt-R}{Alt-R}{Alt-R}{Enter}{Esc}");
  std::vector<std::string> hitText;
  h.console.bindKey(console::key::F(10), [&](console::Console& c) {
    const console::Screen& s = c.screen();
    std::string reversed;
    // Keeps only characters in the reversed attribute (black on white), so the match highlight on
    // row 1 is read as the file's own text, here in its original case.
    for (int col = 1; col < 78; ++col)
      if (s.at(1, col).attr == console::makeAttr(0, 7)) reversed += static_cast<char>(s.at(1, col).ch);
    hitText.push_back(reversed);
  });
  console::FILEBROWSE(h.console, dir.file("raport.txt"));

  const auto frames = h.frames();
  // Frames: 1 viewer, 2..6 typing, 7 after the first hit (F10 read), 8..11
  // after each Alt-R, 12 the end message, 13 the viewer again before Esc.
  auto firstRowAfter = [&](const std::string& key) {
    for (const auto& f : frames)
      if (HeadlessConsole::row(f, 1).find(key) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(firstRowAfter("wiersz 3."));
  EXPECT_TRUE(firstRowAfter("wiersz 97"));
  EXPECT_TRUE(firstRowAfter("wiersz 150"));
  EXPECT_TRUE(firstRowAfter("wiersz 520"));
  bool ended = false;
  for (const auto& f : frames)
    if (HeadlessConsole::row(f, 24).find(" Razem liczba wystąpień: 4 - Koniec szukania (naciśnij dowolny klawisz) ") !=
        std::string::npos)
      ended = true;
  EXPECT_TRUE(ended);
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string& f) {
    return HeadlessConsole::row(f, 24).find("Podaj szukany tekst: żółw") != std::string::npos;
  }));
  ASSERT_EQ(hitText.size(), 1u);
  EXPECT_EQ(hitText[0], "ŻÓŁW"_cp);
  // Four hit beeps, then the end: 880 Hz, 100 Hz.
  const std::string file = h.framesFile();
  std::size_t count880 = 0;
  // The count of 5 is the four hit beeps plus the 880 Hz half of the end signal.
  for (std::size_t p = 0; (p = file.find("--- tone 880 Hz, 1 ticks ---", p)) != std::string::npos; ++p) ++count880;
  EXPECT_EQ(count880, 5u);
  EXPECT_NE(file.find("--- tone 100 Hz, 1 ticks ---"), std::string::npos);
  // The bottom frame row is back after the message.
  EXPECT_EQ(HeadlessConsole::row(frames.back(), 24).find("Razem"), std::string::npos);
}

TEST(FileBrowse, EscOrEmptyTextEndsTheSearchPrompt) {
  TempDir dir;
  writeFile(dir.file("a.txt"), numberedLines(5));
  HeadlessConsole h("{Alt-F}abc{Esc}{Alt-F}{Enter}{Esc}");
  console::FILEBROWSE(h.console, dir.file("a.txt"));
  const std::string file = h.framesFile();
  // Neither Esc at the prompt nor Enter on an empty text starts a search, so no tone and no count
  // message appear.
  EXPECT_EQ(file.find("tone"), std::string::npos);
  EXPECT_EQ(file.find("Razem"), std::string::npos);
}

TEST(FileBrowse, PagingScrollBarAndEnds) {
  TempDir dir;
  writeFile(dir.file("a.txt"), numberedLines(100));
  HeadlessConsole h("{PgDn}{Down}{Up}{PgUp}{CtrlPgDn}{Down}{CtrlPgUp}{Esc}");
  console::FILEBROWSE(h.console, dir.file("a.txt"));
  const auto f = h.frames();
  // One frame per key request, the last one shown before Esc is read.
  ASSERT_EQ(f.size(), 8u);
  // 23 text rows, frame on rows 0 and 24.
  EXPECT_NE(HeadlessConsole::row(f[0], 0).find("┌"), std::string::npos);
  EXPECT_NE(HeadlessConsole::row(f[0], 1).find("wiersz 0."), std::string::npos);
  EXPECT_NE(HeadlessConsole::row(f[0], 23).find("wiersz 22."), std::string::npos);
  EXPECT_EQ(thumbRow(f[0]), 1);
  EXPECT_NE(HeadlessConsole::row(f[1], 1).find("wiersz 23."), std::string::npos);  // PgDn
  EXPECT_NE(HeadlessConsole::row(f[2], 1).find("wiersz 24."), std::string::npos);  // Down
  EXPECT_NE(HeadlessConsole::row(f[3], 1).find("wiersz 23."), std::string::npos);  // Up
  EXPECT_NE(HeadlessConsole::row(f[4], 1).find("wiersz 0."), std::string::npos);   // PgUp
  // Middle thumb: lines 23..45 span offsets 966..1932 of 4200: row 1 + floor(23 * 1449 / 4200) = 8.
  EXPECT_EQ(thumbRow(f[1]), 8);
  // Ctrl-PgDn puts the last line on the last text row, so row 1 holds 99 - 22 = 77.
  EXPECT_NE(HeadlessConsole::row(f[5], 23).find("wiersz 99."), std::string::npos);  // Ctrl-PgDn
  EXPECT_NE(HeadlessConsole::row(f[5], 1).find("wiersz 77."), std::string::npos);
  EXPECT_EQ(thumbRow(f[5]), 23);
  // Down on the last page changes nothing, so the frame is identical.
  EXPECT_EQ(f[6], f[5]);  // nothing below the last line
  EXPECT_EQ(f[7], f[0]);  // Ctrl-PgUp
}

TEST(FileBrowse, HorizontalOffsetStopsAtTheLongestVisibleLine) {
  TempDir dir;
  std::string longLine;
  // Each piece "kolN......" is 10 bytes, and 20 of them make 200.
  for (int i = 0; i < 20; ++i) longLine += "kol" + std::to_string(i % 10) + "......";  // 200 bytes
  writeFile(dir.file("a.txt"), "krotki\r\n" + longLine + "\r\n");
  HeadlessConsole h("{Right}{Tab}{End}{Right}{ShiftTab}{Home}{Left}{Esc}");
  console::FILEBROWSE(h.console, dir.file("a.txt"));
  const auto f = h.frames();
  ASSERT_EQ(f.size(), 8u);
  // Row 2 holds the long line, since "krotki" is on row 1.
  auto shown = [&](int frame) { return HeadlessConsole::row(f[static_cast<std::size_t>(frame)], 2).substr(3, 77); };
  EXPECT_EQ(shown(0), longLine.substr(0, 77));
  EXPECT_EQ(shown(1), longLine.substr(1, 77));
  // Tab moves the offset by 5 columns, from 1 to 6.
  EXPECT_EQ(shown(2), longLine.substr(6, 77));
  EXPECT_EQ(shown(3), longLine.substr(200 - 77, 77));  // End: longest less the width
  EXPECT_EQ(shown(4), shown(3));                       // no further right
  // Shift-Tab goes back 5 columns from 123 to 118.
  EXPECT_EQ(shown(5), longLine.substr(200 - 77 - 5, 77));
  EXPECT_EQ(shown(6), longLine.substr(0, 77));
  // Left at offset 0 stays put.
  EXPECT_EQ(shown(7), shown(6));
}

TEST(FileBrowse, ColourTagsAndControlCharacters) {
  TempDir dir;
  // ~~R and ~~N switch colour and are not shown, ~~? is an unknown tag, and \x1a is shown as a
  // space in the expected text.
  writeFile(dir.file("a.txt"), std::string("ab~~Rczerwony~~Nzwykly~~?x\x1a"
                                           "koniec\r\n"));
  HeadlessConsole h("{F10}{Esc}");
  std::string text;
  std::vector<console::Attr> attrs;
  h.console.bindKey(console::key::F(10), [&](console::Console& c) {
    for (int col = 1; col <= 30; ++col) {
      text += static_cast<char>(c.screen().at(1, col).ch);
      attrs.push_back(c.screen().at(1, col).attr);
    }
  });
  console::FileBrowseOptions o;
  o.textColour = "W/B";
  // An empty colour for N returns to textColour, which is why attrs[10] is plain again.
  o.tags = {{'R', "W+/R"}, {'N', ""}};
  console::FILEBROWSE(h.console, dir.file("a.txt"), o);
  EXPECT_EQ(text.substr(0, 26), "abczerwonyzwykly?x koniec ");
  const console::Attr plain = console::makeAttr(7, 1), red = console::makeAttr(15, 4);
  EXPECT_EQ(attrs[0], plain);
  EXPECT_EQ(attrs[2], red);
  // "czerwony" fills columns 2..9 once the two tags are removed.
  EXPECT_EQ(attrs[9], red);
  EXPECT_EQ(attrs[10], plain);
  EXPECT_EQ(attrs[16], plain);  // an unknown tag keeps the colour and shows its character
}

TEST(FileBrowse, MissingFileShowsAnEmptyWindowAndRestoresTheScreen) {
  TempDir dir;
  HeadlessConsole h("{Down}{Esc}");
  // Puts text, a cursor shape and a cursor position under the window, to be checked after
  // FILEBROWSE returns.
  h.console.screen().write(5, 5, "pod spodem", console::makeAttr(7, 0));
  h.console.setCursorShape(console::kCursorInsert);
  h.console.screen().setCursor(3, 4);
  console::FileBrowseOptions o;
  // The window spans rows 2..10 and columns 2..40, so "pod spodem" on row 5 lies beneath it.
  o.top = 2;
  o.left = 2;
  o.bottom = 10;
  o.right = 40;
  console::FILEBROWSE(h.console, dir.file("brak.txt"), o);
  const auto f = h.frames();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NE(HeadlessConsole::row(f[0], 2).find("┌"), std::string::npos);
  EXPECT_EQ(HeadlessConsole::row(f[0], 5).find("pod spodem"), std::string::npos);
  // Row 5 is readable again after return, so the area under the window was put back.
  EXPECT_EQ(h.console.screen().rowText(5), "     pod spodem");
  EXPECT_EQ(h.console.cursorShape(), console::kCursorInsert);
  EXPECT_EQ(h.console.screen().row(), 3);
  EXPECT_EQ(h.console.screen().col(), 4);
}
