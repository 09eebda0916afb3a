// One tree page of an .ntx file, decoded into arrays.
//
// Page layout (kPageSize bytes), format constants:
//   OFFSET          SIZE            content
//   0               2               count n of entries
//   2               2 * (max + 1)   slot offsets inside the page, in key order
//   2 + 2*(max+1)   item slots      items of itemSize = keyLength + 8 bytes
// Item: OFFSET 0 SIZE 4 child page offset (0 in a leaf), OFFSET 4 SIZE 4
// record number, OFFSET 8 SIZE keyLength key bytes. The item at position n
// carries only the child pointer of the rightmost subtree.
//
// Foreign writers reorder entries by permuting the offset array; we read any
// permutation and always write the canonical one (slot i at position i), so a
// page we write never depends on the slot order it was read with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace storage::ntx {

class NtxPage {
 public:
  // Room for maxEntries + 1 entries: one more than a page may hold, so an
  // insert can overflow the page before it is split.
  NtxPage(int keyLength, int maxEntries);

  // Decodes a page read from disk. Returns an empty string when it is well
  // formed, otherwise what is wrong (count, slot offsets, mixed leaf and
  // interior pointers, child offsets that are not page offsets).
  std::string decode(const std::uint8_t* bytes);
  // What a decoded page read from disk must also satisfy, cheap to test
  // once per read: entries in key order (reversed when `descending`; equal
  // keys in any record order, as foreign writers leave them), no record
  // number 0, an interior page holding at least one entry. Returns an empty
  // string when they hold, otherwise what is wrong. Pages under half full
  // are not a problem here: foreign writers leave them.
  std::string checkEntries(bool descending) const;
  // Writes the canonical layout. REQUIRES: count() <= maxEntries.
  void encode(std::uint8_t* out) const;

  int count() const { return count_; }
  int keyLength() const { return keyLength_; }
  int maxEntries() const { return maxEntries_; }
  bool leaf() const { return children_[0] == 0; }

  // Child pointers: 0..count(); child(i) is the subtree left of entry i and
  // child(count()) the rightmost subtree.
  std::uint32_t child(int i) const { return children_[static_cast<std::size_t>(i)]; }
  void setChild(int i, std::uint32_t offset) { children_[static_cast<std::size_t>(i)] = offset; }
  std::uint32_t recno(int i) const { return recnos_[static_cast<std::size_t>(i)]; }
  // Valid until the page changes.
  std::string_view key(int i) const {
    return {keys_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(keyLength_),
            static_cast<std::size_t>(keyLength_)};
  }
  const char* keyData(int i) const {
    return keys_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(keyLength_);
  }

  // Replaces key and record number of entry i, keeping its child.
  void setEntry(int i, std::uint32_t recno, std::string_view key);
  // Inserts an entry at position i with `leftChild` as its left subtree; the
  // old entry i and every pointer from child(i) on move one place right.
  // REQUIRES: count() <= maxEntries, key.size() == keyLength.
  void insert(int i, std::uint32_t leftChild, std::uint32_t recno, std::string_view key);
  // Removes entry i together with its left child pointer: child(i + 1)
  // becomes child(i).
  void erase(int i);
  // Empties the page and sets the only pointer (rightmost subtree).
  void clear(std::uint32_t rightmost = 0);

 private:
  int keyLength_;
  int maxEntries_;
  int count_ = 0;
  std::vector<std::uint32_t> children_;  // capacity maxEntries + 2
  std::vector<std::uint32_t> recnos_;    // capacity maxEntries + 1
  std::vector<char> keys_;               // capacity (maxEntries + 1) * keyLength
};

}  // namespace storage::ntx
