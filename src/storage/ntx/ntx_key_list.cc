/*
 * Gathers keys flat in one buffer at a stride of the key length, with record numbers in a parallel
 * array and a separate permutation, order_. sort() rearranges only order_, keepFirstOfEachKey()
 * compacts it, and key(i)/recno(i) read through it.
 */
#include "storage/ntx/ntx_key_list.h"

#include <algorithm>
#include <cstring>

namespace storage::ntx {

void NtxKeyList::reserve(std::size_t n) {
  keys_.reserve(n * static_cast<std::size_t>(keyLength_));
  recnos_.reserve(n);
  order_.reserve(n);
}

void NtxKeyList::add(std::string_view key, std::uint32_t recno) {
  const auto kl = static_cast<std::size_t>(keyLength_);
  // Longer keys are cut and shorter ones blank-padded, so every key takes exactly keyLength_
  // bytes. Before sort() the order is insertion order.
  std::size_t n = std::min(key.size(), kl);
  keys_.insert(keys_.end(), key.data(), key.data() + n);
  keys_.insert(keys_.end(), kl - n, ' ');
  order_.push_back(static_cast<std::uint32_t>(recnos_.size()));
  recnos_.push_back(recno);
}

void NtxKeyList::sort(bool descending) {
  // Sorting (8-byte prefix, position) pairs keeps most comparisons inside
  // the array instead of chasing keys all over memory.
  struct Item {
    std::uint64_t prefix;
    std::uint32_t pos;
  };
  const auto kl = static_cast<std::size_t>(keyLength_);
  const std::size_t prefixLength = std::min<std::size_t>(8, kl);
  std::vector<Item> items(recnos_.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto* k = reinterpret_cast<const unsigned char*>(keys_.data() + i * kl);
    std::uint64_t p = 0;
    // The first bytes are packed big-endian and zero-filled past the key length, so comparing
    // integers matches memcmp over the prefix: key "ABC" of length 3 fills the top three bytes and
    // leaves five zero bytes.
    for (std::size_t j = 0; j < 8; ++j) p = (p << 8) | (j < prefixLength ? k[j] : 0);
    // Inverting the prefix reverses its order for a descending sort. The tail comparison below is
    // reversed the same way, while record numbers stay ascending.
    if (descending) p = ~p;
    items[i] = {p, static_cast<std::uint32_t>(i)};
  }
  const char* keys = keys_.data();
  const std::uint32_t* recnos = recnos_.data();
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    // Only keys longer than 8 bytes have bytes beyond the prefix to compare.
    if (kl > 8) {
      int c = std::memcmp(keys + a.pos * kl + 8, keys + b.pos * kl + 8, kl - 8);
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return recnos[a.pos] < recnos[b.pos];
  });
  for (std::size_t i = 0; i < items.size(); ++i) order_[i] = items[i].pos;
}

void NtxKeyList::keepFirstOfEachKey() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    // Each key is compared with the last one kept, so only runs of equal neighbours collapse. This
    // needs sort() first, which puts the lowest record number at the head of each run.
    if (out > 0 && key(out - 1) == key(i)) continue;
    order_[out++] = order_[i];
  }
  order_.resize(out);
}

}  // namespace storage::ntx
