// A TrueType font cut down to the glyphs a document shows. Glyph numbers
// stay as they are (the glyphs left out just have no outline), so widths and
// the font's other tables need no renumbering; the character map is
// rebuilt for the characters kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/pdf/truetype_font.h"

namespace report::pdf {

struct CharacterGlyph {
  char32_t unicode;
  std::uint16_t glyph;
};

// The font file with the outlines of `kept` (and of the glyphs they are
// composed of, and .notdef) and a Unicode cmap of `kept` alone.
std::string subsetTrueType(const TrueTypeFont& font, const std::vector<CharacterGlyph>& kept);

}  // namespace report::pdf
