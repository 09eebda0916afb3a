// Runs a program and measures it from a small process forked before the
// benchmark grows: a child forked from the benchmark itself would start
// with the benchmark's memory, and the kernel counts that in the child's
// peak even after exec. The launcher is forked at the start of main() and
// runs each program on request.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench_support {

struct ProgramMeasure {
  int status = -1;  // exit status, or 128 + the signal that ended it
  double seconds = 0;
  long maxRssKiB = 0;  // the program's own peak
  double userSeconds = 0, systemSeconds = 0;
};

class ProgramLauncher {
 public:
  // Forks the launcher. Call first thing in main().
  ProgramLauncher();
  ~ProgramLauncher();
  ProgramLauncher(const ProgramLauncher&) = delete;
  ProgramLauncher& operator=(const ProgramLauncher&) = delete;

  // Runs `argv` in `directory` with `environment` ("NAME=VALUE") added.
  ProgramMeasure run(const std::string& directory, const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment);

 private:
  pid_t pid_ = -1;
  int toLauncher_ = -1, fromLauncher_ = -1;
};

}  // namespace bench_support
