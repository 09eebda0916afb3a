// The main menu's screen frame at levels 0, 1 and 2: boxes shifted two
// columns per level, shadows, titles, the status line and the firm names.
#include "console/menu_frame.h"

#include <gtest/gtest.h>

#include "storage/codepage.h"

using namespace storage::literals;

namespace {

std::string times(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Centres by byte count, with the odd spare column going to the right: KARTOTEKA (9) in 36 gives
// 13 left and 14 right. CP852 titles are therefore centred before conversion to UTF-8, as the
// Słowniki row shows.
std::string centred(const std::string& t, int width) {
  const int left = (width - static_cast<int>(t.size())) / 2;
  return std::string(left, ' ') + t + std::string(width - left - t.size(), ' ');
}

// A frame with fixed status fields, so only the titles (one per open level) and the option count
// vary.
console::MenuFrame frame(std::vector<std::string> titles, int options) {
  console::MenuFrame f;
  f.info = "Konsola operatora";
  f.operatorCode = "ABCD";
  f.station = 1;
  f.date = "13.12.2026";
  f.time = "09:05:07";
  f.firm = "Firma ABC";
  f.menuFirm = "Firma Demo";
  f.titles = std::move(titles);
  f.optionCount = options;
  return f;
}

TEST(MenuFrame, LevelZeroWholeScreen) {
  console::Screen s;
  const console::Attr attr = console::makeAttr(7, 1);
  // Three options plus the blank row 7 fill rows 7 to 10, and the box closes on row 11.
  console::drawMenuFrame(s, frame({"KARTOTEKA"}, 3), attr);
  // Right of the box come two shadow columns, then 36 background ones.
  const std::string rest = "░░" + times("░", 36);
  // In row 4 the operator code ABCD shows only its first three characters, and the hour 09 shows
  // as " 9".
  std::vector<std::string> expected = {
      "╔" + times("═", 78) + "╗",
      "║" + centred("Konsola operatora", 78) + "║",
      "╚" + times("═", 78) + "╝",
      times("░", 80),
      "░░╔" + times("═", 38) + "╗" + times("░", 8) + "ABC░░01░░13.12.2026░ 9:05:07░░",
      "░░║ " + centred("KARTOTEKA", 36) + " ║" + rest,
      "░░║ " + centred("Firma Demo", 37) + "║" + rest,
      "░░║" + std::string(38, ' ') + "║" + rest,
      "░░║" + std::string(38, ' ') + "║" + rest,
      "░░║" + std::string(38, ' ') + "║" + rest,
      "░░║" + std::string(38, ' ') + "║" + rest,
      "░░╚" + times("═", 38) + "╝" + rest,
  };
  for (int r = 12; r <= 22; ++r) expected.push_back(times("░", 80));
  // The firm ends two columns before the right edge: 69 + 9 + 2 = 80.
  expected.push_back(times("░", 69) + "Firma ABC░░");
  expected.push_back(times("░", 80));
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.rowText(r), expected[static_cast<std::size_t>(r)]) << "row " << r;
  EXPECT_EQ(console::menuFirstOptionRow(frame({"K"}, 3)), 8);
  EXPECT_EQ(console::menuBoxLeft(frame({"K"}, 3)), 2);
  // Shadows: right of the box and the row below it, in attribute 8.
  EXPECT_EQ(s.at(5, 42).attr, 8);
  EXPECT_EQ(s.at(11, 43).attr, 8);
  // The right shadow starts one row below the box top (row 4 stays plain). The bottom shadow runs
  // from column 4 (not 3) to column 43.
  EXPECT_EQ(s.at(12, 4).attr, 8);
  EXPECT_EQ(s.at(12, 43).attr, 8);
  EXPECT_EQ(s.at(12, 3).attr, attr);
  EXPECT_EQ(s.at(5, 44).attr, attr);
  EXPECT_EQ(s.at(4, 42).attr, attr);
  console::Screen mono;
  // Without colour the shadow cells get attribute 0 instead of 8.
  console::drawMenuFrame(mono, frame({"KARTOTEKA"}, 3), attr, false);
  EXPECT_EQ(mono.at(5, 42).attr, 0);
}

// Each level's box starts two columns right and two rows down from its parent's, with the level's
// title on the row under its top line.
TEST(MenuFrame, LevelsOneAndTwoShiftRightWithTheirTitles) {
  console::Screen one;
  console::drawMenuFrame(one, frame({"KARTOTEKA", std::string("Słowniki"_cp)}, 4), console::makeAttr(7, 0));
  const std::string rest36 = times("░", 36);
  EXPECT_EQ(one.rowText(6), "░░║ ╔" + times("═", 38) + "╗░░" + times("░", 34));
  EXPECT_EQ(one.rowText(7),
            "░░╚═║ " + storage::cp852::toUtf8(centred(std::string("Słowniki"_cp), 36)) + " ║░░" + times("░", 34));
  EXPECT_EQ(one.rowText(8), "░░░░║" + std::string(38, ' ') + "║░░" + times("░", 34));
  EXPECT_EQ(console::menuFirstOptionRow(frame({"A", "B"}, 4)), 9);
  EXPECT_EQ(one.rowText(13), "░░░░╚" + times("═", 38) + "╝░░" + times("░", 34));
  EXPECT_EQ(one.rowText(14), times("░", 80));
  // Level 1's box starts at column 4, so its bottom shadow starts at column 6.
  EXPECT_EQ(one.at(14, 6).attr, 8);
  EXPECT_EQ(one.at(14, 5).attr, console::makeAttr(7, 0));

  console::Screen two;
  console::drawMenuFrame(two, frame({"KARTOTEKA", std::string("Słowniki"_cp), "Kontrahenci"}, 2),
                         console::makeAttr(7, 0));
  EXPECT_EQ(two.rowText(5), "░░║ " + centred("KARTOTEKA", 36) + " ║" + "░░" + rest36);
  EXPECT_EQ(two.rowText(8), "░░░░║ ╔" + times("═", 38) + "╗░░" + times("░", 32));
  EXPECT_EQ(two.rowText(9), "░░░░╚═║ " + centred("Kontrahenci", 36) + " ║░░" + times("░", 32));
  EXPECT_EQ(two.rowText(10), "░░░░░░║" + std::string(38, ' ') + "║░░" + times("░", 32));
  EXPECT_EQ(console::menuFirstOptionRow(frame({"A", "B", "C"}, 2)), 11);
  // The box's left edge moves two columns per level: 2 at level 0, 6 at level 2.
  EXPECT_EQ(console::menuBoxLeft(frame({"A", "B", "C"}, 2)), 6);
  EXPECT_EQ(two.rowText(13), "░░░░░░╚" + times("═", 38) + "╝░░" + times("░", 32));
  EXPECT_EQ(two.at(8, 46).attr, 8);  // the shadow of the level's top line
  EXPECT_EQ(two.at(9, 46).attr, 8);
}

}  // namespace
