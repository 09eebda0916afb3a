/*
 * Runs a test body in a forked child joined to the parent by two pipes, one per direction,
 * carrying newline-ended lines. The child closes every other inherited descriptor, ignores
 * SIGPIPE, arms an alarm, runs the body and leaves with _exit. The parent keeps the write end
 * toward the child and the read end from it. wait closes the write end before reaping, and the
 * destructor kills a child that was not waited for.
 */
#include "support/child_process.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {
// Closes every descriptor the child inherited except the standard ones and
// its channel: an inherited table descriptor shares the parent's open file
// and its locks, and would keep them alive after the parent closes it.
void closeInheritedFiles(int keepA, int keepB) {
  std::vector<int> fds;
  // Numbers are collected and closed only after closedir; the directory's own descriptor is
  // excluded. If /proc/self/fd cannot be opened, nothing is closed.
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (dirent* e = ::readdir(dir)) {
      int fd = std::atoi(e->d_name);
      // Entries beginning with '.' are skipped, along with descriptors 0 to 2 and the two kept
      // ones.
      if (e->d_name[0] != '.' && fd > 2 && fd != keepA && fd != keepB && fd != ::dirfd(dir)) fds.push_back(fd);
    }
    ::closedir(dir);
  }
  for (int fd : fds) ::close(fd);
}
}  // namespace

void LineChannel::send(const std::string& line) {
  std::string data = line + "\n";
  std::size_t done = 0;
  // Loops because write may accept fewer bytes than asked.
  while (done < data.size()) {
    ssize_t n = ::write(out_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the other side is gone; its exit status tells why
    }
    done += static_cast<std::size_t>(n);
  }
}

std::string LineChannel::receive() {
  while (true) {
    // pending_ keeps bytes past the newline for the next call; at end of input any unterminated
    // tail is not returned, only "<eof>".
    auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    char buf[256];
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "<eof>";
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

ChildProcess::ChildProcess(std::function<int(LineChannel&)> body, unsigned alarmSeconds) {
  int down[2], up[2];
  if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The parent's ends, down[1] and up[0], are among the descriptors closed here.
    closeInheritedFiles(down[0], up[1]);
    ::signal(SIGPIPE, SIG_IGN);
    ::alarm(alarmSeconds);
    LineChannel channel(down[0], up[1]);
    // Stays 99 when the body throws.
    int status = 99;
    try {
      status = body(channel);
    } catch (const std::exception& e) {
      channel.send(std::string("exception: ") + e.what());
    } catch (...) {
      channel.send("exception");
    }
    ::_exit(status);
  }
  ::close(down[0]);
  ::close(up[1]);
  // With the child's ends closed in the parent, receive sees "<eof>" once the child exits.
  toChild_ = down[1];
  fromChild_ = up[0];
  channel_ = LineChannel(fromChild_, toChild_);
}

int ChildProcess::wait() {
  // The pipe to the child is closed first, so a child blocked in receive gets "<eof>" and can
  // finish instead of deadlocking the waitpid.
  if (pid_ < 0) return -1;
  ::close(toChild_);
  toChild_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGKILL (9) reports 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Only a child still unwaited is killed; wait then reaps it before the descriptors close.
ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  if (toChild_ >= 0) ::close(toChild_);
  if (fromChild_ >= 0) ::close(fromChild_);
}

}  // namespace testing_support
