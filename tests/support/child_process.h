// A forked child process running a function, with a line channel both ways,
// for tests that need a second real process (locks are per process and per
// open file, so threads would prove nothing).
//
// The child must only use what it opens itself (never a parent's table
// object), must not use GoogleTest assertions, and ends with _exit.
#pragma once

#include <sys/types.h>
#include <functional>
#include <string>

namespace testing_support {

class LineChannel {
 public:
  LineChannel() = default;
  LineChannel(int readFd, int writeFd) : in_(readFd), out_(writeFd) {}
  void send(const std::string& line);
  // The next line without its newline; "<eof>" when the other side closed.
  std::string receive();

 private:
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

class ChildProcess {
 public:
  // Forks and runs body(channel) in the child; its result is the exit
  // status. An exception in the child exits with 99 after sending its text.
  // The child is killed by SIGALRM after `alarmSeconds`, so a call that
  // blocks instead of failing ends the test with an error, not a hang.
  explicit ChildProcess(std::function<int(LineChannel&)> body, unsigned alarmSeconds = 60);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  LineChannel& channel() { return channel_; }
  void send(const std::string& line) { channel_.send(line); }
  std::string receive() { return channel_.receive(); }
  // Waits for the end; the exit status, or 128 + signal number.
  int wait();

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  LineChannel channel_;
};

}  // namespace testing_support
