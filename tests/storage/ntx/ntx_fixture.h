// Index files assembled byte by byte from the published layout, without the
// production encoders, so that our reader and writer cannot share a private
// mistake with the files the tests feed them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ntx_fixture {

inline void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
inline unsigned get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
inline std::uint32_t get32(const std::string& b, std::size_t at) {
  return get16(b, at) | (static_cast<std::uint32_t>(get16(b, at + 2)) << 16);
}

struct Item {
  std::uint32_t child;
  std::uint32_t recno;
  std::string key;
};

struct File {
  int keyLength;
  int maxEntries;
  std::string bytes = std::string(1024, '\0');

  // Header page: signature, counter, root, free, item size, key length,
  // decimals, max, half, key expression, unique, descending, condition.
  void header(unsigned signature, unsigned counter, std::uint32_t root, std::uint32_t freePage, int decimals,
              const std::string& expression, bool unique = false, const std::string& condition = {}) {
    put16(bytes, 0, signature);
    put16(bytes, 2, counter);
    put32(bytes, 4, root);
    put32(bytes, 8, freePage);
    put16(bytes, 12, static_cast<unsigned>(keyLength + 8));
    put16(bytes, 14, static_cast<unsigned>(keyLength));
    put16(bytes, 16, static_cast<unsigned>(decimals));
    put16(bytes, 18, static_cast<unsigned>(maxEntries));
    put16(bytes, 20, static_cast<unsigned>(maxEntries / 2));
    bytes.replace(22, expression.size(), expression);
    bytes[278] = unique ? 1 : 0;
    bytes[279] = 0;
    bytes.replace(280, condition.size(), condition);
  }

  // A tree page at `offset` holding `items` (the last one carries only the
  // rightmost child). `slotOrder[i]` is the item slot used for position i,
  // so a test can lay entries out the way a writer that reorders the offset
  // array would; empty means slot i for position i.
  void page(std::uint32_t offset, const std::vector<Item>& items, std::vector<int> slotOrder = {}) {
    if (bytes.size() < offset + 1024) bytes.resize(offset + 1024, '\0');
    const int itemSize = keyLength + 8;
    const std::size_t slots = 2 + 2 * static_cast<std::size_t>(maxEntries + 1);
    if (slotOrder.empty())
      for (int i = 0; i <= maxEntries; ++i) slotOrder.push_back(i);
    put16(bytes, offset, static_cast<unsigned>(items.size() - 1));
    for (int i = 0; i <= maxEntries; ++i) {
      std::size_t slot = slots + static_cast<std::size_t>(slotOrder[static_cast<std::size_t>(i)]) * itemSize;
      put16(bytes, offset + 2 + 2 * static_cast<std::size_t>(i), static_cast<unsigned>(slot));
      if (static_cast<std::size_t>(i) >= items.size()) continue;
      const Item& it = items[static_cast<std::size_t>(i)];
      put32(bytes, offset + slot, it.child);
      put32(bytes, offset + slot + 4, it.recno);
      std::string key = it.key;
      key.resize(static_cast<std::size_t>(keyLength), ' ');
      if (static_cast<std::size_t>(i) + 1 < items.size()) bytes.replace(offset + slot + 8, key.size(), key);
    }
  }

  // A free page: its first four bytes link to the next free page.
  void freePage(std::uint32_t offset, std::uint32_t next) {
    if (bytes.size() < offset + 1024) bytes.resize(offset + 1024, '\0');
    put32(bytes, offset, next);
  }
};

}  // namespace ntx_fixture
