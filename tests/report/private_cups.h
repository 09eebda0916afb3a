// A CUPS scheduler of the test's own: configuration, spool and socket in a
// temp directory, started for the test and stopped with it; the machine's
// printing service is never touched. Its queues have no driver, so a job's
// bytes reach the device untouched (raw reports keep their printer codes,
// PDF jobs stay PDF); the device is a small backend ("capture") that writes
// each job to a file, with the number of copies asked for beside it in
// <file>.copies.
#pragma once

#include <sys/types.h>
#include <string>

#include "support/temp_dir.h"

namespace report_test {

class PrivateCups {
 public:
  // Starts the scheduler and points this process's CUPS clients at it
  // (CUPS_SERVER). Throws std::runtime_error when it does not come up.
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  const std::string& socket() const { return socket_; }
  // Adds an enabled queue whose jobs land in outputFile(name).
  void addQueue(const std::string& name, bool makeDefault = false);
  std::string outputFile(const std::string& queue) const { return dir_.file("out/" + queue + ".job"); }
  // Waits (up to 20 s) for a finished job's file; false when none came.
  bool waitForOutput(const std::string& queue) const;
  // The bytes of the queue's finished job; empty when none came.
  std::string printed(const std::string& queue) const;
  // The scheduler's own log, for failure messages.
  std::string errorLog() const;

 private:
  testing_support::TempDir dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace report_test
