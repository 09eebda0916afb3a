/*
 * Builds, encodes and checks the header page of the index. forKey derives the item size, the
 * maximum entry count and its half from the key length through maxEntriesFor. encode lays the
 * fields into a zeroed page. decode reads them back, checks each against the others and returns
 * the first problem as text.
 */
#include "storage/ntx/ntx_header.h"

#include <cstring>

#include "storage/ntx/ntx_bytes.h"

namespace storage::ntx {

namespace {

// Bytes of a page before the first item slot for `maxEntries` entries.
std::size_t slotAreaStart(int maxEntries) { return 2 + 2 * static_cast<std::size_t>(maxEntries + 1); }

// Takes the bytes up to the first zero; with no zero in `size` bytes it returns all of them and
// reports the text as not terminated.
std::string readText(const std::uint8_t* p, std::size_t size, bool* terminated) {
  const void* end = std::memchr(p, 0, size);
  *terminated = end != nullptr;
  std::size_t n = end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - p) : size;
  return std::string(reinterpret_cast<const char*>(p), n);
}

void writeText(std::uint8_t* p, const std::string& text) {
  // Keeps at least one byte of the field unwritten, so the zero already in the page ends the text.
  std::size_t n = text.size() < kExpressionSize - 1 ? text.size() : kExpressionSize - 1;
  std::memcpy(p, text.data(), n);
}

}  // namespace

// Example: key length 10 gives an item of 18 bytes and (1024 - 2) / 20 = 51 slots. That leaves 50
// entries, and 2 + 2 * 51 + 51 * 18 = 1022 bytes fit the page.
int maxEntriesFor(int keyLength) {
  if (keyLength <= 0 || keyLength > kMaxKeyLength) return 0;
  int itemSize = keyLength + 8;
  int slots = static_cast<int>((kPageSize - 2) / static_cast<std::size_t>(itemSize + 2));
  int max = slots - 1;
  // Rounds down to an even count so that halfEntries is exactly half the maximum.
  if (max % 2 != 0) --max;
  return max >= 2 ? max : 0;
}

NtxHeader NtxHeader::forKey(std::string keyExpression, int keyLength, int decimals, bool unique,
                            std::string condition) {
  NtxHeader h;
  h.signature = static_cast<std::uint16_t>(kSignatureStandard | (condition.empty() ? 0 : kSignatureConditionBit));
  h.keyLength = static_cast<std::uint16_t>(keyLength);
  h.itemSize = static_cast<std::uint16_t>(keyLength + 8);
  h.decimals = static_cast<std::uint16_t>(decimals);
  h.maxEntries = static_cast<std::uint16_t>(maxEntriesFor(keyLength));
  h.halfEntries = static_cast<std::uint16_t>(h.maxEntries / 2);
  h.keyExpression = std::move(keyExpression);
  h.unique = unique;
  h.condition = std::move(condition);
  return h;
}

std::array<std::uint8_t, kPageSize> NtxHeader::encode() const {
  // Value-initialised to zero: the unused tail and the text terminators rely on it.
  std::array<std::uint8_t, kPageSize> b{};
  put16(&b[0], signature);
  put16(&b[2], updateCounter);
  put32(&b[4], rootOffset);
  put32(&b[8], freeOffset);
  put16(&b[12], itemSize);
  put16(&b[14], keyLength);
  put16(&b[16], decimals);
  put16(&b[18], maxEntries);
  put16(&b[20], halfEntries);
  writeText(&b[kKeyExpressionOffset], keyExpression);
  b[kUniqueOffset] = unique ? 1 : 0;
  b[kDescendingOffset] = descending ? 1 : 0;
  if (hasCondition()) writeText(&b[kConditionOffset], condition);
  return b;
}

std::string NtxHeader::decode(const std::uint8_t* b, NtxHeader* out) {
  NtxHeader h;
  h.signature = get16(&b[0]);
  h.updateCounter = get16(&b[2]);
  h.rootOffset = get32(&b[4]);
  h.freeOffset = get32(&b[8]);
  h.itemSize = get16(&b[12]);
  h.keyLength = get16(&b[14]);
  h.decimals = get16(&b[16]);
  h.maxEntries = get16(&b[18]);
  h.halfEntries = get16(&b[20]);
  // Masks the condition bit so that both signatures are accepted.
  if ((h.signature & ~kSignatureConditionBit) != kSignatureStandard)
    return "not an index file (signature " + std::to_string(h.signature) + ")";
  if (h.keyLength == 0 || h.keyLength > kMaxKeyLength)
    return "key length " + std::to_string(h.keyLength) + " out of range";
  if (h.itemSize != h.keyLength + 8)
    return "item size " + std::to_string(h.itemSize) + " does not match key length " + std::to_string(h.keyLength);
  if (h.decimals > h.keyLength) return "decimals " + std::to_string(h.decimals) + " exceed the key length";
  // Applies the same sum as maxEntriesFor: the count word, max + 1 slot offsets and max + 1 items
  // must fit one page.
  if (h.maxEntries < 2 || slotAreaStart(h.maxEntries) + std::size_t(h.maxEntries + 1) * h.itemSize > kPageSize)
    return "maximum entries per page " + std::to_string(h.maxEntries) + " does not fit a page";
  if (h.halfEntries < 1 || h.halfEntries > h.maxEntries / 2)
    return "minimum entries per page " + std::to_string(h.halfEntries) + " out of range";
  if (h.rootOffset < kPageSize || h.rootOffset % kPageSize != 0)
    return "root page offset " + std::to_string(h.rootOffset) + " invalid";
  // A zero free offset means an empty free list and is exempt from the page checks.
  if (h.freeOffset != 0 && (h.freeOffset < kPageSize || h.freeOffset % kPageSize != 0))
    return "free page offset " + std::to_string(h.freeOffset) + " invalid";
  bool terminated = false;
  h.keyExpression = readText(&b[kKeyExpressionOffset], kExpressionSize, &terminated);
  if (!terminated) return "key expression not terminated";
  // An empty expression, or one of spaces only, is refused.
  if (h.keyExpression.find_first_not_of(' ') == std::string::npos) return "empty key expression";
  h.unique = b[kUniqueOffset] != 0;
  h.descending = b[kDescendingOffset] != 0;
  if (h.hasCondition()) {
    h.condition = readText(&b[kConditionOffset], kExpressionSize, &terminated);
    if (!terminated) return "condition expression not terminated";
  }
  *out = std::move(h);
  return {};
}

}  // namespace storage::ntx
