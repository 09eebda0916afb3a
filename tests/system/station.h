// One workstation in a whole-program test: the real program started in the
// background through the shell (which hands its process over with exec), so
// the test can see it stop, continue it and wait for its end; and an
// operator typing into a running program's key pipe.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace station {

class Station {
 public:
  // `command` must end by exec-ing the program.
  explicit Station(const std::string& command) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Station() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Waits until the program stops itself (true) or ends (false).
  bool waitStopped() {
    int status = 0;
    if (::waitpid(pid_, &status, WUNTRACED) != pid_) return false;
    if (WIFSTOPPED(status)) return true;
    finish(status);
    return false;
  }
  void resume() { ::kill(pid_, SIGCONT); }
  // The exit status, or 128 + signal number.
  int wait() {
    if (!ended_) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) == pid_ && WIFSTOPPED(status)) {
      }
      finish(status);
    }
    return status_;
  }

 private:
  void finish(int status) {
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
};

// The writing end of a key pipe; opening waits for the program to open its
// end. Each typed piece is sent as one line.
class Keyboard {
 public:
  explicit Keyboard(const std::string& fifo) : fd_(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("cannot open key pipe " + fifo);
  }
  ~Keyboard() { close(); }
  void type(const std::string& keys) {
    const std::string line = keys + "\n";
    if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("key pipe closed");
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Polls `ready` every 20 ms for up to `seconds`.
inline bool eventually(const std::function<bool()>& ready, double seconds = 60) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ready();
}

}  // namespace station
