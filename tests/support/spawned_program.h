// A separate program started with its arguments (no shell in between),
// running beside the test until it is waited for. Unlike ChildProcess (a
// forked function) it works on Windows too.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class SpawnedProgram {
 public:
  // argv[0] is the program's path. Raises std::runtime_error when it
  // cannot be started.
  explicit SpawnedProgram(const std::vector<std::string>& argv);
  // Waits for it when not waited for yet.
  ~SpawnedProgram();
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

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
