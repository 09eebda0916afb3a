/*
 * Builds a smaller TrueType file that holds only the glyphs a PDF font needs. subsetTrueType
 * follows composite glyphs to their parts and rewrites glyf, leaving the outlines of glyphs it
 * does not keep empty while keeping every glyph index. It writes long loca offsets and a fresh
 * format 4 cmap for the kept characters. Most other tables are copied unchanged, post is cut to
 * its 32-byte header, and the directory is rebuilt with checksums before head's checksum
 * adjustment is set over the whole file.
 */
#include "report/pdf/truetype_subset.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "report/pdf/big_endian.h"

namespace report::pdf {

namespace {

using namespace big_endian;

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}
// Overwrites four bytes starting at `at`, big-endian; the caller must make sure those bytes are in
// range.
void set32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i) & 0xFF);
}

// A wrapping sum of big-endian 32-bit words; u32 reads zeros past the end, so a final partial word
// is padded with zeros.
std::uint32_t checksum(std::string_view t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) sum += u32(t, i);
  return sum;
}

// Where each glyph's outline lies in glyf, from loca.
std::vector<std::uint32_t> glyphOffsets(const TrueTypeFont& font) {
  const std::string_view loca = font.table("loca");
  // indexToLocFormat in head at offset 50 is 1 for 32-bit offsets; otherwise loca holds 16-bit
  // offsets stored at half their value.
  const bool longOffsets = u16(font.table("head"), 50) == 1;
  std::vector<std::uint32_t> offsets;
  // There are glyphCount + 1 entries, because glyph g spans from offset g to offset g + 1.
  for (int g = 0; g <= font.glyphCount(); ++g) {
    const auto i = static_cast<std::size_t>(g);
    offsets.push_back(longOffsets ? u32(loca, 4 * i) : 2u * u16(loca, 2 * i));
  }
  return offsets;
}

// The glyphs a composite glyph is made of.
std::vector<std::uint16_t> components(std::string_view glyph) {
  std::vector<std::uint16_t> parts;
  // Only a negative contour count marks a composite glyph; simple or empty glyphs have no parts.
  // Component records start after the 10-byte glyph header.
  if (glyph.size() < 10 || static_cast<std::int16_t>(u16(glyph, 0)) >= 0) return parts;
  constexpr std::uint16_t kWords = 0x1, kScale = 0x8, kMore = 0x20, kXYScale = 0x40, kTwoByTwo = 0x80;
  std::size_t at = 10;
  std::uint16_t flags = kMore;
  while ((flags & kMore) && at + 4 <= glyph.size()) {
    flags = u16(glyph, at);
    parts.push_back(u16(glyph, at + 2));
    // Each record holds flags and a glyph index, then arguments of 2 or 4 bytes, then 0, 2, 4 or 8
    // bytes of scale; flags 0x21 (words and more) move 8 bytes on to the next record.
    at += 4 + ((flags & kWords) ? 4 : 2);
    at += (flags & kScale) ? 2 : (flags & kXYScale) ? 4 : (flags & kTwoByTwo) ? 8 : 0;
  }
  return parts;
}

// A format 4 (3,1) cmap, one segment per character.
std::string unicodeCmap(const std::vector<CharacterGlyph>& kept) {
  // Sorted by code point. A character listed twice keeps its first glyph, and only characters
  // below 0xFFFF are included.
  std::map<char32_t, std::uint16_t> chars;
  for (const CharacterGlyph& c : kept)
    if (c.unicode < 0xFFFF) chars.emplace(c.unicode, c.glyph);
  // There is one segment per character plus the final segment the format requires. searchRange is
  // twice the largest power of two not above the segment count, so 5 segments give 8, with
  // entrySelector 2 and rangeShift 2.
  const std::size_t segments = chars.size() + 1;
  std::size_t power = 1, log = 0;
  while (power * 2 <= segments) power *= 2, ++log;

  std::string sub;
  put16(sub, 4);
  put16(sub, 0);  // length, set below
  put16(sub, 0);  // language
  put16(sub, static_cast<std::uint32_t>(segments * 2));
  put16(sub, static_cast<std::uint32_t>(power * 2));
  put16(sub, static_cast<std::uint32_t>(log));
  put16(sub, static_cast<std::uint32_t>(segments * 2 - power * 2));
  for (const auto& [u, g] : chars) put16(sub, u);
  put16(sub, 0xFFFF);
  put16(sub, 0);  // reserved pad
  for (const auto& [u, g] : chars) put16(sub, u);
  put16(sub, 0xFFFF);
  // Each delta makes its one-character segment map to its glyph: U+0041 to glyph 36 stores 36
  // minus 0x41 modulo 65536. The last segment's delta of 1 maps 0xFFFF to 0.
  for (const auto& [u, g] : chars) put16(sub, (g - u) & 0xFFFF);
  put16(sub, 1);
  // All range offsets are 0, so glyphs come from the deltas alone.
  for (std::size_t i = 0; i < segments; ++i) put16(sub, 0);
  sub[2] = static_cast<char>(sub.size() >> 8);
  sub[3] = static_cast<char>(sub.size() & 0xFF);

  std::string cmap;
  put16(cmap, 0);
  put16(cmap, 1);
  put16(cmap, 3);
  put16(cmap, 1);
  // A single encoding record (platform 3, encoding 1), whose subtable follows the 12-byte header.
  put32(cmap, 12);
  return cmap + sub;
}

}  // namespace

std::string subsetTrueType(const TrueTypeFont& font, const std::vector<CharacterGlyph>& kept) {
  const std::vector<std::uint32_t> offsets = glyphOffsets(font);
  const std::string_view glyf = font.table("glyf");
  auto outline = [&](std::uint16_t g) {
    const std::uint32_t from = offsets[g], to = offsets[g + 1u];
    return from < to && to <= glyf.size() ? glyf.substr(from, to - from) : std::string_view();
  };

  // Glyph 0 is always kept. The stack follows composite parts and skips indexes beyond the font as
  // well as glyphs already seen, so cycles end.
  std::set<std::uint16_t> glyphs{0};
  std::vector<std::uint16_t> pending;
  for (const CharacterGlyph& c : kept) pending.push_back(c.glyph);
  while (!pending.empty()) {
    const std::uint16_t g = pending.back();
    pending.pop_back();
    if (g >= font.glyphCount() || !glyphs.insert(g).second) continue;
    for (std::uint16_t part : components(outline(g))) pending.push_back(part);
  }

  std::string newGlyf, newLoca;
  for (int g = 0; g < font.glyphCount(); ++g) {
    // Every glyph index keeps a loca entry, and dropped glyphs get zero length, so glyph numbers,
    // and with them hmtx, stay valid.
    put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    if (!glyphs.count(static_cast<std::uint16_t>(g))) continue;
    newGlyf += outline(static_cast<std::uint16_t>(g));
    // Each outline is padded to a multiple of four bytes.
    newGlyf.resize((newGlyf.size() + 3) & ~std::size_t{3}, '\0');
  }
  put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));

  std::string head(font.table("head"));
  if (head.size() >= 54) {
    set32(head, 8, 0);           // checkSumAdjustment, set once the file is whole
    // Long offsets are set because newLoca is written with put32.
    head[50] = 0, head[51] = 1;  // long loca offsets
  }
  // post without glyph names (version 3): the viewer finds glyphs by cmap.
  std::string post(font.table("post").substr(0, 32));
  if (post.size() == 32) set32(post, 0, 0x00030000);

  std::map<std::string, std::string> tables;  // sorted by tag, as the directory must be
  tables["head"] = head;
  tables["glyf"] = newGlyf;
  tables["loca"] = newLoca;
  tables["cmap"] = unicodeCmap(kept);
  if (!post.empty()) tables["post"] = post;
  // Metrics and hinting tables are copied unchanged when the font has them.
  for (const char* tag : {"hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep", "OS/2"})
    if (const std::string_view t = font.table(tag); !t.empty()) tables[tag] = std::string(t);

  const std::size_t count = tables.size();
  std::size_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  std::string out;
  put32(out, 0x00010000);
  put16(out, static_cast<std::uint32_t>(count));
  put16(out, static_cast<std::uint32_t>(power * 16));
  put16(out, static_cast<std::uint32_t>(log));
  put16(out, static_cast<std::uint32_t>(count * 16 - power * 16));
  // Table data starts after the 12-byte header and the 16-byte records, and each table's offset
  // advances by its length rounded up to four.
  std::size_t offset = 12 + 16 * count;
  std::size_t headAt = 0;
  for (const auto& [tag, data] : tables) {
    out += tag;
    put32(out, checksum(data));
    put32(out, static_cast<std::uint32_t>(offset));
    put32(out, static_cast<std::uint32_t>(data.size()));
    if (tag == "head") headAt = offset;
    offset += (data.size() + 3) & ~std::size_t{3};
  }
  for (const auto& [tag, data] : tables) {
    out += data;
    out.resize((out.size() + 3) & ~std::size_t{3}, '\0');
  }
  // checksum(out) is taken while head's adjustment field is still zero, so the subtraction gives
  // the value that field must hold for the file's total.
  if (head.size() >= 54) set32(out, headAt + 8, 0xB1B0AFBAu - checksum(out));
  return out;
}

}  // namespace report::pdf
