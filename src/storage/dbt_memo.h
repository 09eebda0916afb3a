// The dBase III memo file (.dbt) beside a table with memo fields.
//
// Format constants:
//   block size 512 bytes; block 0 is the header:
//   OFFSET SIZE
//   0      4    number of the next free block
//   A memo's text starts at the beginning of its block and ends with 0x1A 0x1A;
//   a memo field in the table holds the block number as right-aligned text
//   (blank when the memo is empty).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/platform/file.h"

namespace storage {

inline constexpr std::uint32_t kMemoBlockSize = 512;

// The block number a memo field holds: 0 for a blank field; nullopt when the
// field holds anything but a number of blocks (digits, blank padded).
std::optional<std::uint32_t> parseMemoBlock(std::string_view field);
// Writes `block` into a 10-byte memo field, right-aligned (blank for 0).
void writeMemoBlock(char* field, std::uint32_t block);

class DbtMemo {
 public:
  // Opens or creates the memo file; throws storage::Error on failure.
  static DbtMemo open(const std::string& path, bool readOnly);
  static DbtMemo create(const std::string& path);

  platform::File& file() { return file_; }

  // Text of the memo starting at `block`; empty for block 0. Throws when the
  // block lies outside the file.
  std::string read(std::uint32_t block) const;
  // Stores text and returns its block (0 for an empty text). Reuses the
  // blocks of `oldBlock` when the new text fits in them, otherwise appends.
  std::uint32_t write(const std::string& text, std::uint32_t oldBlock);
  void sync() { file_.sync(); }
  const std::string& path() const { return file_.path(); }

 private:
  std::uint32_t nextFreeBlock() const;
  platform::File file_;
  bool readOnly_ = false;
};

}  // namespace storage
