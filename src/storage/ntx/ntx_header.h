// The header page (page 0) of an .ntx index file.
//
// Format constants, all integers little-endian:
//   OFFSET SIZE
//   0      2    signature: 6, or 7 when a condition is stored (bit 0x01)
//   2      2    update counter, incremented on every change of the file
//   4      4    file offset of the root page
//   8      4    file offset of the first free page, 0 when none
//   12     2    item size = key length + 8
//   14     2    key length
//   16     2    decimals of a numeric key
//   18     2    maximum entries per page (even)
//   20     2    half of the maximum: minimum fill of a non-root page
//   22     256  key expression text, zero-terminated
//   278    1    unique flag (1 = unique)
//   279    1    descending flag (1 = descending; read, never created here)
//   280    256  condition expression text, zero-terminated (signature bit 0x01)
//   536    488  unused, zero
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace storage::ntx {

inline constexpr std::size_t kPageSize = 1024;
inline constexpr std::uint16_t kSignatureStandard = 6;
inline constexpr std::uint16_t kSignatureConditionBit = 0x01;
inline constexpr std::size_t kExpressionSize = 256;
inline constexpr std::size_t kKeyExpressionOffset = 22;
inline constexpr std::size_t kUniqueOffset = 278;
inline constexpr std::size_t kDescendingOffset = 279;
inline constexpr std::size_t kConditionOffset = 280;
// Longest key a page of kPageSize can hold with at least two entries.
inline constexpr int kMaxKeyLength = 256;

// The largest even entry count whose count word, (max + 1) slot offsets and
// (max + 1) items fit one page; 0 when the key is too long for two entries.
int maxEntriesFor(int keyLength);

struct NtxHeader {
  std::uint16_t signature = kSignatureStandard;
  std::uint16_t updateCounter = 0;
  std::uint32_t rootOffset = 0;
  std::uint32_t freeOffset = 0;
  std::uint16_t itemSize = 0;
  std::uint16_t keyLength = 0;
  std::uint16_t decimals = 0;
  std::uint16_t maxEntries = 0;
  std::uint16_t halfEntries = 0;
  std::string keyExpression;
  bool unique = false;
  bool descending = false;
  std::string condition;  // empty unless the signature carries the condition bit

  bool hasCondition() const { return (signature & kSignatureConditionBit) != 0; }

  // A header for a new index; the signature follows whether `condition` is empty.
  static NtxHeader forKey(std::string keyExpression, int keyLength, int decimals, bool unique, std::string condition);

  std::array<std::uint8_t, kPageSize> encode() const;
  // Decodes and checks every field that does not depend on the file size.
  // Returns an empty string when fine, otherwise what is wrong.
  static std::string decode(const std::uint8_t* page, NtxHeader* out);
};

}  // namespace storage::ntx
