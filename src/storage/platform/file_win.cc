// The file API on Windows: handles opened with the share mode an open mode
// means, positioned reads and writes through OVERLAPPED offsets, byte-range
// locks with LockFileEx on exactly the ranges of the lock convention. Paths
// are UTF-8 and go to the wide-character API.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "storage/platform/file.h"

namespace storage::platform {

namespace {

// An empty input returns at once, because MultiByteToWideChar fails on a zero length. Otherwise
// the first call measures the length and the second fills the string.
std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(const wchar_t* text) {
  // With a length of -1 the count includes the terminating null, so n <= 1 means an empty text or
  // a failure. The string is sized n - 1, and the null lands on the string's own terminator.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<std::size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

// The errno value callers expect for a Windows error.
int errnoOf(DWORD error) {
  // Errors not listed here all become EIO.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    // Sharing and lock violations become EAGAIN: another open handle or lock holds the file.
    case ERROR_LOCK_VIOLATION:
      return EAGAIN;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

int lastErrno() { return errnoOf(GetLastError()); }

HANDLE handleOf(void* h) { return static_cast<HANDLE>(h); }

// Splits the 64-bit offset into the two OVERLAPPED halves. For example, offset 0x100000010 gives
// OffsetHigh 1 and Offset 0x10. Each call builds its own OVERLAPPED, which carries its offset.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

bool isDirectory(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

int openHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition, File* out, void** handle,
               std::string* outPath) {
  const std::wstring w = wide(path);
  // A directory is refused with EISDIR before CreateFileW is called.
  if (isDirectory(w)) return EISDIR;
  HANDLE h = CreateFileW(w.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastErrno();
  // The old handle is closed only after the new one opened, so a failed open leaves `out` as it
  // was. close() also gives back its locks and stage.
  out->close();
  *handle = h;
  *outPath = path;
  return 0;
}

}  // namespace

File::~File() { close(); }

bool File::isOpen() const { return handle_ != nullptr; }

File::File(File&& o) noexcept
    : handle_(o.handle_), held_(std::move(o.held_)), path_(std::move(o.path_)), writable_(o.writable_) {
  // takeStageFrom moves the stage and its back pointer to this file. Nulling o.handle_ keeps o's
  // destructor from closing the handle.
  takeStageFrom(o);
  o.handle_ = nullptr;
}

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    // close() first gives back this file's own handle, locks and stage before it takes o's.
    close();
    handle_ = o.handle_;
    path_ = std::move(o.path_);
    writable_ = o.writable_;
    takeStageFrom(o);
    held_ = std::move(o.held_);
    o.handle_ = nullptr;
  }
  return *this;
}

int File::open(const std::string& path, Access access, File* out, Share share) {
  const DWORD rights = GENERIC_READ | (access == Access::ReadWrite ? GENERIC_WRITE : 0);
  // With Share::Nothing the share mode is 0, so any other open of the file fails with a sharing
  // violation (EAGAIN) while this handle is open.
  const DWORD shareMode = share == Share::Nothing ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const int err = openHandle(path, rights, shareMode, OPEN_EXISTING, out, &out->handle_, &out->path_);
  if (!err) out->writable_ = access == Access::ReadWrite;
  return err;
}

int File::create(const std::string& path, File* out) {
  // OPEN_ALWAYS opens the file or creates it. createNew below uses CREATE_NEW, which fails with
  // EEXIST when the name exists.
  const int err = openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             OPEN_ALWAYS, out, &out->handle_, &out->path_);
  if (!err) out->writable_ = true;
  return err;
}

int File::createNew(const std::string& path, File* out) {
  return openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    CREATE_NEW, out, &out->handle_, &out->path_);
}

void File::close() {
  if (handle_) {
    // Windows frees a handle's locks some time after it is closed; they are
    // given back first so another station can take them at once.
    for (const HeldLock& l : held_) {
      OVERLAPPED ov = at(l.offset);
      UnlockFileEx(handleOf(handle_), 0, static_cast<DWORD>(l.length & 0xFFFFFFFFu), static_cast<DWORD>(l.length >> 32),
                   &ov);
    }
    CloseHandle(handleOf(handle_));
  }
  handle_ = nullptr;
  // Locks, the writable flag and the stage are reset even when no handle was open.
  held_.clear();
  writable_ = false;
  releaseStage();
}

long File::diskReadAt(std::uint64_t offset, void* buf, std::size_t n) const {
  std::size_t done = 0;
  while (done < n) {
    // Reads go in chunks of at most 1 GiB, so each count fits a DWORD.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
    OVERLAPPED ov = at(offset + done);
    DWORD got = 0;
    if (!ReadFile(handleOf(handle_), static_cast<char*>(buf) + done, chunk, &got, &ov)) {
      // Reaching the end of the file is not an error: the bytes read so far are returned.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      errno = lastErrno();
      return -1;
    }
    // A read of zero bytes also means the end of the file; without this check the loop would not
    // end.
    if (got == 0) break;
    done += got;
  }
  return static_cast<long>(done);
}

int File::diskWriteAt(std::uint64_t offset, const void* buf, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
    OVERLAPPED ov = at(offset + done);
    DWORD put = 0;
    // On failure the errno value is returned. Bytes written by earlier chunks stay written.
    if (!WriteFile(handleOf(handle_), static_cast<const char*>(buf) + done, chunk, &put, &ov)) return lastErrno();
    done += put;
  }
  return 0;
}

std::int64_t File::diskSize() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handleOf(handle_), &size)) return -1;
  return static_cast<std::int64_t>(size.QuadPart);
}

int File::diskTruncate(std::uint64_t length) {
  FILE_END_OF_FILE_INFO info{};
  info.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  // Sets the end of the file, which shortens it or extends it.
  return SetFileInformationByHandle(handleOf(handle_), FileEndOfFileInfo, &info, sizeof info) ? 0 : lastErrno();
}

int File::diskSync() { return FlushFileBuffers(handleOf(handle_)) ? 0 : lastErrno(); }

bool File::lock(std::uint64_t offset, std::uint64_t length, LockKind kind) {
  // A range already held in the same kind is not locked again: Windows would stack a second lock
  // on the same handle. Asking for Read while holding Write also counts as held.
  for (HeldLock& l : held_) {
    if (l.offset != offset || l.length != length) continue;
    if (l.kind == kind || kind == LockKind::Read) return true;
    // A shared lock becomes exclusive: given up first, as Windows will not
    // convert one; another station may take the range in between.
    unlock(offset, length);
    break;
  }
  OVERLAPPED ov = at(offset);
  // LOCKFILE_FAIL_IMMEDIATELY makes a contended range return false at once instead of waiting.
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Write ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (!LockFileEx(handleOf(handle_), flags, 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
                  static_cast<DWORD>(length >> 32), &ov))
    return false;
  // The range is recorded so that unlock() and close() give back exactly this range.
  held_.push_back({offset, length, kind});
  return true;
}

void File::unlock(std::uint64_t offset, std::uint64_t length) {
  // Matches on offset and length only. An unknown range is ignored, with no call to Windows.
  auto it = std::find_if(held_.begin(), held_.end(),
                         [&](const HeldLock& l) { return l.offset == offset && l.length == length; });
  if (it == held_.end()) return;
  held_.erase(it);
  OVERLAPPED ov = at(offset);
  UnlockFileEx(handleOf(handle_), 0, static_cast<DWORD>(length & 0xFFFFFFFFu), static_cast<DWORD>(length >> 32), &ov);
}

bool File::isLockedElsewhere(std::uint64_t offset, std::uint64_t length, LockKind kind) const {
  // Windows cannot ask; the range is tried and given back at once.
  OVERLAPPED ov = at(offset);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Write ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  const DWORD low = static_cast<DWORD>(length & 0xFFFFFFFFu), high = static_cast<DWORD>(length >> 32);
  // Any failure of LockFileEx counts as locked elsewhere.
  if (!LockFileEx(handleOf(handle_), flags, 0, low, high, &ov)) return true;
  OVERLAPPED again = at(offset);
  UnlockFileEx(handleOf(handle_), 0, low, high, &again);
  return false;
}

bool fileExists(const std::string& path) {
  const DWORD a = GetFileAttributesW(wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool directoryExists(const std::string& path) { return isDirectory(wide(path)); }

int removeFile(const std::string& path) { return DeleteFileW(wide(path).c_str()) ? 0 : lastErrno(); }

int renameFile(const std::string& from, const std::string& to) {
  // MOVEFILE_REPLACE_EXISTING replaces a target that exists, and MOVEFILE_WRITE_THROUGH returns
  // only once the move is flushed.
  return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : lastErrno();
}

int syncFiles(const std::vector<const File*>& files) {
  // Windows has no flush of a whole volume for an ordinary program: each
  // file is flushed on its own.
  for (const File* f : files)
    if (!FlushFileBuffers(handleOf(f->handle_))) return lastErrno();
  return 0;
}

long processId() { return static_cast<long>(GetCurrentProcessId()); }

namespace {

// Names are tried until one can be made: the create fails on a name that
// exists, so nothing someone else made or planted is taken.
template <class Make>
std::string makeUnique(const std::string& parent, const std::string& prefix, Make make) {
  std::string base = parent;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // The seed mixes the performance counter with the process id, and each attempt steps n on. The
  // name ends in n modulo 10^9 as decimal digits.
  unsigned long long n = static_cast<unsigned long long>(now.QuadPart) ^ (GetCurrentProcessId() * 2654435761ull);
  for (int attempt = 0; attempt < 1000; ++attempt, n = n * 6364136223846793005ull + 1442695040888963407ull) {
    const std::string candidate = base + prefix + std::to_string(n % 1000000000ull);
    if (make(wide(candidate))) return candidate;
    // Only a name that already exists leads to another try. Any other error, or 1000 tries used
    // up, returns an empty string.
    if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return std::string();
  }
  return std::string();
}

}  // namespace

std::string makeUniqueDirectory(const std::string& parent, const std::string& prefix) {
  return makeUnique(parent, prefix, [](const std::wstring& w) { return CreateDirectoryW(w.c_str(), nullptr) != 0; });
}

std::string makeUniqueFile(const std::string& parent, const std::string& prefix) {
  return makeUnique(parent, prefix, [](const std::wstring& w) {
    // CREATE_NEW with share mode 0 makes the file. It is closed at once, which leaves an empty
    // file under the name.
    const HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  });
}

std::string temporaryDirectory() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  // GetTempPathW returns the length without the null when the path fits, a larger required size
  // when it does not, and 0 on failure. Only the first case keeps the text.
  buffer[n <= MAX_PATH ? n : 0] = L'\0';
  std::string dir = n ? narrow(buffer) : std::string("C:/");
  for (char& c : dir)
    if (c == '\\') c = '/';
  // The trailing slash is dropped, except from a drive root. For example, "C:\Temp\" becomes
  // "C:/Temp", while "C:/" stays as it is.
  if (dir.size() > 3 && dir.back() == '/') dir.pop_back();
  return dir;
}

int changeDirectory(const std::string& path) { return SetCurrentDirectoryW(wide(path).c_str()) ? 0 : lastErrno(); }

int syncDirectory(const std::string&) {
  // A directory's entries are made durable by the file system's own
  // journal; there is no handle to flush for them.
  return 0;
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  // An empty path means the current directory. The "\*" pattern matches every entry.
  const std::wstring pattern = wide(path.empty() ? std::string(".") : path) + L"\\*";
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  // When the search fails, the list is empty, the same as for an empty directory.
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = narrow(found.cFileName);
    if (name != "." && name != "..") names.push_back(std::move(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return names;
}

bool sameFile(const std::string& a, const std::string& b) {
  auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
    // Access 0 opens the entry for its attributes only, and FILE_FLAG_BACKUP_SEMANTICS lets
    // directories open too.
    HANDLE h = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, info);
    CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  if (!identity(a, &ia) || !identity(b, &ib)) return false;
  // The volume serial number and the file index identify a file, whatever path names it. If either
  // path cannot be opened, the answer is false.
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

EntryKind entryKind(const std::string& path) {
  const DWORD a = GetFileAttributesW(wide(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  // Reparse points and devices count as Other, so links are not followed.
  return (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) ? EntryKind::Other
                                                                                                 : EntryKind::PlainFile;
}

std::tm localCalendar(std::time_t t) {
  std::tm tm{};
  // localtime_s here takes the result first, in the Windows argument order.
  localtime_s(&tm, &t);
  return tm;
}

}  // namespace storage::platform

#endif  // _WIN32
