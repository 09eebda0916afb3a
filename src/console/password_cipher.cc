/*
 * Implements the keyed stream transformation and the texts built on it. storedPassword and
 * recordSignature both pad their input to a fixed width and apply transformText with the default
 * key; isUnsetPassword compares a field with the stored form of an empty password.
 */
#include "console/password_cipher.h"

#include <cstdint>
#include <cstdio>

#include "storage/codepage.h"

namespace console {

namespace {

// Part of the stored format, see the header.
constexpr std::uint16_t kGeneratorStart = 0xAAAA;
constexpr std::uint16_t kGeneratorMultiplier = 25173;
constexpr std::uint16_t kGeneratorIncrement = 13849;

// Cuts or pads with blanks, e.g. "AB" at width 4 gives "AB  ", "ABCDEFG" at 6 gives "ABCDEF".
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string transformText(std::string_view text, std::string_view key) {
  std::uint16_t state = kGeneratorStart;
  if (!key.empty()) {
    const unsigned first = static_cast<unsigned char>(key[0]);
    const unsigned second = key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0u;
    // With a hypothetical key "AB": 0x4142 + 2 = 0x4144, and 0xAAAA ^ 0x4144 = 0xEBEE. A one-byte
    // key uses 0 as the second byte.
    state = static_cast<std::uint16_t>(state ^ static_cast<std::uint16_t>(((first << 8) | second) + key.size()));
  }
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The generator steps before each byte, so even byte 0 uses a stepped state, never the start
    // value itself.
    state = static_cast<std::uint16_t>(state * kGeneratorMultiplier + kGeneratorIncrement);
    unsigned char b = static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(state >> 8);
    if (!key.empty()) b ^= static_cast<unsigned char>(key[i % key.size()]);
    out[i] = static_cast<char>(b);
  }
  return out;
}

std::string storedPassword(std::string_view typed) {
  return transformText(padded(storage::cp852::upper(typed), kPasswordLength));
}

bool isUnsetPassword(std::string_view stored) {
  if (stored.find_first_not_of(' ') == std::string_view::npos) return true;
  // Bytes past the sixth must be blank, so a wider field holding the blank form followed by other
  // text counts as set.
  return padded(stored, kPasswordLength) == storedPassword("") &&
         stored.find_first_not_of(' ', kPasswordLength) == std::string_view::npos;
}

std::string recordSignature(std::string_view code, int priority) {
  char digits[16];
  // "%2d" right-aligns: 5 gives " 5", 100 gives "100", which becomes "**".
  std::snprintf(digits, sizeof digits, "%2d", priority);
  std::string two(digits);
  if (two.size() > 2) two = "**";  // the two-place number that does not fit
  return transformText(padded(code, 4) + two);
}

}  // namespace console
