/*
 * Builds lookup tables for the case and the letter test of code page 852 bytes, and converts text
 * between that code page and UTF-8. tables() holds one set, built by buildTables on its first call
 * and then shared by every case function and by upper and lower. The conversions work one code
 * point at a time through the header's decodeUtf8, fromCodePoint and toCodePoint.
 */
#include "storage/codepage.h"

namespace storage::cp852 {

namespace {

// Each array is indexed by the byte itself; a byte without a case partner maps to itself in upper
// and lower.
struct Tables {
  unsigned char upper[256];
  unsigned char lower[256];
  bool alpha[256];
};

// Case pairs outside ASCII, as (lower, upper) code page 852 bytes.
constexpr unsigned char kCasePairs[][2] = {
    {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xDE}, {0x86, 0x8F}, {0x88, 0x9D},
    {0x89, 0xD3}, {0x8B, 0x8A}, {0x8C, 0xD7}, {0xAB, 0x8D}, {0x92, 0x91}, {0x93, 0xE2}, {0x94, 0x99}, {0x96, 0x95},
    {0x98, 0x97}, {0x9C, 0x9B}, {0x9F, 0xAC}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9}, {0xA5, 0xA4},
    {0xA7, 0xA6}, {0xA9, 0xA8}, {0xAD, 0xB8}, {0xC7, 0xC6}, {0xBE, 0xBD}, {0xD0, 0xD1}, {0xD4, 0xD2}, {0xD8, 0xB7},
    {0xE4, 0xE3}, {0xE5, 0xD5}, {0xE7, 0xE6}, {0xEA, 0xE8}, {0xEC, 0xED}, {0xEE, 0xDD}, {0xFB, 0xEB}, {0xFD, 0xFC}};

Tables buildTables() {
  Tables t{};
  for (int i = 0; i < 256; ++i) {
    // Starting from the identity means digits, punctuation and unpaired bytes come back unchanged.
    t.upper[i] = t.lower[i] = static_cast<unsigned char>(i);
    t.alpha[i] = (i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z');
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    // ASCII letters differ by 32, e.g. 'a' (97) maps to 'A' (65) and back.
    t.upper[c] = static_cast<unsigned char>(c - 32);
    t.lower[c - 32] = static_cast<unsigned char>(c);
  }
  // Each pair sets both directions and marks both bytes as letters.
  for (const auto& p : kCasePairs) {
    t.upper[p[0]] = p[1];
    t.lower[p[1]] = p[0];
    t.alpha[p[0]] = t.alpha[p[1]] = true;
  }
  t.alpha[0xE1] = true;  // ß has no upper-case form here
  return t;
}

const Tables& tables() {
  // A function-local static is built once, on first use, and C++ makes that first initialisation
  // safe when threads race to it.
  static const Tables t = buildTables();
  return t;
}

}  // namespace

// The byte count is chosen by range, e.g. U+0142 is 322: 0xC0 | 5 gives C5, then 0x80 | 2 gives
// 82.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // decodeUtf8 advances i itself; a malformed sequence yields U+FFFD, which has no byte here, so
    // it also becomes '?'.
    int b = fromCodePoint(decodeUtf8(utf8, i));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string toUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char c : s) appendUtf8(out, toCodePoint(static_cast<unsigned char>(c)));
  return out;
}

unsigned char toUpper(unsigned char b) { return tables().upper[b]; }
unsigned char toLower(unsigned char b) { return tables().lower[b]; }
bool isAlpha(unsigned char b) { return tables().alpha[b]; }
// A letter that has a lower form different from itself; an unpaired letter is therefore neither
// upper nor lower.
bool isUpper(unsigned char b) { return tables().alpha[b] && tables().lower[b] != b; }
bool isLower(unsigned char b) { return tables().alpha[b] && tables().upper[b] != b; }

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(toUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(toLower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace storage::cp852
