// What a screen cell's code page 852 byte looks like: the code page's
// characters, plus the PC glyphs of the control range (arrows, card suits,
// ...) that the program draws directly into cells.
#pragma once

#include <string>
#include <string_view>

namespace console {

char32_t glyph(unsigned char b);
// UTF-8 text of screen bytes, each byte shown as its glyph.
std::string glyphsToUtf8(std::string_view cells);

}  // namespace console
