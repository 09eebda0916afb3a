// Lines of a text file for the viewer, found by reading 1024-byte blocks
// forward or backward: a line ends at LF or form feed (the mark belongs to
// the line), and a line with no mark within 256 bytes is cut into pieces of
// 256. Going backward gives exactly the lines going forward gives.
// Also the viewer's case-insensitive search in overlapping 4096-byte blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/platform/file.h"

namespace console {

struct TextLine {
  std::string text;         // the bytes before the end mark
  std::uint64_t start = 0;  // file offset of the first byte
  std::uint64_t end = 0;    // offset just after the end mark (or the cut)
};

class TextLines {
 public:
  static constexpr std::size_t kBlock = 1024;
  static constexpr std::size_t kMaxLine = 256;

  // REQUIRES: `file` outlives this object. A closed file has no lines.
  explicit TextLines(const storage::platform::File& file);

  std::uint64_t size() const { return size_; }
  // The line starting at `start`; nullopt at or past the end of the file.
  std::optional<TextLine> lineAt(std::uint64_t start);
  // The line ending at `start` (the one above); nullopt at offset 0.
  std::optional<TextLine> lineBefore(std::uint64_t start);
  // Start of the line holding the byte at `offset`.
  std::uint64_t lineStartOf(std::uint64_t offset);

 private:
  // Byte at offset (REQUIRES: offset < size()).
  unsigned char byteAt(std::uint64_t offset);

  const storage::platform::File& file_;
  std::uint64_t size_ = 0;
  std::vector<char> block_;
  std::uint64_t blockStart_ = 0;
  std::size_t blockLength_ = 0;
  bool blockValid_ = false;
};

inline bool isLineEnd(unsigned char b) { return b == '\n' || b == 12; }

// Offset of the first occurrence of `text` at or after `from`, ignoring
// letter case (code page 852 letters included); nullopt when there is none.
// Reads 4096-byte blocks overlapping by the text's length less one.
std::optional<std::uint64_t> findInFile(const storage::platform::File& file, std::string_view text, std::uint64_t from);

}  // namespace console
