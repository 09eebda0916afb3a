// Preloaded into a program under test: counts the positioned writes the
// storage layer makes and kills the process with SIGKILL just before the
// write number KILL_AFTER_WRITES + 1, so a test can stop a run between any
// two writes. With WRITE_COUNT_FILE set, the number of writes is stored
// there when the program ends normally.
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);

std::atomic<long> writes{0};
long limit = -1;

PwriteFn next(const char* name) { return reinterpret_cast<PwriteFn>(dlsym(RTLD_NEXT, name)); }

ssize_t counted(PwriteFn real, int fd, const void* buf, size_t n, off_t offset) {
  if (limit >= 0 && writes.load() >= limit) kill(getpid(), SIGKILL);
  ++writes;
  return real(fd, buf, n, offset);
}

__attribute__((constructor)) void start() {
  if (const char* s = std::getenv("KILL_AFTER_WRITES")) limit = std::atol(s);
}

__attribute__((destructor)) void finish() {
  const char* path = std::getenv("WRITE_COUNT_FILE");
  if (!path) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "%ld\n", writes.load());
    std::fclose(f);
  }
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  static PwriteFn real = next("pwrite");
  return counted(real, fd, buf, n, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
  static PwriteFn real = next("pwrite64");
  return counted(real, fd, buf, n, offset);
}
