/*
 * Reads and writes dBase III memo text in 512-byte blocks, and converts the block numbers that
 * table memo fields store. Block 0 is a header whose first four bytes, little-endian, hold the
 * next free block. Each memo starts at a block boundary and is padded with NUL bytes to whole
 * blocks. Writers on several stations serialize allocation through a one-byte append lock in the
 * memo file. The next block is always the larger of the header value and the file's real size in
 * blocks, so allocation starts past both.
 */
#include "storage/dbt_memo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "storage/error.h"
#include "storage/lock_layout.h"

namespace storage {

namespace {
constexpr std::uint32_t kMaxMemoBytes = 64u << 20;  // refuse absurd lengths from a damaged file
constexpr char kMemoEnd[2] = {0x1A, 0x1A};

std::uint32_t blocksFor(std::size_t bytes) {
  return static_cast<std::uint32_t>((bytes + kMemoBlockSize - 1) / kMemoBlockSize);
}
}  // namespace

// Blank or empty fields mean no memo (0). Only digits between the outer blanks are accepted, so "4
// 2" or a sign yields nullopt, as does any value above UINT32_MAX, such as "4294967296".
std::optional<std::uint32_t> parseMemoBlock(std::string_view field) {
  std::size_t b = field.find_first_not_of(' ');
  if (b == std::string_view::npos) return 0;
  std::size_t e = field.find_last_not_of(' ');
  std::uint64_t block = 0;
  for (char ch : field.substr(b, e - b + 1)) {
    if (ch < '0' || ch > '9') return std::nullopt;
    block = block * 10 + static_cast<std::uint64_t>(ch - '0');
    if (block > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(block);
}

// A uint32 has at most 10 digits, so the number always fits; 42 becomes eight blanks followed by
// "42".
void writeMemoBlock(char* field, std::uint32_t block) {
  const std::string digits = block ? std::to_string(block) : std::string();
  std::memset(field, ' ', 10);
  std::memcpy(field + 10 - digits.size(), digits.data(), digits.size());
}

DbtMemo DbtMemo::open(const std::string& path, bool readOnly) {
  DbtMemo m;
  int err = platform::File::open(path, readOnly ? platform::File::Access::ReadOnly : platform::File::Access::ReadWrite,
                                 &m.file_);
  if (err) raise(GenCode::Open, "Open error (memo file)", path, "open", dosErrorCode(err));
  m.readOnly_ = readOnly;
  return m;
}

DbtMemo DbtMemo::create(const std::string& path) {
  DbtMemo m;
  int err = platform::File::create(path, &m.file_);
  if (err) raise(GenCode::Create, "Create error (memo file)", path, "create", dosErrorCode(err));
  if (int e = m.file_.truncate(0)) raise(GenCode::Create, "Create error (memo file)", path, "create", dosErrorCode(e));
  std::vector<char> header(kMemoBlockSize, 0);
  header[0] = 1;  // next free block
  header[16] = 0x03;
  if (int e = m.file_.writeAt(0, header.data(), header.size()))
    raise(GenCode::Write, "Write error (memo file)", path, "create", dosErrorCode(e));
  return m;
}

std::uint32_t DbtMemo::nextFreeBlock() const {
  unsigned char b[4] = {0, 0, 0, 0};
  file_.readAt(0, b, 4);
  // The buffer starts zeroed, so when the read fills nothing the header counts as 0 and the file
  // size decides.
  std::uint32_t next = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  // Never trust the header alone: allocate past the real end of the file.
  std::int64_t size = file_.size();
  // Example: header 3 and a file of 2000 bytes give blocksFor 4, so block 4 is returned. An empty
  // file still yields at least block 1, past the header.
  std::uint32_t bySize = size > 0 ? blocksFor(static_cast<std::size_t>(size)) : 1;
  return std::max<std::uint32_t>({next, bySize, 1u});
}

std::string DbtMemo::read(std::uint32_t block) const {
  if (block == 0) return {};
  std::int64_t size = file_.size();
  std::uint64_t start = std::uint64_t(block) * kMemoBlockSize;
  if (size < 0 || start >= static_cast<std::uint64_t>(size))
    raise(GenCode::Corruption, "Corruption detected: memo block " + std::to_string(block) + " outside the memo file",
          file_.path(), "read");
  std::string text;
  std::vector<char> buf(kMemoBlockSize * 8);
  std::uint64_t pos = start;
  // Reads eight blocks at a time and stops at the first 0x1A byte, not only at the pair. The
  // length check runs before each read, so text may pass the cap by up to one chunk.
  while (text.size() < kMaxMemoBytes) {
    long n = file_.readAt(pos, buf.data(), buf.size());
    if (n <= 0) break;
    const char* end = static_cast<const char*>(std::memchr(buf.data(), 0x1A, static_cast<std::size_t>(n)));
    if (end) {
      text.append(buf.data(), static_cast<std::size_t>(end - buf.data()));
      return text;
    }
    text.append(buf.data(), static_cast<std::size_t>(n));
    pos += static_cast<std::uint64_t>(n);
  }
  return text;  // no terminator before the end of the file: take what is there
}

std::uint32_t DbtMemo::write(const std::string& text, std::uint32_t oldBlock) {
  if (readOnly_) raise(GenCode::ReadOnly, "Write to a read-only memo file", file_.path(), "write");
  if (text.empty()) return 0;
  std::string data = text;
  data.append(kMemoEnd, 2);
  const std::uint32_t need = blocksFor(data.size());

  // Other workstations may add memos at the same time: allocation happens
  // under the memo file's own append lock.
  bool locked = false;
  // Up to 200 tries 5 ms apart, about one second, before giving up with the sharing-violation code
  // 32.
  for (int attempt = 0; attempt < 200 && !(locked = file_.lock(kAppendLockOffset, 1, platform::LockKind::Write));
       ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!locked) raise(GenCode::AppendLock, "Memo file is locked by another user", file_.path(), "write", 32);

  std::uint32_t block = 0;
  if (oldBlock != 0) {
    std::string old = read(oldBlock);
    // The old blocks are reused only when the old text plus its terminator needed at least as many
    // blocks. For example, an old 600-byte text (2 blocks) can hold a new 1000-byte text (1002
    // bytes with the terminator, 2 blocks).
    if (blocksFor(old.size() + 2) >= need) block = oldBlock;
  }
  bool appended = block == 0;
  if (appended) block = nextFreeBlock();
  data.resize(std::size_t(need) * kMemoBlockSize, '\0');
  int err = file_.writeAt(std::uint64_t(block) * kMemoBlockSize, data.data(), data.size());
  // The header's next-free counter moves only for an append, and only after the data has been
  // written; on reuse it stays as it was.
  if (!err && appended) {
    std::uint32_t next = block + need;
    unsigned char b[4] = {static_cast<unsigned char>(next), static_cast<unsigned char>(next >> 8),
                          static_cast<unsigned char>(next >> 16), static_cast<unsigned char>(next >> 24)};
    err = file_.writeAt(0, b, 4);
  }
  // The lock is released before any write error is raised.
  file_.unlock(kAppendLockOffset, 1);
  if (err) raise(GenCode::Write, "Write error (memo file)", file_.path(), "write", dosErrorCode(err));
  return block;
}

}  // namespace storage
