#include "console/text_lines.h"

#include <algorithm>

#include "storage/codepage.h"

namespace console {

TextLines::TextLines(const storage::platform::File& file) : file_(file), block_(kBlock) {
  if (file.isOpen()) {
    std::int64_t n = file.size();
    size_ = n > 0 ? static_cast<std::uint64_t>(n) : 0;
  }
}

unsigned char TextLines::byteAt(std::uint64_t offset) {
  if (!blockValid_ || offset < blockStart_ || offset >= blockStart_ + blockLength_) {
    blockStart_ = offset / kBlock * kBlock;
    long n = file_.readAt(blockStart_, block_.data(), kBlock);
    blockLength_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    blockValid_ = true;
    // The file shrank under us: what is gone reads as line ends.
    if (offset >= blockStart_ + blockLength_) return '\n';
  }
  return static_cast<unsigned char>(block_[offset - blockStart_]);
}

std::optional<TextLine> TextLines::lineAt(std::uint64_t start) {
  if (start >= size_) return std::nullopt;
  TextLine line;
  line.start = start;
  // A mark right after 256 bytes still closes the line, so a line of
  // exactly 256 characters is not followed by an empty piece.
  const std::uint64_t limit = std::min<std::uint64_t>(size_, start + kMaxLine + 1);
  std::uint64_t p = start;
  for (; p < limit; ++p) {
    const unsigned char b = byteAt(p);
    if (isLineEnd(b)) {
      line.end = p + 1;
      return line;
    }
    if (p - start == kMaxLine) break;
    line.text.push_back(static_cast<char>(b));
  }
  line.end = p;
  return line;
}

std::uint64_t TextLines::lineStartOf(std::uint64_t offset) {
  if (offset >= size_) offset = size_ == 0 ? 0 : size_ - 1;
  std::uint64_t realStart = offset;
  while (realStart > 0 && !isLineEnd(byteAt(realStart - 1))) --realStart;
  // Pieces of a long line are counted from its real start.
  std::uint64_t start = realStart;
  for (;;) {
    auto line = lineAt(start);
    if (!line || line->end > offset) return start;
    start = line->end;
  }
}

std::optional<TextLine> TextLines::lineBefore(std::uint64_t start) {
  if (start == 0 || size_ == 0) return std::nullopt;
  return lineAt(lineStartOf(std::min(start, size_) - 1));
}

std::optional<std::uint64_t> findInFile(const storage::platform::File& file, std::string_view text,
                                        std::uint64_t from) {
  constexpr std::size_t kSearchBlock = 4096;
  if (text.empty() || text.size() > kSearchBlock || !file.isOpen()) return std::nullopt;
  const std::string needle = storage::cp852::upper(text);
  std::string block(kSearchBlock, '\0');
  std::uint64_t pos = from;
  for (;;) {
    const long n = file.readAt(pos, block.data(), kSearchBlock);
    if (n <= 0 || static_cast<std::size_t>(n) < needle.size()) return std::nullopt;
    const std::string hay = storage::cp852::upper(std::string_view(block.data(), static_cast<std::size_t>(n)));
    if (std::size_t at = hay.find(needle); at != std::string::npos) return pos + at;
    if (static_cast<std::size_t>(n) < kSearchBlock) return std::nullopt;
    // The next block starts early enough to catch a text split across.
    pos += kSearchBlock - (needle.size() - 1);
  }
}

}  // namespace console
