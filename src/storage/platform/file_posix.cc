/*
 * Implements File and the file-system helpers on POSIX over a raw descriptor fd_, which is -1
 * while closed. The open functions close what the target holds only after the new descriptor is
 * obtained, so a failed open leaves the target as it was. The disk calls loop over pread and
 * pwrite until the request is done, retrying on EINTR. Locks are open-file-description locks,
 * owned by the open descriptor rather than the process, so two Files of one process conflict as
 * two workstations do; moves and close also hand over or release the attached stage.
 */
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "storage/platform/file.h"

namespace storage::platform {

File::~File() { close(); }

bool File::isOpen() const { return fd_ >= 0; }

// The source is left with fd_ at -1 so its destructor closes nothing.
File::File(File&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)), writable_(o.writable_) {
  takeStageFrom(o);
  o.fd_ = -1;
}

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    // The current descriptor and stage are given up before the other's are taken over.
    close();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    writable_ = o.writable_;
    takeStageFrom(o);
    o.fd_ = -1;
  }
  return *this;
}

// Share is unused here; as the header says, excluding other opens is left to the lock convention.
int File::open(const std::string& path, Access access, File* out, Share) {
  int flags = (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return errno;
  struct stat st {};
  // Opening a directory read-only succeeds, so it is turned away here with EISDIR; when fstat
  // itself fails the descriptor is kept.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  out->close();
  out->fd_ = fd;
  out->path_ = path;
  out->writable_ = access == Access::ReadWrite;
  return 0;
}

int File::create(const std::string& path, File* out) {
  // Without O_TRUNC an existing file keeps its contents; the mode 0666 is reduced by the process
  // umask.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  out->close();
  out->fd_ = fd;
  out->path_ = path;
  out->writable_ = true;
  return 0;
}

int File::createNew(const std::string& path, File* out) {
  // O_EXCL with O_CREAT fails with EEXIST for any existing name, a symbolic link included, without
  // following it.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  out->close();
  out->fd_ = fd;
  out->path_ = path;
  return 0;
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
  releaseStage();
}

// Returns fewer than n bytes only at end of file, where pread returns 0; an error after partial
// progress still returns -1.
long File::diskReadAt(std::uint64_t offset, void* buf, std::size_t n) const {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<long>(done);
}

// A short write is continued from where it stopped until all n bytes are out.
int File::diskWriteAt(std::uint64_t offset, const void* buf, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

std::int64_t File::diskSize() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

int File::diskTruncate(std::uint64_t length) { return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 ? 0 : errno; }

// fdatasync flushes the data and only the metadata needed to read it back, such as the size.
int File::diskSync() { return ::fdatasync(fd_) == 0 ? 0 : errno; }

namespace {
struct flock range(std::uint64_t offset, std::uint64_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // must be 0 for open-file-description locks
  return fl;
}
}  // namespace

// F_OFD_SETLK never waits: a conflicting lock fails at once, and only an interrupted call is
// retried.
bool File::lock(std::uint64_t offset, std::uint64_t length, LockKind kind) {
  struct flock fl = range(offset, length, kind == LockKind::Read ? F_RDLCK : F_WRLCK);
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void File::unlock(std::uint64_t offset, std::uint64_t length) {
  struct flock fl = range(offset, length, F_UNLCK);
  ::fcntl(fd_, F_OFD_SETLK, &fl);
}

// F_OFD_GETLK rewrites fl with a conflicting lock, or sets l_type to F_UNLCK when there is none; a
// failed query reports no conflict.
bool File::isLockedElsewhere(std::uint64_t offset, std::uint64_t length, LockKind kind) const {
  struct flock fl = range(offset, length, kind == LockKind::Read ? F_RDLCK : F_WRLCK);
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// syncfs flushes the whole file system holding the descriptor, so each device is synced once:
// files on devices A, A and B give two calls.
int syncFiles(const std::vector<const File*>& files) {
  std::vector<dev_t> done;
  for (const File* f : files) {
    struct stat st {};
    if (::fstat(f->fd_, &st) != 0) return errno;
    bool seen = false;
    for (dev_t d : done) seen = seen || d == st.st_dev;
    if (seen) continue;
    if (::syncfs(f->fd_) != 0) return errno;
    done.push_back(st.st_dev);
  }
  return 0;
}

long processId() { return static_cast<long>(::getpid()); }

std::string makeUniqueDirectory(const std::string& parent, const std::string& prefix) {
  // mkdtemp replaces the six trailing X in place; a slash is added only when parent lacks one, and
  // an empty parent gives a relative path.
  std::string pattern = parent + (parent.empty() || parent.back() == '/' ? "" : "/") + prefix + "XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string makeUniqueFile(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + (parent.empty() || parent.back() == '/' ? "" : "/") + prefix + "XXXXXX";
  // mkstemp creates the file exclusively; its descriptor is closed at once and the empty file
  // stays for the caller.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::string();
  ::close(fd);
  return pattern;
}

std::string temporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  return tmp && *tmp ? tmp : "/tmp";
}

int changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0 ? 0 : errno; }

int syncDirectory(const std::string& path) {
  // An empty path stands for the working directory.
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

}  // namespace storage::platform

#include <dirent.h>

namespace storage::platform {
std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (!dir) return names;
  // A read error ends the loop just as the end of the directory does, so the list may be partial.
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}
}  // namespace storage::platform

namespace storage::platform {
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // stat follows links, so a symbolic link and its target count as the same file; if either stat
  // fails, the answer is false.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

EntryKind entryKind(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link is Other even when it points at a plain file.
  if (::lstat(path.c_str(), &st) != 0) return EntryKind::Missing;
  return S_ISREG(st.st_mode) ? EntryKind::PlainFile : EntryKind::Other;
}

std::tm localCalendar(std::time_t t) {
  std::tm tm{};
  // tm stays zeroed if localtime_r fails.
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace storage::platform

#endif  // !_WIN32
