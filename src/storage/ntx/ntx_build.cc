// Creating an index file: the tree is built bottom-up from the sorted keys,
// one level at a time, pages written in file order.
#include <algorithm>
#include <cstring>

#include "storage/error.h"
#include "storage/ntx/ntx_index.h"

namespace storage::ntx {

namespace {

// Buffers whole pages and writes them in large sequential blocks.
class PageWriter {
 public:
  PageWriter(platform::File& file, std::uint32_t firstOffset) : file_(file), next_(firstOffset) {}

  std::uint32_t add(const NtxPage& page) {
    if (next_ > 0xFFFFFFFFull - kPageSize) raise(GenCode::Limit, "Index file too large", file_.path(), "create index");
    std::size_t at = buffer_.size();
    buffer_.resize(at + kPageSize);
    page.encode(buffer_.data() + at);
    auto offset = static_cast<std::uint32_t>(next_);
    next_ += kPageSize;
    if (buffer_.size() >= kFlushSize) flush();
    return offset;
  }

  void flush() {
    if (buffer_.empty()) return;
    if (int err = file_.writeAt(bufferStart_, buffer_.data(), buffer_.size()))
      raise(GenCode::Write, "Write error", file_.path(), "create index", dosErrorCode(err));
    bufferStart_ += buffer_.size();
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  platform::File& file_;
  std::uint64_t next_;
  std::uint64_t bufferStart_ = kPageSize;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace

void NtxIndex::writeTree(platform::File& file, NtxHeader& header, const NtxKeyList& keys) {
  const int max = header.maxEntries;
  PageWriter writer(file, kPageSize);
  NtxPage page(header.keyLength, max);

  // Level items are positions in the sorted key list; children[i] is the
  // subtree left of item i and children[n] the rightmost one (empty on the
  // leaf level).
  std::vector<std::uint32_t> items(keys.size());
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = static_cast<std::uint32_t>(i);
  std::vector<std::uint32_t> children;

  auto fillPage = [&](std::size_t from, std::size_t count) {
    page.clear(children.empty() ? 0 : children[from]);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t item = items[from + i];
      page.insert(static_cast<int>(i), children.empty() ? 0 : children[from + i], keys.recno(item), keys.key(item));
    }
    page.setChild(static_cast<int>(count), children.empty() ? 0 : children[from + count]);
  };

  for (;;) {
    const std::size_t n = items.size();
    if (n <= static_cast<std::size_t>(max)) {
      fillPage(0, n);
      header.rootOffset = writer.add(page);
      break;
    }
    // P pages hold n - (P - 1) items; the P - 1 items between them go one
    // level up. Spreading evenly keeps every page between half and full.
    const std::size_t pages = (n + 1 + static_cast<std::size_t>(max)) / static_cast<std::size_t>(max + 1);
    const std::size_t inPages = n - (pages - 1);
    const std::size_t base = inPages / pages, extra = inPages % pages;
    std::vector<std::uint32_t> upItems, upChildren;
    upItems.reserve(pages - 1);
    upChildren.reserve(pages);
    std::size_t pos = 0;
    for (std::size_t p = 0; p < pages; ++p) {
      std::size_t count = base + (p < extra ? 1 : 0);
      fillPage(pos, count);
      upChildren.push_back(writer.add(page));
      pos += count;
      if (p + 1 < pages) upItems.push_back(items[pos++]);
    }
    items = std::move(upItems);
    children = std::move(upChildren);
  }
  writer.flush();
}

std::unique_ptr<NtxIndex> NtxIndex::create(const std::string& path, const NtxDefinition& def, NtxKeyList keys,
                                           const NtxOpenOptions& options) {
  auto bad = [&](const std::string& what) { raise(GenCode::Create, "Create error: " + what, path, "create index"); };
  if (maxEntriesFor(def.keyLength) == 0) bad("key length " + std::to_string(def.keyLength) + " out of range");
  if (def.decimals < 0 || def.decimals > def.keyLength) bad("decimals out of range");
  if (def.keyExpression.empty() || def.keyExpression.size() >= kExpressionSize) bad("key expression empty or too long");
  if (def.condition.size() >= kExpressionSize) bad("condition too long");
  if (keys.keyLength() != def.keyLength) bad("keys of the wrong length");

  NtxHeader header = NtxHeader::forKey(def.keyExpression, def.keyLength, def.decimals, def.unique, def.condition);
  keys.sort();
  if (def.unique) keys.keepFirstOfEachKey();

  // The new index is built beside the old one and takes its name only when
  // complete: a build cut short (a crash, a full disk) leaves the previous
  // file, whose header still names its key for a rebuild, never a headless
  // one.
  const std::string building = path + ".tmp";
  {
    platform::File file;
    if (int err = platform::File::create(building, &file))
      raise(GenCode::Create, "Create error", path, "create index", dosErrorCode(err));
    if (int err = file.truncate(0)) raise(GenCode::Create, "Create error", path, "create index", dosErrorCode(err));
    try {
      writeTree(file, header, keys);
      auto bytes = header.encode();
      if (int err = file.writeAt(0, bytes.data(), bytes.size()))
        raise(GenCode::Write, "Write error", path, "create index", dosErrorCode(err));
    } catch (...) {
      file.close();
      platform::removeFile(building);
      throw;
    }
  }
  if (int err = platform::renameFile(building, path)) {
    platform::removeFile(building);
    raise(GenCode::Create, "Create error", path, "create index", dosErrorCode(err));
  }
  return open(path, options);
}

}  // namespace storage::ntx
