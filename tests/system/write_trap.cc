// Preloaded into a program under test: counts the positioned writes the
// storage layer makes and interrupts the program at one of them.
//   KILL_AFTER_WRITES=N   SIGKILL just before write N + 1; with
//                         KILL_INSIDE_WRITE=1 after the first half of it
//                         (a multi-block write cut in the middle).
//   STOP_AFTER_WRITES=N   SIGSTOP there instead (holding every lock until a
//                         SIGCONT); STOP_AT_FILE=NAME before the first write
//                         to a file whose path ends in NAME.
//   SIGNAL_AFTER_WRITES=N SIGNAL=S   sends itself signal S there and goes on.
//   FULL_AFTER_WRITES=N   from write N + 1 on, every write that would make a
//                         file longer fails with ENOSPC, as on a full disk
//                         (FULL_AT_FILE=NAME: only those to files whose path
//                         ends in NAME); overwriting bytes still works.
//   WRITE_COUNT_FILE=F    the number of writes is stored there at a normal end.
//   SNAPSHOT_ROOT=DIR SNAPSHOT_LOG=F   after every removal of a rollback
//                         journal (a transaction complete), appends
//                         "WRITES DIGEST" of the books under DIR to F.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ledger_digest.h"

namespace {

using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using UnlinkFn = int (*)(const char*);

std::atomic<long> writes{0};
long limit = -1;
int trapSignal = SIGKILL;
bool insideWrite = false;
const char* stopFile = nullptr;
long fullAfter = -1;
const char* fullFile = nullptr;

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool writesTo(int fd, const char* name) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return false;
  return endsWith(std::string(path, static_cast<std::size_t>(n)), name);
}

bool lengthens(int fd, off_t offset, size_t n) {
  struct stat st {};
  return fstat(fd, &st) == 0 && offset + static_cast<off_t>(n) > st.st_size;
}

template <typename Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

ssize_t counted(PwriteFn real, int fd, const void* buf, size_t n, off_t offset) {
  if (limit >= 0 && writes.load() == limit) {
    if (insideWrite && n > 1) real(fd, buf, n / 2, offset);
    kill(getpid(), trapSignal);
  }
  if (stopFile && writesTo(fd, stopFile)) {
    stopFile = nullptr;
    kill(getpid(), SIGSTOP);
  }
  const long number = writes++;
  if (fullAfter >= 0 && number >= fullAfter && (!fullFile || writesTo(fd, fullFile)) && lengthens(fd, offset, n)) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd, buf, n, offset);
}

__attribute__((constructor)) void start() {
  if (const char* s = std::getenv("KILL_AFTER_WRITES")) limit = std::atol(s);
  insideWrite = std::getenv("KILL_INSIDE_WRITE") != nullptr;
  stopFile = std::getenv("STOP_AT_FILE");
  if (const char* s = std::getenv("STOP_AFTER_WRITES")) {
    limit = std::atol(s);
    trapSignal = SIGSTOP;
  }
  if (const char* s = std::getenv("SIGNAL_AFTER_WRITES")) {
    limit = std::atol(s);
    const char* sig = std::getenv("SIGNAL");
    trapSignal = sig ? std::atoi(sig) : SIGTERM;
  }
  if (const char* s = std::getenv("FULL_AFTER_WRITES")) fullAfter = std::atol(s);
  fullFile = std::getenv("FULL_AT_FILE");
}

__attribute__((destructor)) void finish() {
  const char* path = std::getenv("WRITE_COUNT_FILE");
  if (!path) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "%ld\n", writes.load());
    std::fclose(f);
  }
}

void snapshot() {
  const char* root = std::getenv("SNAPSHOT_ROOT");
  const char* log = std::getenv("SNAPSHOT_LOG");
  if (!root || !log) return;
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%ld %llu\n", writes.load(), static_cast<unsigned long long>(ledger_digest::digest(root)));
    std::fclose(f);
  }
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  static PwriteFn real = next<PwriteFn>("pwrite");
  return counted(real, fd, buf, n, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
  static PwriteFn real = next<PwriteFn>("pwrite64");
  return counted(real, fd, buf, n, offset);
}

extern "C" int unlink(const char* path) {
  static UnlinkFn real = next<UnlinkFn>("unlink");
  const int r = real(path);
  if (r == 0 && endsWith(path, ".JRN")) snapshot();
  return r;
}
