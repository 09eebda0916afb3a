// Breaking a box text into lines that fit the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console {

// `text` (code page 852) in lines of at most `width` bytes, broken at
// blanks: the blanks at a break and at the end of a broken text are
// dropped, a word longer than `width` is cut where the line is full. A text
// that fits is one line, unchanged; an empty text is one empty line.
// REQUIRES: width > 0.
std::vector<std::string> wrapAtBlanks(std::string_view text, int width);

}  // namespace console
