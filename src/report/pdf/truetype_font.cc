/*
 * Parses TrueType files: the table directory at the start locates each table by tag. fromBytes
 * checks for the required tables, reads the metrics from head, hhea, OS/2 and post, and picks the
 * best Unicode cmap subtable, keeping hmtx and that subtable as offsets into the bytes it owns.
 * glyphFor and advance read those spans on each call. readFontFace reads only the directory and
 * the name, post, OS/2 and head tables from disk, to describe a face without loading the whole
 * file. Every field read goes through the big-endian helpers, which return zero past the end of
 * their view.
 */
#include "report/pdf/truetype_font.h"

#include <cstring>
#include <vector>

#include "report/pdf/big_endian.h"
#include "storage/platform/file.h"

namespace report::pdf {

namespace {

using namespace big_endian;

struct TableEntry {
  char tag[4];
  std::uint32_t offset, length;
};

bool isTrueTypeOutline(std::string_view header) {
  const std::uint32_t version = u32(header, 0);
  return version == 0x00010000u || version == 0x74727565u;  // 1.0 or 'true'
}

// The table directory from the file's first bytes; empty when it is not a
// TrueType font.
std::vector<TableEntry> tableDirectory(std::string_view header) {
  std::vector<TableEntry> tables;
  // Fewer than 12 bytes cannot hold the offset table, so the directory is empty.
  if (header.size() < 12 || !isTrueTypeOutline(header)) return tables;
  const std::size_t count = u16(header, 4);
  for (std::size_t i = 0; i < count; ++i) {
    // Directory records follow the 12-byte offset table at 16 bytes each: tag, checksum, offset
    // and length. When the count is larger than the bytes can hold, reading stops at the last
    // whole record.
    const std::size_t at = 12 + 16 * i;
    if (at + 16 > header.size()) break;
    TableEntry e;
    std::memcpy(e.tag, header.data() + at, 4);
    e.offset = u32(header, at + 8);
    e.length = u32(header, at + 12);
    tables.push_back(e);
  }
  return tables;
}

const TableEntry* findTable(const std::vector<TableEntry>& tables, std::string_view tag) {
  for (const TableEntry& e : tables)
    if (std::string_view(e.tag, 4) == tag) return &e;
  return nullptr;
}

// Standard UTF-8 encoding: U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads pairs of bytes and drops a trailing odd byte. A high surrogate followed by a low one joins
// into one code point; an unpaired surrogate is encoded as it stands.
std::string utf16beToUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    char32_t cp = u16(s, i);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < s.size()) {
      const char32_t low = u16(s, i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, cp);
  }
  return out;
}

// One name of the naming table: Windows/Unicode English (US) first, then
// any Windows or Unicode entry, then a Macintosh Roman one (its ASCII part).
std::string nameOf(std::string_view name, int id) {
  // The naming table header holds the record count at 2 and the string storage offset at 4.
  // Records of 12 bytes from offset 6 hold platform, encoding, language, name ID, length and
  // offset.
  const std::size_t count = u16(name, 2);
  const std::size_t strings = u16(name, 4);
  int bestRank = 0;
  std::string best;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = 6 + 12 * i;
    if (u16(name, r + 6) != id) continue;
    const int platform = u16(name, r), encoding = u16(name, r + 2), language = u16(name, r + 4);
    const std::size_t at = strings + u16(name, r + 10), length = u16(name, r + 8);
    // Strings that run past the end of the table are skipped.
    if (at + length > name.size()) continue;
    const std::string_view text = name.substr(at, length);
    int rank = 0;
    std::string value;
    if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
      rank = platform == 3 && language == 0x409 ? 3 : 2;
      value = utf16beToUtf8(text);
    } else if (platform == 1 && encoding == 0) {
      rank = 1;
      for (char c : text)
        if (static_cast<unsigned char>(c) < 0x80) value.push_back(c);
    }
    // Only a strictly higher rank replaces the best, so among records of equal rank the first
    // wins; with no usable record the result is empty.
    if (rank > bestRank) {
      bestRank = rank;
      best = std::move(value);
    }
  }
  return best;
}

FontFaceInfo faceOf(std::string_view name, std::string_view post, std::string_view os2, std::string_view head) {
  FontFaceInfo f;
  f.family = nameOf(name, 1);
  f.subfamily = nameOf(name, 2);
  f.postscriptName = nameOf(name, 6);
  // With no name ID 6, the PostScript name is the family with its spaces removed, so "My Face"
  // gives "MyFace".
  if (f.postscriptName.empty())
    for (char c : f.family)
      if (c != ' ') f.postscriptName.push_back(c);
  // PANOSE begins at byte 32 of OS/2, and its fourth byte is the proportion.
  constexpr std::size_t kPanoseProportion = 32 + 3;
  constexpr int kMonospaced = 9;
  // post's isFixedPitch is the 32-bit field at offset 12; a missing post table reads as zero.
  f.fixedPitch = u32(post, 12) != 0 || (os2.size() > kPanoseProportion && u8at(os2, kPanoseProportion) == kMonospaced);
  const std::uint16_t macStyle = u16(head, 44);
  // fsSelection at 62 is read only when OS/2 holds it. Bit 5 marks bold and bits 0 and 9 mark
  // italic and oblique; a bit set either there or in head's macStyle is enough.
  const std::uint16_t selection = os2.size() >= 64 ? u16(os2, 62) : 0;
  f.bold = (selection & 0x20) != 0 || (macStyle & 1) != 0;
  f.italic = (selection & 0x201) != 0 || (macStyle & 2) != 0;  // italic or oblique
  return f;
}

// The Unicode subtable of the character map: full repertoire (3,10)
// format 12 first, then BMP (3,1) format 4, then the Unicode platform's.
std::string_view unicodeCmap(std::string_view cmap) {
  // The cmap header holds the subtable count at 2, then 8-byte records of platform, encoding and a
  // 32-bit offset starting at offset 4.
  const std::size_t count = u16(cmap, 2);
  std::string_view best;
  int bestRank = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = 4 + 8 * i;
    const int platform = u16(cmap, r), encoding = u16(cmap, r + 2);
    const std::size_t at = u32(cmap, r + 4);
    // Records that point past the table are skipped, and a subtable of any other format gets rank
    // 0, so it is never chosen.
    if (at >= cmap.size()) continue;
    const int format = u16(cmap, at);
    int rank = 0;
    if (platform == 3 && encoding == 10 && format == 12)
      rank = 4;
    else if (platform == 3 && encoding == 1 && format == 4)
      rank = 3;
    else if (platform == 0 && (format == 4 || format == 12))
      rank = 2;
    if (rank > bestRank) {
      bestRank = rank;
      // The view runs to the end of cmap, and the lookups read within it from the start of the
      // subtable.
      best = cmap.substr(at);
    }
  }
  return best;
}

// Format 4 maps BMP characters through segments. The arrays of end codes, start codes, deltas and
// range offsets follow one another, with a 2-byte pad between the first two. The first segment
// whose end is at least ch decides, and ch below that segment's start has no glyph.
std::uint16_t lookupFormat4(std::string_view t, char32_t ch) {
  if (ch > 0xFFFF) return 0;
  const std::size_t segments = u16(t, 6) / 2;
  const std::size_t ends = 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    ranges = deltas + 2 * segments;
  for (std::size_t i = 0; i < segments; ++i) {
    if (ch > u16(t, ends + 2 * i)) continue;
    const std::uint16_t start = u16(t, starts + 2 * i);
    if (ch < start) return 0;
    const std::uint16_t delta = u16(t, deltas + 2 * i);
    const std::uint16_t rangeOffset = u16(t, ranges + 2 * i);
    // Arithmetic is modulo 65536: ch 0x41 with delta 0xFFE2 gives glyph 0x23.
    if (rangeOffset == 0) return static_cast<std::uint16_t>(ch + delta);
    // A non-zero range offset counts in bytes from this segment's own range-offset entry to the
    // glyph array, at two bytes per character past start. A glyph of 0 stays 0; any other glyph
    // gets the delta added.
    const std::uint16_t glyph = u16(t, ranges + 2 * i + rangeOffset + 2 * (ch - start));
    return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
  }
  return 0;
}

// Format 12 has 12-byte groups from offset 16, each holding start, end and start glyph. Characters
// map linearly within a group, so a group 0x4E00 to 0x4E0F that starts at glyph 500 maps 0x4E05 to
// 505.
std::uint16_t lookupFormat12(std::string_view t, char32_t ch) {
  const std::size_t groups = u32(t, 12);
  for (std::size_t i = 0; i < groups; ++i) {
    const std::size_t g = 16 + 12 * i;
    if (g + 12 > t.size()) break;
    const std::uint32_t start = u32(t, g), end = u32(t, g + 4);
    if (ch >= start && ch <= end) return static_cast<std::uint16_t>(u32(t, g + 8) + (ch - start));
  }
  return 0;
}

// Reads the whole file into *bytes. Returns false when the file cannot be opened, its size comes
// back negative, or fewer bytes are read than the size.
bool readAll(const std::string& path, std::string* bytes) {
  storage::platform::File f;
  if (storage::platform::File::open(path, storage::platform::File::Access::ReadOnly, &f) != 0) return false;
  const std::int64_t size = f.size();
  if (size < 0) return false;
  bytes->resize(static_cast<std::size_t>(size));
  return f.readAt(0, bytes->data(), bytes->size()) == static_cast<long>(bytes->size());
}

}  // namespace

std::optional<TrueTypeFont> TrueTypeFont::load(const std::string& path, std::string* error) {
  std::string bytes;
  if (!readAll(path, &bytes)) {
    *error = "cannot read font file " + path;
    return std::nullopt;
  }
  auto font = fromBytes(std::move(bytes), error);
  // Appends the path to the message from fromBytes, so the caller sees which file failed.
  if (!font) *error += ": " + path;
  return font;
}

std::optional<TrueTypeFont> TrueTypeFont::fromBytes(std::string bytes, std::string* error) {
  TrueTypeFont f;
  f.bytes_ = std::move(bytes);
  // A font lacking any of these seven tables is refused; name, OS/2 and post may be missing, and
  // their fields then read as zero or empty.
  for (const char* tag : {"head", "hhea", "hmtx", "maxp", "cmap", "glyf", "loca"})
    if (f.table(tag).empty()) {
      *error = std::string("not a TrueType font (no ") + tag + " table)";
      return std::nullopt;
    }
  const std::string_view head = f.table("head"), hhea = f.table("hhea"), os2 = f.table("OS/2");
  const std::string_view post = f.table("post");
  f.face_ = faceOf(f.table("name"), post, os2, head);
  f.unitsPerEm_ = u16(head, 18);
  // Fonts with fewer than 16 units per em are refused, which also keeps the later divisions by
  // units per em away from zero.
  if (f.unitsPerEm_ < 16) {
    *error = "not a TrueType font (bad units per em)";
    return std::nullopt;
  }
  for (int i = 0; i < 4; ++i) f.bbox_[i] = s16(head, 36 + 2 * static_cast<std::size_t>(i));
  f.ascent_ = s16(hhea, 4);
  f.descent_ = s16(hhea, 6);
  // OS/2 holds capHeight at offset 88 from version 2 on; with an older or missing OS/2 table, the
  // ascent is used instead.
  f.capHeight_ = u16(os2, 0) >= 2 && os2.size() >= 90 ? s16(os2, 88) : f.ascent_;
  // post's italic angle is 16.16 fixed point, so 0xFFF40000 reads as -12.0.
  f.italicAngle_ = static_cast<std::int32_t>(u32(post, 4)) / 65536.0;
  f.glyphCount_ = u16(f.table("maxp"), 4);
  // This is numberOfHMetrics: glyphs from this index on share the last advance, as advance()
  // shows.
  f.horizontalMetrics_ = u16(hhea, 34);
  const std::string_view hmtx = f.table("hmtx");
  // The offset is measured from the start of bytes_, using the view that table() returned into it.
  f.hmtx_ = {static_cast<std::size_t>(hmtx.data() - f.bytes_.data()), hmtx.size()};
  const std::string_view cmap = unicodeCmap(f.table("cmap"));
  if (cmap.empty() || f.horizontalMetrics_ == 0) {
    *error = "TrueType font without a Unicode character map or metrics";
    return std::nullopt;
  }
  f.cmap_ = {static_cast<std::size_t>(cmap.data() - f.bytes_.data()), cmap.size()};
  return f;
}

std::string_view TrueTypeFont::table(std::string_view tag) const {
  const std::string_view all(bytes_);
  // The directory is parsed again on each call.
  const auto tables = tableDirectory(all);
  const TableEntry* e = findTable(tables, tag);
  // A table whose offset or length falls outside the file comes back empty; the length is checked
  // against the remaining size, so the check itself cannot overflow.
  if (!e || e->offset > all.size() || e->length > all.size() - e->offset) return {};
  return all.substr(e->offset, e->length);
}

std::uint16_t TrueTypeFont::glyphFor(char32_t ch) const {
  const std::string_view t = span(cmap_);
  const std::uint16_t glyph = u16(t, 0) == 12 ? lookupFormat12(t, ch) : lookupFormat4(t, ch);
  // Glyph indexes at or beyond maxp's glyph count fall back to 0.
  return glyph < glyphCount_ ? glyph : 0;
}

int TrueTypeFont::advance(std::uint16_t glyph) const {
  // Long metrics in hmtx are 4 bytes each with the advance first; with 200 long metrics, glyph 300
  // uses entry 199.
  const std::size_t g = glyph < horizontalMetrics_ ? glyph : static_cast<std::size_t>(horizontalMetrics_ - 1);
  return u16(span(hmtx_), 4 * g);
}

std::optional<FontFaceInfo> readFontFace(const std::string& path) {
  storage::platform::File f;
  if (storage::platform::File::open(path, storage::platform::File::Access::ReadOnly, &f) != 0) return std::nullopt;
  std::string header(12, '\0');
  // The 12-byte offset table is read first, and then exactly the directory it announces.
  if (f.readAt(0, header.data(), header.size()) != 12 || !isTrueTypeOutline(header)) return std::nullopt;
  header.resize(12 + 16 * std::size_t{u16(header, 4)});
  if (f.readAt(12, header.data() + 12, header.size() - 12) != static_cast<long>(header.size() - 12))
    return std::nullopt;
  const auto tables = tableDirectory(header);
  if (!findTable(tables, "glyf") || !findTable(tables, "cmap")) return std::nullopt;
  auto read = [&](std::string_view tag) {
    std::string bytes;
    // Tables of 16 MiB or more, and tables that fail to read, come back empty, and the field
    // readers then treat them as absent.
    if (const TableEntry* e = findTable(tables, tag); e && e->length < (1u << 24)) {
      bytes.resize(e->length);
      if (f.readAt(e->offset, bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) bytes.clear();
    }
    return bytes;
  };
  FontFaceInfo face = faceOf(read("name"), read("post"), read("OS/2"), read("head"));
  // A face without a family name is refused as well.
  if (face.family.empty()) return std::nullopt;
  return face;
}

}  // namespace report::pdf
