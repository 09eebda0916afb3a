/*
 * Keeps a file's pending changes in memory as 4096-byte pages, each holding the bytes it had on
 * disk before its first change and the bytes it has now, and sends a File's reads, writes, size,
 * truncation and sync through that stage while one is attached and not ended. A write first fills
 * each page it touches from the disk through File::diskReadAt and then copies the new bytes in. A
 * read joins staged pages with single disk reads over each run of unstaged pages, and gives zeros
 * past the lowest truncation or the disk's length. settle() makes the staged length the new disk
 * baseline once the changes are on disk, and discard() goes back to that baseline. File's attach,
 * take and release methods keep the stage's back pointer naming the open file that holds it, or
 * null.
 */
#include "storage/platform/file_stage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/platform/file.h"

namespace storage::platform {

// All three lengths start at the disk length: nothing is staged yet and no truncation has cut
// below it.
FileStage::FileStage(std::string path, std::uint64_t diskLength)
    : path_(std::move(path)), diskLength_(diskLength), length_(diskLength), lowWater_(diskLength) {}

int FileStage::materialize(const File& disk, std::uint64_t number) {
  // pages_ is indexed by page number, so it grows to reach `number`; the slots between stay null
  // until a write stages them.
  if (number >= pages_.size()) pages_.resize(number + 1);
  // A page already staged is left alone, so its "before" bytes stay those of its first change.
  if (pages_[number]) return 0;
  auto page = std::make_unique<Page>();
  page->before.assign(kPageBytes, '\0');
  const std::uint64_t start = number * kPageBytes;
  if (start < diskLength_) {
    // Only the part of the page inside the disk file is read. For example, with diskLength_ 5000,
    // page 1 starts at 4096 and reads min(4096, 904) = 904 bytes; the rest stays zero.
    const std::size_t n = static_cast<std::size_t>(std::min(kPageBytes, diskLength_ - start));
    const long got = disk.diskReadAt(start, page->before.data(), n);
    // On a failed read the page is not kept and its slot stays null. The result is errno, or EIO
    // when errno is 0.
    if (got < 0) return errno ? errno : EIO;
  }
  page->after = page->before;
  // Past a truncation the page's former disk bytes are gone.
  const std::uint64_t limit = diskLimit();
  // Example: with the file truncated to 5000 while the disk still holds 8192 bytes, page 1 keeps
  // 904 bytes in "after" and zeros the rest, while "before" keeps what the disk holds.
  if (limit < start + kPageBytes) {
    const std::size_t keep = limit > start ? static_cast<std::size_t>(limit - start) : 0;
    std::fill(page->after.begin() + static_cast<std::ptrdiff_t>(keep), page->after.end(), '\0');
  }
  pages_[number] = std::move(page);
  // touched_ gets each page once, in the order the pages were first staged.
  touched_.push_back(number);
  return 0;
}

long FileStage::read(const File& disk, std::uint64_t offset, void* buf, std::size_t n) const {
  // A read at or past the staged length returns 0 bytes.
  if (offset >= length_) return 0;
  const std::uint64_t end = std::min<std::uint64_t>(offset + n, length_);
  char* out = static_cast<char*>(buf);
  std::uint64_t pos = offset;
  while (pos < end) {
    const std::uint64_t number = pos / kPageBytes;
    if (number < pages_.size() && pages_[number]) {
      const std::uint64_t chunkEnd = std::min(end, (number + 1) * kPageBytes);
      std::memcpy(out + (pos - offset), pages_[number]->after.data() + (pos - number * kPageBytes), chunkEnd - pos);
      pos = chunkEnd;
      continue;
    }
    // A run of pages that are not staged: one read from the disk.
    std::uint64_t runEnd = (number + 1) * kPageBytes;
    while (runEnd < end && !(runEnd / kPageBytes < pages_.size() && pages_[runEnd / kPageBytes])) runEnd += kPageBytes;
    runEnd = std::min(runEnd, end);
    const std::uint64_t limit = diskLimit();
    // Only bytes below diskLimit() come from the disk. Example: with a limit of 5000, pos 4096 and
    // runEnd 8192, 904 bytes are read and 5000..8191 are zero-filled.
    std::uint64_t fromDisk = pos < limit ? std::min(runEnd, limit) - pos : 0;
    if (fromDisk > 0) {
      const long got = disk.diskReadAt(pos, out + (pos - offset), static_cast<std::size_t>(fromDisk));
      if (got < 0) return -1;
      // A short read leaves the rest of the run to the memset below, so those bytes read as zeros.
      fromDisk = static_cast<std::uint64_t>(got);
    }
    std::memset(out + (pos - offset) + fromDisk, 0, static_cast<std::size_t>(runEnd - pos - fromDisk));
    pos = runEnd;
  }
  // The count covers zero-filled bytes too: every byte up to the clamped end is counted.
  return static_cast<long>(end - offset);
}

int FileStage::write(const File& disk, std::uint64_t offset, const void* buf, std::size_t n) {
  // While the stage is dropping, writes report success but change nothing.
  if (dropping_) return 0;
  const char* in = static_cast<const char*>(buf);
  std::uint64_t pos = offset;
  const std::uint64_t end = offset + n;
  while (pos < end) {
    const std::uint64_t number = pos / kPageBytes;
    // When a page cannot be filled, the pages already written in this call stay staged, and
    // length_ is not raised.
    if (int err = materialize(disk, number)) return err;
    const std::uint64_t chunkEnd = std::min(end, (number + 1) * kPageBytes);
    std::memcpy(pages_[number]->after.data() + (pos - number * kPageBytes), in + (pos - offset), chunkEnd - pos);
    pos = chunkEnd;
  }
  // A write only ever lengthens the staged file; truncate() is the only way to shorten it.
  length_ = std::max(length_, end);
  return 0;
}

void FileStage::truncate(std::uint64_t length) {
  if (dropping_) return;
  // Only pages that are already staged need zeroing. Pages staged later get the same cut from
  // lowWater_ through diskLimit() in materialize().
  for (std::uint64_t number : touched_) {
    const std::uint64_t start = number * kPageBytes;
    if (start + kPageBytes <= length) continue;
    const std::size_t keep = length > start ? static_cast<std::size_t>(length - start) : 0;
    std::fill(pages_[number]->after.begin() + static_cast<std::ptrdiff_t>(keep), pages_[number]->after.end(), '\0');
  }
  // lowWater_ only goes down, so bytes cut off by one truncation still read as zeros after a later
  // write extends the file again.
  lowWater_ = std::min(lowWater_, length);
  length_ = length;
}

std::vector<std::uint64_t> FileStage::changedPages() const {
  // The copy is sorted; touched_ itself keeps the order in which pages were staged.
  std::vector<std::uint64_t> out = touched_;
  std::sort(out.begin(), out.end());
  return out;
}

// Called once the staged bytes are on disk. The disk length becomes the staged length, and the
// pages are dropped so that the next change reads fresh "before" bytes.
void FileStage::settle() {
  pages_.clear();
  touched_.clear();
  diskLength_ = lowWater_ = length_;
}

void FileStage::discard(bool dropLater) {
  pages_.clear();
  touched_.clear();
  // The staged length and truncation mark go back to the disk length recorded at the start or at
  // the last settle().
  length_ = lowWater_ = diskLength_;
  dropping_ = dropLater;
}

// The file's own operations go through its stage while one is attached.

void File::attachStage(std::shared_ptr<FileStage> stage) {
  // releaseStage() first clears the previous stage's back pointer if it names this file, so that
  // stage is never left pointing here.
  releaseStage();
  stage_ = std::move(stage);
  if (stage_) stage_->attached_ = this;
}

void File::detachStage() { releaseStage(); }

void File::takeStageFrom(File& other) {
  releaseStage();
  stage_ = std::move(other.stage_);
  // The back pointer moves only if it named `other`; a stage attached elsewhere keeps its own.
  if (stage_ && stage_->attached_ == &other) stage_->attached_ = this;
}

void File::releaseStage() {
  if (stage_ && stage_->attached_ == this) stage_->attached_ = nullptr;
  stage_.reset();
}

// Once end() is called, every operation goes to the disk again, even though the File still holds
// the stage.
bool File::staged() const { return stage_ && !stage_->ended(); }

long File::readAt(std::uint64_t offset, void* buf, std::size_t n) const {
  return staged() ? stage_->read(*this, offset, buf, n) : diskReadAt(offset, buf, n);
}

int File::writeAt(std::uint64_t offset, const void* buf, std::size_t n) {
  return staged() ? stage_->write(*this, offset, buf, n) : diskWriteAt(offset, buf, n);
}

std::int64_t File::size() const { return staged() ? static_cast<std::int64_t>(stage_->length()) : diskSize(); }

int File::truncate(std::uint64_t length) {
  if (!staged()) return diskTruncate(length);
  stage_->truncate(length);
  return 0;
}

// While staged, sync succeeds without touching the disk, which is not written at all until the
// stage's pages are written out.
int File::sync() { return staged() ? 0 : diskSync(); }

}  // namespace storage::platform

namespace storage::platform {

std::filesystem::path fsPath(const std::string& utf8) {
  // The bytes are taken as char8_t, so the path treats them as UTF-8 whatever the locale is.
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8Path(const std::filesystem::path& path) {
  const std::u8string u = path.u8string();
  return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

}  // namespace storage::platform
