// One TrueType font of a document, written as a PDF simple TrueType font
// whose one-byte codes are Windows-1250: the font dictionary with the
// widths from hmtx and an encoding naming every code's glyph, the font
// descriptor, the font file (a subset of the glyphs the text used,
// compressed) and a ToUnicode map for text extraction.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

#include "report/pdf/pdf_objects.h"
#include "report/pdf/truetype_font.h"

namespace report::pdf {

class EmbeddedFont {
 public:
  // `object` is the number reserved for the font dictionary.
  EmbeddedFont(TrueTypeFont font, int object) : font_(std::move(font)), object_(object) {}

  int object() const { return object_; }
  const TrueTypeFont& font() const { return font_; }
  // The advance of a glyph of a code as a fraction of the font size.
  double advancePerPoint(unsigned char code) const;

  // Records the codes of text shown in the font (the subset keeps their
  // glyphs).
  void use(std::string_view bytes);

  // Writes the font's objects. False when compression fails.
  bool write(PdfObjects& objects) const;

 private:
  std::uint16_t glyphOf(unsigned char code) const;
  std::string subsetTag() const;

  TrueTypeFont font_;
  int object_;
  std::bitset<256> used_;
};

// A PDF name object: "/" and the bytes, with those a name cannot hold
// written as #xx.
std::string pdfName(std::string_view name);

}  // namespace report::pdf
