/*
 * Writes one TrueType font into a PDF as a simple font over one-byte Windows-1250 codes 32 to 255.
 * use() marks the codes that text shows in a 256-bit set. write() turns those marked codes into
 * character and glyph pairs, asks subsetTrueType for a font file holding their glyphs, and emits
 * four objects: the font dictionary under the number given at construction, plus a descriptor, a
 * font file stream and a ToUnicode stream that it reserves itself. Widths and the encoding cover
 * every code in the range, used or not; only the embedded outlines depend on use(), so write()
 * must come after every use().
 */
#include "report/pdf/embedded_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "report/pdf/truetype_subset.h"
#include "report/pdf/windows1250.h"

namespace report::pdf {

namespace {

// Codes below 32 get no width or encoding entry, and /FirstChar and /LastChar repeat this range.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;

// Font descriptor flags (PDF reference, "Font descriptor flags").
constexpr int kFixedPitch = 1 << 0;
constexpr int kNonsymbolic = 1 << 5;
constexpr int kItalic = 1 << 6;

// Upper-case hex of the low 16 bits, zero-padded to four digits and filled from the last digit
// back; 0x1E9 gives 01E9.
std::string hex4(std::uint32_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 15];
  return s;
}

// Keeps the last two digits of hex4, so only the low byte shows; 0xAD gives AD.
std::string hex2(unsigned v) { return hex4(v).substr(2); }

// UTF-16BE hex of a code point, as a ToUnicode map writes it.
std::string utf16Hex(char32_t cp) {
  // Beyond the BMP the result is a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which gives
  // D83D followed by DE00.
  if (cp < 0x10000) return hex4(cp);
  cp -= 0x10000;
  return hex4(0xD800 + (cp >> 10)) + hex4(0xDC00 + (cp & 0x3FF));
}

// Each code's Unicode value from win1250 becomes one bfchar entry; codes whose value is 0 get no
// entry, so text extraction yields nothing for them.
std::string toUnicodeMap() {
  std::vector<std::string> entries;
  for (int code = kFirstCode; code <= kLastCode; ++code)
    if (const char32_t u = win1250(static_cast<unsigned char>(code)).unicode)
      entries.push_back("<" + hex2(static_cast<unsigned>(code)) + "> <" + utf16Hex(u) + ">\n");
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // At most 100 entries to a block.
  for (std::size_t i = 0; i < entries.size(); i += 100) {
    // The last block takes the remainder; 224 entries give blocks of 100, 100 and 24.
    const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
    map += std::to_string(n) + " beginbfchar\n";
    for (std::size_t k = i; k < i + n; ++k) map += entries[k];
    map += "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

std::string pdfName(std::string_view name) {
  std::string out = "/";
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes outside printable ASCII and the PDF delimiters are escaped, and '#' is escaped too
    // because it starts an escape; "A B" becomes /A#20B.
    if (b < 33 || b > 126 || std::string_view("#()<>[]{}/%").find(c) != std::string_view::npos)
      out += "#" + hex2(b);
    else
      out.push_back(c);
  }
  return out;
}

std::uint16_t EmbeddedFont::glyphOf(unsigned char code) const {
  const char32_t u = win1250(code).unicode;
  // Codes that win1250 leaves unmapped go to glyph 0, the font's .notdef.
  return u ? font_.glyphFor(u) : 0;
}

double EmbeddedFont::advancePerPoint(unsigned char code) const {
  // Font units are divided by units per em: an advance of 1229 in a 2048-unit em gives about 0.6,
  // which times the size in points gives the advance.
  return static_cast<double>(font_.advance(glyphOf(code))) / font_.unitsPerEm();
}

void EmbeddedFont::use(std::string_view bytes) {
  for (char c : bytes) used_.set(static_cast<unsigned char>(c));
}

std::string EmbeddedFont::subsetTag() const {
  // Six capitals that differ between subsets of one font, as readers expect
  // of a subset's name.
  std::uint32_t h = 2166136261u;
  // Hashes the PostScript name, then the index of each used code, with an xor and a multiply at
  // each step, so subsets of one font with different used codes tend to get different tags.
  for (char c : font_.face().postscriptName) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  for (std::size_t i = 0; i < used_.size(); ++i)
    if (used_[i]) h = (h ^ static_cast<std::uint32_t>(i)) * 16777619u;
  std::string tag;
  // Base-26 digits of the hash, lowest first, each written as a capital letter.
  for (int i = 0; i < 6; ++i, h /= 26) tag.push_back(static_cast<char>('A' + h % 26));
  return tag;
}

bool EmbeddedFont::write(PdfObjects& objects) const {
  // PDF glyph space has 1000 units per em, so with 2048 units per em a 1229-unit advance becomes
  // about 600.1.
  const double toThousandths = 1000.0 / font_.unitsPerEm();
  auto scaled = [&](double v) { return number(std::round(v * toThousandths)); };

  // Only codes that are both used and mapped by win1250 reach the subset; their Unicode values
  // also build the subset's own cmap.
  std::vector<CharacterGlyph> kept;
  for (int code = kFirstCode; code <= kLastCode; ++code)
    if (used_[static_cast<std::size_t>(code)])
      if (const char32_t u = win1250(static_cast<unsigned char>(code)).unicode)
        kept.push_back({u, glyphOf(static_cast<unsigned char>(code))});
  const std::string file = subsetTrueType(font_, kept);
  const std::string name = subsetTag() + "+" + font_.face().postscriptName;

  // These numbers are reserved before the font dictionary is set, because that dictionary refers
  // to the descriptor and the ToUnicode map by number.
  const int descriptor = objects.reserve();
  const int fontFile = objects.reserve();
  const int toUnicode = objects.reserve();

  std::string widths;
  std::string differences;
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    const auto c = static_cast<unsigned char>(code);
    // Unrounded, so that viewers advance exactly as the cell grid computes.
    widths += number(font_.advance(glyphOf(c)) * toThousandths) + (code % 16 == 15 ? "\n" : " ");
    const char* glyphName = win1250(c).glyphName;
    // Codes without a glyph name in win1250 are named /.notdef in the Differences array.
    differences += *glyphName ? pdfName(glyphName) : "/.notdef";
    differences += code % 16 == 15 ? "\n" : " ";
  }
  objects.set(object_, "<< /Type /Font /Subtype /TrueType /BaseFont " + pdfName(name) + " /FirstChar " +
                           std::to_string(kFirstCode) + " /LastChar " + std::to_string(kLastCode) + "\n/Widths [" +
                           widths + "]\n/Encoding << /Type /Encoding /Differences [" + std::to_string(kFirstCode) +
                           "\n" + differences + "] >>\n/FontDescriptor " + reference(descriptor) + " /ToUnicode " +
                           reference(toUnicode) + " >>");

  const FontFaceInfo& face = font_.face();
  // Nonsymbolic is set for every font; italic is set by the style bits or by any non-zero italic
  // angle from post.
  const int flags =
      kNonsymbolic | (face.fixedPitch ? kFixedPitch : 0) | (face.italic || font_.italicAngle() != 0 ? kItalic : 0);
  const int* box = font_.boundingBox();
  objects.set(descriptor, "<< /Type /FontDescriptor /FontName " + pdfName(name) + " /Flags " + std::to_string(flags) +
                              " /FontBBox [" + scaled(box[0]) + " " + scaled(box[1]) + " " + scaled(box[2]) + " " +
                              scaled(box[3]) + "] /ItalicAngle " + number(font_.italicAngle()) + " /Ascent " +
                              scaled(font_.ascent()) + " /Descent " + scaled(font_.descent()) + " /CapHeight " +
                              scaled(font_.capHeight()) + " /StemV " + (face.bold ? "120" : "80") + " /MissingWidth " +
                              scaled(font_.advance(0)) + " /FontFile2 " + reference(fontFile) + " >>");
  // /Length1 carries the uncompressed size of the font file. Because of the &&, the ToUnicode
  // stream is not written when the font file fails to compress, and false is returned.
  return objects.setStream(fontFile, "/Length1 " + std::to_string(file.size()), file, true) &&
         objects.setStream(toUnicode, "", toUnicodeMap(), true);
}

}  // namespace report::pdf
