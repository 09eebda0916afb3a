// Reading TrueType font files: the table directory, the names and style of
// a face, and the metrics and character map a PDF font needs. One reader
// for the PDF writer and for the font catalogue's directory scan.
//
// Malformed files must not crash the program: every read outside a table
// yields zero and a file without the required tables is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report::pdf {

// What a face is, as the naming and style tables tell it.
struct FontFaceInfo {
  std::string family;          // name ID 1
  std::string subfamily;       // name ID 2 ("Regular", "Bold Oblique", ...)
  std::string postscriptName;  // name ID 6; family without blanks when missing
  bool fixedPitch = false;     // post.isFixedPitch or PANOSE "monospaced"
  bool bold = false;
  bool italic = false;  // italic or oblique
};

class TrueTypeFont {
 public:
  // The whole file. nullopt, with *error set, when it cannot be read or is
  // not a TrueType (glyf) font with the tables a PDF needs.
  static std::optional<TrueTypeFont> load(const std::string& path, std::string* error);
  static std::optional<TrueTypeFont> fromBytes(std::string bytes, std::string* error);

  const std::string& bytes() const { return bytes_; }
  // The table's bytes; empty when the font has no such table.
  std::string_view table(std::string_view tag) const;

  const FontFaceInfo& face() const { return face_; }
  int unitsPerEm() const { return unitsPerEm_; }
  // Bounding box of all glyphs, in font units: xMin, yMin, xMax, yMax.
  const int* boundingBox() const { return bbox_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int capHeight() const { return capHeight_; }
  double italicAngle() const { return italicAngle_; }
  int glyphCount() const { return glyphCount_; }

  // The glyph for a character through the Unicode cmap; 0 (.notdef) when
  // the font has none.
  std::uint16_t glyphFor(char32_t ch) const;
  // Advance width of a glyph in font units.
  int advance(std::uint16_t glyph) const;

 private:
  TrueTypeFont() = default;
  std::string bytes_;
  FontFaceInfo face_;
  int unitsPerEm_ = 1000;
  int bbox_[4] = {0, 0, 0, 0};
  int ascent_ = 0, descent_ = 0, capHeight_ = 0;
  double italicAngle_ = 0;
  int glyphCount_ = 0;
  int horizontalMetrics_ = 0;
  // Where in bytes_ (offsets, so that copies stay valid).
  struct Span {
    std::size_t offset = 0, length = 0;
  };
  std::string_view span(Span s) const { return std::string_view(bytes_).substr(s.offset, s.length); }
  Span hmtx_;
  Span cmap_;  // the chosen Unicode subtable
};

// The face of a font file, reading only its directory and naming tables
// (cheap enough for every file of a fonts directory). nullopt when the
// file is not a TrueType (glyf) font.
std::optional<FontFaceInfo> readFontFace(const std::string& path);

}  // namespace report::pdf
