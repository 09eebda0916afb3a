/*
 * Maps each screen byte to the Unicode character drawn for it. Bytes below 0x20 come from a fixed
 * table, two further bytes are special cases, and all others go through the code page 852
 * conversion. glyphsToUtf8 applies this to a run of cells.
 */
#include "console/glyphs.h"

#include <array>

#include "storage/codepage.h"

namespace console {
namespace {

// 0x00 shows as a blank; 0x01..0x1F are the PC's graphic glyphs.
constexpr std::array<char16_t, 32> kLow = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                           0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                           0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                           0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

}  // namespace

char32_t glyph(unsigned char b) {
  if (b < 0x20) return kLow[b];
  if (b == 0x7F) return 0x2302;
  if (b == 0xFF) return 0x00A0;
  return storage::cp852::toCodePoint(b);
}

std::string glyphsToUtf8(std::string_view cells) {
  std::string out;
  // Two bytes per cell are reserved; glyphs with longer UTF-8 forms grow the string.
  out.reserve(cells.size() * 2);
  for (char c : cells) storage::cp852::appendUtf8(out, glyph(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace console
