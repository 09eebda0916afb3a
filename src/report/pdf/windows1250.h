// The Windows-1250 code page as a PDF simple font needs it: the character
// of each byte and the glyph name a viewer maps back to that character.
#pragma once

namespace report::pdf {

struct Win1250Char {
  char32_t unicode;  // 0 for the five bytes the code page leaves undefined
  const char* glyphName;
};

// Bytes 32..255; below 32 the code page has control characters only.
const Win1250Char& win1250(unsigned char byte);

}  // namespace report::pdf
