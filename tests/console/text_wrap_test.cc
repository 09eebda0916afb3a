#include "console/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WrapAtBlanks, BreaksAtTheLastBlankThatFits) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 5, {""}},
      {"abc", 5, {"abc"}},
      {"abcde", 5, {"abcde"}},
      {"  a  ", 5, {"  a  "}},  // a text that fits stays as it is
      {"ab cd ef", 5, {"ab cd", "ef"}},
      {"abcde fg", 5, {"abcde", "fg"}},            // the blank right after a full line
      {"ab   cd   ef", 5, {"ab", "cd", "ef"}},     // blanks at a break are dropped
      {"abcdefgh ij", 5, {"abcde", "fgh", "ij"}},  // a word wider than the line is cut
      {"ab abcdefghijk", 5, {"ab", "abcde", "fghij", "k"}},
      {"   abcdefg", 5, {"   ab", "cdefg"}},  // only blanks before the cut: cut hard
      {"ab cd ", 4, {"ab", "cd"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(console::wrapAtBlanks(c.text, c.width), c.lines) << "'" << c.text << "' in " << c.width;
}
