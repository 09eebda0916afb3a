#include "console/text_file.h"

#include <algorithm>
#include <vector>

namespace console {

bool FileHandle::open(const std::string& path, bool writable) {
  position = 0;
  using storage::platform::File;
  return File::open(path, writable ? File::Access::ReadWrite : File::Access::ReadOnly, &file) == 0;
}

bool FileHandle::create(const std::string& path) {
  position = 0;
  return storage::platform::File::create(path, &file) == 0 && file.truncate(0) == 0;
}

bool FREADLN(FileHandle& h, std::string& line, int max) {
  if (max <= 0 || !h.file.isOpen()) {
    line.clear();
    return false;
  }
  const auto m = static_cast<std::size_t>(max);
  // One byte more than the line may hold, so that a CR closing the piece
  // with its LF just behind it still ends the line instead of leaving the
  // LF to start the next one.
  std::vector<char> buf(m + 1);
  const long n = h.file.readAt(h.position, buf.data(), buf.size());
  if (n <= 0) {
    line.assign(m, ' ');
    return false;
  }
  const auto got = static_cast<std::size_t>(n);
  for (std::size_t k = 0; k + 1 < got && k < m; ++k) {
    if (buf[k] == '\r' && buf[k + 1] == '\n') {
      line.assign(buf.data(), k);
      h.position += k + 2;
      return true;
    }
  }
  const std::size_t used = std::min(got, m);
  line.assign(buf.data(), used);
  line.resize(m, ' ');
  h.position += used;
  return true;
}

long FWRITELN(FileHandle& h, std::string_view text, std::optional<long> count, std::string_view lineEnd) {
  if (!h.file.isOpen()) return 0;
  std::string out(text);
  out += lineEnd;
  // A count beyond the text writes the text: nothing past it exists to write.
  std::size_t n = out.size();
  if (count) n = *count <= 0 ? 0 : std::min(n, static_cast<std::size_t>(*count));
  if (n == 0) return 0;
  if (h.file.writeAt(h.position, out.data(), n) != 0) return 0;
  h.position += n;
  return static_cast<long>(n);
}

}  // namespace console
