/*
 * Holds one tree page in memory as parallel arrays: count_+1 child offsets, and record numbers and
 * keys for count_ entries, where child i lies left of entry i. decode() fills the arrays from the
 * page's bytes and checks their layout, checkEntries() checks the order of the keys, and encode()
 * writes the arrays back. insert() and erase() shift the arrays.
 */
#include "storage/ntx/ntx_page.h"

#include <algorithm>
#include <cstring>

#include "storage/ntx/ntx_bytes.h"
#include "storage/ntx/ntx_header.h"
#include "storage/ntx/ntx_key.h"

namespace storage::ntx {

// The entry arrays hold one entry more than maxEntries, and the children one more than that.
NtxPage::NtxPage(int keyLength, int maxEntries)
    : keyLength_(keyLength),
      maxEntries_(maxEntries),
      children_(static_cast<std::size_t>(maxEntries) + 2, 0),
      recnos_(static_cast<std::size_t>(maxEntries) + 1, 0),
      keys_((static_cast<std::size_t>(maxEntries) + 1) * static_cast<std::size_t>(keyLength), ' ') {}

// Returns an empty string when the page is accepted, otherwise the reason. The layout is a 16-bit
// count, then maxEntries+1 16-bit item offsets, then items of child, record number and key.
std::string NtxPage::decode(const std::uint8_t* b) {
  const int n = get16(b);
  if (n > maxEntries_)
    return "page holds " + std::to_string(n) + " entries, more than the maximum " + std::to_string(maxEntries_);
  const std::size_t itemSize = static_cast<std::size_t>(keyLength_) + 8;
  const std::size_t slotStart = 2 + 2 * static_cast<std::size_t>(maxEntries_ + 1);
  std::vector<std::uint16_t> used(static_cast<std::size_t>(n) + 1);
  // n+1 offsets are read because item n carries the rightmost child pointer and has no key.
  for (int i = 0; i <= n; ++i) {
    std::uint16_t off = get16(b + 2 + 2 * i);
    // With maxEntries 4 the offset table ends at byte 12, so an item must start at 12 or later and
    // its keyLength+8 bytes must end inside the page.
    if (off < slotStart || off + itemSize > kPageSize)
      return "item offset " + std::to_string(off) + " outside the page";
    used[static_cast<std::size_t>(i)] = off;
  }
  // Two positions sharing an item would show one entry twice.
  std::vector<std::uint16_t> sorted = used;
  std::sort(sorted.begin(), sorted.end());
  // Once sorted, any start closer than itemSize to the one before overlaps it: with items of 18
  // bytes, starts of 12 and 20 are rejected.
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i] < sorted[i - 1] + itemSize) return "overlapping items in a page";
  count_ = n;
  for (int i = 0; i <= n; ++i) {
    const std::uint8_t* item = b + used[static_cast<std::size_t>(i)];
    std::uint32_t child = get32(item);
    // An offset of 0 passes this test and marks a missing child.
    if (child % kPageSize != 0) return "child offset " + std::to_string(child) + " is not a page offset";
    children_[static_cast<std::size_t>(i)] = child;
    // Item n carries only the child pointer.
    if (i < n) {
      recnos_[static_cast<std::size_t>(i)] = get32(item + 4);
      std::memcpy(keys_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(keyLength_), item + 8,
                  static_cast<std::size_t>(keyLength_));
    }
  }
  // A page is either a leaf (every pointer 0) or interior (none 0).
  bool isLeaf = children_[0] == 0;
  for (int i = 1; i <= n; ++i)
    if ((children_[static_cast<std::size_t>(i)] == 0) != isLeaf) return "page mixes leaf and interior pointers";
  return {};
}

std::string NtxPage::checkEntries(bool descending) const {
  // A leaf with no entries is accepted, which lets the root of an empty index be read.
  if (!leaf() && count_ == 0) return "interior page without entries";
  const auto kl = static_cast<std::size_t>(keyLength_);
  for (int i = 0; i < count_; ++i) {
    if (recno(i) == 0) return "entry " + std::to_string(i + 1) + " is for record 0";
    if (i == 0) continue;
    // Each key is compared only with its neighbour, and equal keys pass whatever their record
    // numbers are.
    int c = compareKeyBytes(key(i - 1), key(i), kl);
    if (descending ? c < 0 : c > 0)
      return "keys out of order: entry " + std::to_string(i + 1) + " (record " + std::to_string(recno(i)) +
             ") sorts before the entry ahead of it (record " + std::to_string(recno(i - 1)) + ")";
  }
  return {};
}

void NtxPage::encode(std::uint8_t* out) const {
  // Zeroing first leaves every item past count_ as zero bytes.
  std::memset(out, 0, kPageSize);
  put16(out, static_cast<std::uint32_t>(count_));
  const std::size_t itemSize = static_cast<std::size_t>(keyLength_) + 8;
  const std::size_t slotStart = 2 + 2 * static_cast<std::size_t>(maxEntries_ + 1);
  // Every one of the maxEntries+1 slot offsets is written at a fixed place in index order, so the
  // items come out laid in order however the file laid them.
  for (int i = 0; i <= maxEntries_; ++i) {
    std::size_t off = slotStart + static_cast<std::size_t>(i) * itemSize;
    put16(out + 2 + 2 * i, static_cast<std::uint32_t>(off));
    // Item count_ gets only its child pointer.
    if (i > count_) continue;
    put32(out + off, children_[static_cast<std::size_t>(i)]);
    if (i < count_) {
      put32(out + off + 4, recnos_[static_cast<std::size_t>(i)]);
      std::memcpy(out + off + 8, keyData(i), static_cast<std::size_t>(keyLength_));
    }
  }
}

void NtxPage::setEntry(int i, std::uint32_t recno, std::string_view key) {
  recnos_[static_cast<std::size_t>(i)] = recno;
  std::memcpy(keys_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(keyLength_), key.data(),
              static_cast<std::size_t>(keyLength_));
}

void NtxPage::insert(int i, std::uint32_t leftChild, std::uint32_t recno, std::string_view key) {
  const auto pos = static_cast<std::size_t>(i);
  const auto n = static_cast<std::size_t>(count_);
  const auto kl = static_cast<std::size_t>(keyLength_);
  // Children pos..n move right by one, and the new left child takes slot pos. With count 2 and i
  // 1, [c0,c1,c2] becomes [c0,L,c1,c2], so c1 stays right of the new entry. On a page already
  // holding maxEntries entries this uses the extra array slot.
  std::memmove(&children_[pos + 1], &children_[pos], (n + 1 - pos) * sizeof(std::uint32_t));
  if (n > pos) {
    std::memmove(&recnos_[pos + 1], &recnos_[pos], (n - pos) * sizeof(std::uint32_t));
    std::memmove(keys_.data() + (pos + 1) * kl, keys_.data() + pos * kl, (n - pos) * kl);
  }
  children_[pos] = leftChild;
  ++count_;
  setEntry(i, recno, key);
}

void NtxPage::erase(int i) {
  const auto pos = static_cast<std::size_t>(i);
  const auto n = static_cast<std::size_t>(count_);
  const auto kl = static_cast<std::size_t>(keyLength_);
  // Entry i goes together with its left child, and the right child moves into slot i: erase(0)
  // turns [c0,c1,c2] into [c1,c2].
  std::memmove(&children_[pos], &children_[pos + 1], (n - pos) * sizeof(std::uint32_t));
  if (n > pos + 1) {
    std::memmove(&recnos_[pos], &recnos_[pos + 1], (n - pos - 1) * sizeof(std::uint32_t));
    std::memmove(keys_.data() + pos * kl, keys_.data() + (pos + 1) * kl, (n - pos - 1) * kl);
  }
  --count_;
}

void NtxPage::clear(std::uint32_t rightmost) {
  count_ = 0;
  // The emptied page keeps one child pointer, so it stays a leaf only when rightmost is 0.
  children_[0] = rightmost;
}

}  // namespace storage::ntx
