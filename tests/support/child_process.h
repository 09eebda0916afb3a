// A program started with its arguments (no shell in between) that runs
// beside the test until it is waited for.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
 public:
  // argv[0] is the program's path. Raises std::runtime_error when it
  // cannot be started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  // Waits for it when not waited for yet.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Its exit status; -1 when it did not exit normally.
  int wait();

 private:
#ifdef _WIN32
  void* process_ = nullptr;  // HANDLE
#else
  int pid_ = -1;
#endif
  int status_ = -1;
};

}  // namespace testing_support
