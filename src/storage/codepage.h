// Code page 852 is the program's internal text encoding: table fields,
// expression values and screen cells all hold its bytes. UTF-8 appears only
// at the edges (terminal, logs, dbtool output, source-code literals).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace storage::cp852 {

// Unicode code point of each byte 0x80..0xFF of code page 852.
inline constexpr std::array<char16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE,
    0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6,
    0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D,
    0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0};

// Byte for a code point, or -1 when code page 852 has no such character.
constexpr int fromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

constexpr char32_t toCodePoint(unsigned char b) { return b < 0x80 ? char32_t(b) : char32_t(kHighHalf[b - 0x80]); }

// Decodes one UTF-8 sequence starting at s[i]; advances i. Malformed input
// yields U+FFFD and consumes one byte.
constexpr char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
    if (extra != 0) {
      ++i;
      return 0xFFFD;
    }
  }
  if (extra == 0) {
    ++i;
    return b0;
  }
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// UTF-8 → code page 852; characters without a code page 852 form become '?'.
std::string fromUtf8(std::string_view utf8);
// Code page 852 → UTF-8. Bytes below 0x20 stay control characters.
std::string toUtf8(std::string_view cp852);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

// Upper/lower case of one code page 852 byte, Polish and other Latin-2
// letters included (ą→Ą, ł→Ł, ż→Ż, ...). Non-letters are returned unchanged.
unsigned char toUpper(unsigned char b);
unsigned char toLower(unsigned char b);
bool isAlpha(unsigned char b);
bool isUpper(unsigned char b);
bool isLower(unsigned char b);
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Compile-time literal: "Dołączenie"_cp is 10 bytes of code page 852.
template <std::size_t N>
struct Utf8Source {
  char text[N]{};
  consteval Utf8Source(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Literal {
  char bytes[N]{};
  std::size_t length = 0;
  constexpr std::string_view view() const { return {bytes, length}; }
  constexpr operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  constexpr const char* data() const { return bytes; }
  constexpr std::size_t size() const { return length; }
};

template <Utf8Source S>
consteval auto makeLiteral() {
  Literal<sizeof(S.text)> out{};
  std::string_view in(S.text, sizeof(S.text) - 1);
  std::size_t i = 0;
  while (i < in.size()) {
    char32_t cp = decodeUtf8(in, i);
    int b = fromCodePoint(cp);
    if (b < 0) throw "character has no code page 852 form";
    out.bytes[out.length++] = static_cast<char>(b);
  }
  return out;
}

// Joining a literal with text gives a std::string, as joining two
// std::strings would.
template <std::size_t N>
std::string operator+(const Literal<N>& a, std::string_view b) {
  std::string out(a.view());
  out += b;
  return out;
}
template <std::size_t N>
std::string operator+(std::string_view a, const Literal<N>& b) {
  std::string out(a);
  out += b.view();
  return out;
}
template <std::size_t N, std::size_t M>
std::string operator+(const Literal<N>& a, const Literal<M>& b) {
  return a + b.view();
}
// And comparing one with text compares the bytes.
template <std::size_t N>
constexpr bool operator==(const Literal<N>& a, std::string_view b) {
  return a.view() == b;
}

}  // namespace storage::cp852

namespace storage::literals {
template <storage::cp852::Utf8Source S>
consteval auto operator""_cp() {
  return storage::cp852::makeLiteral<S>();
}
}  // namespace storage::literals
