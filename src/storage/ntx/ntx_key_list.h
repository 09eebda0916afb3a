// Keys gathered for building an index in one pass: stored flat, sorted by
// key bytes then record number.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace storage::ntx {

class NtxKeyList {
 public:
  explicit NtxKeyList(int keyLength) : keyLength_(keyLength) {}

  int keyLength() const { return keyLength_; }
  void reserve(std::size_t n);
  // The key is padded with blanks or cut to the key length.
  void add(std::string_view key, std::uint32_t recno);
  std::size_t size() const { return order_.size(); }

  // Sorts by key bytes (unsigned; reversed when `descending`), then record
  // number. Afterwards key(i)/recno(i) walk the sorted order.
  void sort(bool descending = false);
  // Drops every entry whose key equals the one before it (after sort()),
  // keeping the lowest record number of each key.
  void keepFirstOfEachKey();

  std::string_view key(std::size_t i) const {
    return {keys_.data() + static_cast<std::size_t>(order_[i]) * static_cast<std::size_t>(keyLength_),
            static_cast<std::size_t>(keyLength_)};
  }
  std::uint32_t recno(std::size_t i) const { return recnos_[order_[i]]; }

 private:
  int keyLength_;
  std::vector<char> keys_;
  std::vector<std::uint32_t> recnos_;
  std::vector<std::uint32_t> order_;  // positions in keys_/recnos_, in sorted order
};

}  // namespace storage::ntx
