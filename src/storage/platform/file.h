// A file by path with positioned reads/writes and non-blocking byte-range
// locks. The only place that talks to the operating system's file API, so
// that another platform needs a second implementation of this header alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace storage::platform {

enum class LockKind { Read, Write };

class FileStage;

class File {
 public:
  enum class Access { ReadOnly, ReadWrite };
  // What other opens of the file may do meanwhile. Windows enforces it as
  // the share mode, which the other systems on a shared directory rely on;
  // elsewhere the lock convention's open-mode byte does the excluding.
  enum class Share { Everything, Nothing };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Returns 0 and fills *out, or the errno value of the failure.
  static int open(const std::string& path, Access access, File* out, Share share = Share::Everything);
  // Opens the file for reading and writing, creating it when missing. An
  // existing file is not truncated: callers lock it first, then truncate.
  static int create(const std::string& path, File* out);
  // Creates a new file for reading and writing; EEXIST when anything (a
  // link included) already has that name, so a name chosen in a shared
  // directory cannot be made to lead elsewhere.
  static int createNew(const std::string& path, File* out);

  bool isOpen() const;
  bool writable() const { return writable_; }
  const std::string& path() const { return path_; }
  void close();

  // Reads up to n bytes at offset; returns the count read (short at end of
  // file), or -1 with errno set.
  long readAt(std::uint64_t offset, void* buf, std::size_t n) const;
  // Writes all n bytes at offset; returns 0 or the errno value.
  int writeAt(std::uint64_t offset, const void* buf, std::size_t n);
  // Returns the size, or -1 with errno set.
  std::int64_t size() const;
  int truncate(std::uint64_t length);
  int sync();

  // While a stage is attached, writes, truncation and sync go to it (held in
  // memory until its transaction commits) and reads see them; the file on
  // disk is not changed. Locks always act on the file itself.
  // The stage knows the file it is attached to while the file is open, so
  // that its transaction writes through this handle (on Windows a table
  // opened exclusively cannot be opened a second time, not even by us).
  void attachStage(std::shared_ptr<FileStage> stage);
  void detachStage();
  const std::shared_ptr<FileStage>& stage() const { return stage_; }
  bool staged() const;

  // The operations on the file on disk, past any stage.
  long diskReadAt(std::uint64_t offset, void* buf, std::size_t n) const;
  int diskWriteAt(std::uint64_t offset, const void* buf, std::size_t n);
  std::int64_t diskSize() const;
  int diskTruncate(std::uint64_t length);
  int diskSync();

  // Non-blocking lock of [offset, offset+length) owned by this open file
  // (not by the process), so two opens of one file in one process exclude
  // each other like two workstations do. True when granted.
  bool lock(std::uint64_t offset, std::uint64_t length, LockKind kind);
  void unlock(std::uint64_t offset, std::uint64_t length);
  // True when another open file holds a conflicting lock on the range.
  bool isLockedElsewhere(std::uint64_t offset, std::uint64_t length, LockKind kind) const;

 private:
  friend int syncFiles(const std::vector<const File*>& files);
  // Stage hand-over for the moves and close() of both implementations.
  void takeStageFrom(File& other);
  void releaseStage();
#ifdef _WIN32
  void* handle_ = nullptr;  // HANDLE
  // Windows stacks a second lock of a range instead of merging it, and
  // refuses an exclusive one the handle itself holds: the ranges held are
  // kept so that locking a held range again succeeds, as it does elsewhere.
  struct HeldLock {
    std::uint64_t offset, length;
    LockKind kind;
  };
  std::vector<HeldLock> held_;
#else
  int fd_ = -1;
#endif
  std::string path_;
  bool writable_ = false;
  std::shared_ptr<FileStage> stage_;
};

// Filesystem helpers working on native paths.
bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);
int removeFile(const std::string& path);                         // 0 or errno
int renameFile(const std::string& from, const std::string& to);  // 0 or errno
// Forces everything written to the files to disk: one flush per file
// system they are on rather than one per file (a journaling file system
// then commits once). 0 or the errno value of the first failure.
int syncFiles(const std::vector<const File*>& files);
// This process's number, to tell its files from other processes'.
long processId();
// Forces the directory's entries (files created, renamed or removed in it)
// to disk; 0 or errno.
int syncDirectory(const std::string& path);

}  // namespace storage::platform

#include <vector>
namespace storage::platform {
// Names of the entries of a directory (without "." and ".."); empty when it
// cannot be read.
std::vector<std::string> listDirectory(const std::string& path);
}  // namespace storage::platform

namespace storage::platform {
// True when both paths name the same existing file (hard links included).
bool sameFile(const std::string& a, const std::string& b);

// What a directory entry is, without following a link.
enum class EntryKind { Missing, PlainFile, Other };
EntryKind entryKind(const std::string& path);
}  // namespace storage::platform

#include <ctime>
namespace storage::platform {
// The local calendar time of `t`.
std::tm localCalendar(std::time_t t);
}  // namespace storage::platform

#include <filesystem>
namespace storage::platform {
// A file-system path from a UTF-8 name, and back. A plain narrow string is
// not taken as UTF-8 by every standard library (MinGW's reads it byte by
// byte), so every path the program builds from its names goes through here.
std::filesystem::path fsPath(const std::string& utf8);
std::string utf8Path(const std::filesystem::path& path);
}  // namespace storage::platform

namespace storage::platform {
// Makes a new directory `parent`/`prefix` followed by characters of its
// own, which no one else made meanwhile; its path, or empty on failure.
std::string makeUniqueDirectory(const std::string& parent, const std::string& prefix);
// Makes a new empty file the same way; its path, or empty on failure.
std::string makeUniqueFile(const std::string& parent, const std::string& prefix);
// The directory for temporary files (TMPDIR; on Windows TMP or TEMP, as
// GetTempPath finds it); never empty.
std::string temporaryDirectory();
// The process's working directory becomes `path`; 0 or errno.
int changeDirectory(const std::string& path);
}  // namespace storage::platform
