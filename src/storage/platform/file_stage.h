// The changes of one file held in memory, page by page, until the
// transaction that staged them writes them all at once (or forgets them).
// Attached to a File, it takes that file's writes, truncation and syncs,
// and the file's reads see the staged bytes over the disk's.
//
// Invariants:
//   (1) The file on disk is not written while the stage is attached; it
//       holds what it held when staging began (or at the last settle()).
//   (2) A staged page keeps the bytes it had on disk before its first
//       change ("before", zeros past the disk's length) and the bytes it
//       has now ("after"); pages are kPageBytes long, numbered from offset 0.
//   (3) Bytes at or past the lowest length the file was truncated to read
//       as zeros, whatever the disk still holds there.
// Plain memory work, no operating-system calls of its own: the disk is read
// through the File it is attached to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace storage::platform {

class File;

class FileStage {
 public:
  static constexpr std::uint64_t kPageBytes = 4096;

  FileStage(std::string path, std::uint64_t diskLength);

  const std::string& path() const { return path_; }
  std::uint64_t diskLength() const { return diskLength_; }
  std::uint64_t length() const { return length_; }
  bool changed() const { return !touched_.empty() || length_ != diskLength_; }

  long read(const File& disk, std::uint64_t offset, void* buf, std::size_t n) const;
  // 0 or the errno value of reading a page's disk bytes.
  int write(const File& disk, std::uint64_t offset, const void* buf, std::size_t n);
  void truncate(std::uint64_t length);

  // Numbers of the changed pages, ascending.
  std::vector<std::uint64_t> changedPages() const;
  // REQUIRES: `number` is a changed page. kPageBytes bytes each.
  const char* before(std::uint64_t number) const { return pages_[number]->before.data(); }
  const char* after(std::uint64_t number) const { return pages_[number]->after.data(); }

  // The staged state is on disk now: it becomes the state before the next
  // changes.
  void settle();
  // Forgets the staged changes. With `dropLater`, writes that still come
  // (a table closing after its day failed) go nowhere.
  void discard(bool dropLater);
  bool dropping() const { return dropping_; }
  // The transaction is over: the file works on the disk again.
  void end() { ended_ = true; }
  bool ended() const { return ended_; }
  // The open file the stage is attached to, or null once it closed.
  File* attachedFile() const { return attached_; }

 private:
  struct Page {
    std::vector<char> before, after;
  };
  // Disk bytes below this offset are the file's; past it they read as zeros.
  std::uint64_t diskLimit() const { return lowWater_ < diskLength_ ? lowWater_ : diskLength_; }
  int materialize(const File& disk, std::uint64_t number);

  std::string path_;
  std::uint64_t diskLength_;
  std::uint64_t length_;
  std::uint64_t lowWater_;
  // Indexed by page number: finding a page costs no hashing.
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<std::uint64_t> touched_;
  bool dropping_ = false;
  bool ended_ = false;
  File* attached_ = nullptr;  // kept by File
  friend class File;
};

}  // namespace storage::platform
