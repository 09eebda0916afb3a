/*
 * Runs benchmark programs through a helper process that is forked once at construction, and
 * reports each run's wall time, exit status, peak memory and user and system processor time. run
 * packs the directory, the argument count, the arguments and the environment entries into one
 * block of NUL-terminated strings, writes the block's 64-bit length and then the block down one
 * pipe, and reads a ProgramMeasure back up another. For each request the helper forks a child,
 * which changes directory, adds the environment entries and execs the first argument; the helper
 * then collects that child's usage with wait4. Each request waits for its reply before run
 * returns. The destructor closes both pipes, which ends the helper's loop, and then waits for the
 * helper.
 */
#include "program_launcher.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace bench_support {

namespace {

// Requests go as one block of NUL-separated strings: directory, argument
// count, arguments, environment entries, preceded by the block's length.
bool readAll(int fd, void* buf, std::size_t n) {
  char* p = static_cast<char*>(buf);
  while (n > 0) {
    // A return of zero means end of file and a negative one an error; both make the read fail,
    // even if part of the data has arrived.
    const ssize_t r = ::read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool writeAll(int fd, const void* buf, std::size_t n) {
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Splits a block on its NUL separators. Each piece is followed by a NUL, so "a\0b\0" yields "a"
// and "b" with no empty trailing piece.
std::vector<std::string> split(const std::string& block) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < block.size()) {
    const std::size_t end = block.find('\0', at);
    out.push_back(block.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

ProgramMeasure launch(const std::vector<std::string>& request) {
  ProgramMeasure m;
  const std::string& directory = request.at(0);
  // The second string is the argument count. Arguments occupy positions 2 to 2 + argc - 1, and
  // everything after them is an environment entry.
  const std::size_t argc = std::stoul(request.at(1));
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return m;
  if (pid == 0) {
    // A failed chdir exits with 127, the same status as a failed execv.
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    for (std::size_t i = 2 + argc; i < request.size(); ++i) ::putenv(const_cast<char*>(request[i].c_str()));
    std::vector<char*> argv;
    for (std::size_t i = 0; i < argc; ++i) argv.push_back(const_cast<char*>(request[2 + i].c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child killed by a signal reports 128 plus the signal number; for example, signal 9 gives
  // 137.
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m.maxRssKiB = ru.ru_maxrss;
  // wait4 fills ru for this child only.
  m.userSeconds = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6;
  m.systemSeconds = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
  return m;
}

}  // namespace

ProgramLauncher::ProgramLauncher() {
  int down[2], up[2];
  // down carries requests to the helper and up carries the measures back.
  if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("cannot make the launcher's pipes");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork the launcher");
  if (pid_ == 0) {
    ::close(down[1]);
    ::close(up[0]);
    std::uint64_t size = 0;
    while (readAll(down[0], &size, sizeof size)) {
      std::string block(size, '\0');
      if (!readAll(down[0], block.data(), size)) break;
      const ProgramMeasure m = launch(split(block));
      // The measure is sent as raw bytes, which works because both ends are the same binary.
      if (!writeAll(up[1], &m, sizeof m)) break;
    }
    ::_exit(0);
  }
  ::close(down[0]);
  ::close(up[1]);
  toLauncher_ = down[1];
  fromLauncher_ = up[0];
}

ProgramLauncher::~ProgramLauncher() {
  ::close(toLauncher_);
  ::close(fromLauncher_);
  // Closing toLauncher_ makes the helper's next read see end of file, so it exits and waitpid can
  // return.
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

ProgramMeasure ProgramLauncher::run(const std::string& directory, const std::vector<std::string>& argv,
                                    const std::vector<std::string>& environment) {
  // For directory w and arguments p and -x, the block is "w\0" "2\0" "p\0" "-x\0", followed by any
  // environment entries.
  std::string block = directory + '\0' + std::to_string(argv.size()) + '\0';
  for (const std::string& a : argv) block += a + '\0';
  for (const std::string& e : environment) block += e + '\0';
  const std::uint64_t size = block.size();
  ProgramMeasure m;
  if (!writeAll(toLauncher_, &size, sizeof size) || !writeAll(toLauncher_, block.data(), block.size()) ||
      !readAll(fromLauncher_, &m, sizeof m))
    throw std::runtime_error("the launcher is gone");
  return m;
}

}  // namespace bench_support
