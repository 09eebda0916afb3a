// Preloaded into a program under test: counts the positioned writes the
// storage layer makes and, just before write number N + 1, kills the
// process with SIGKILL (KILL_AFTER_WRITES=N) or stops it with SIGSTOP
// (STOP_AFTER_WRITES=N, holding every lock it has until a SIGCONT), so a
// test can interrupt a run between any two writes. STOP_AT_FILE=NAME stops
// it the same way before its first write to a file whose path ends in NAME.
// With WRITE_COUNT_FILE set, the number of writes is stored there when the
// program ends normally.
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);

std::atomic<long> writes{0};
long limit = -1;
int trapSignal = SIGKILL;
const char* stopFile = nullptr;

bool writesTo(int fd, const char* name) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return false;
  const std::string target(path, static_cast<std::size_t>(n)), tail(name);
  return target.size() >= tail.size() && target.compare(target.size() - tail.size(), tail.size(), tail) == 0;
}

PwriteFn next(const char* name) { return reinterpret_cast<PwriteFn>(dlsym(RTLD_NEXT, name)); }

ssize_t counted(PwriteFn real, int fd, const void* buf, size_t n, off_t offset) {
  if (limit >= 0 && writes.load() == limit) kill(getpid(), trapSignal);
  if (stopFile && writesTo(fd, stopFile)) {
    stopFile = nullptr;
    kill(getpid(), SIGSTOP);
  }
  ++writes;
  return real(fd, buf, n, offset);
}

__attribute__((constructor)) void start() {
  if (const char* s = std::getenv("KILL_AFTER_WRITES")) limit = std::atol(s);
  stopFile = std::getenv("STOP_AT_FILE");
  if (const char* s = std::getenv("STOP_AFTER_WRITES")) {
    limit = std::atol(s);
    trapSignal = SIGSTOP;
  }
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
