// A CUPS scheduler of the test's own: cupsd started in a temporary
// directory with its own configuration and socket, and queues whose device
// is a file (a sink backend appends each job's bytes to it). The machine's
// own printing service is never touched. CUPS_SERVER points at the socket
// while the object lives.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace report_test {

class RawQueueCups {
 public:
  // Queues by name; the first is the default destination.
  explicit RawQueueCups(const std::vector<std::string>& queues) {
    namespace fs = std::filesystem;
    const std::string d = dir_.path();
    // The scheduler runs its backends as user lp: they must reach the files.
    ::chmod(d.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "out", "bin", "bin/backend"}) fs::create_directories(d + "/" + sub);
    ::chmod((d + "/out").c_str(), 0777);
    fs::create_symlink("/usr/lib/cups/daemon", d + "/bin/daemon");
    fs::create_symlink("/usr/lib/cups/filter", d + "/bin/filter");
    write("bin/backend/sink",
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'direct sink \"Unknown\" \"Test sink\"'; exit 0; fi\n"
          "out=${DEVICE_URI#sink:}\n"
          "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
    ::chmod((d + "/bin/backend/sink").c_str(), 0755);
    write("cupsd.conf", "Listen " + socket() +
                            "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    write("cups-files.conf", "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nCacheDir " + d + "/cache\nStateDir " +
                                 d + "/state\nTempDir " + d + "/spool\nErrorLog " + d + "/log/error_log\nAccessLog " +
                                 d + "/log/access_log\nPageLog " + d + "/log/page_log\nServerBin " + d + "/bin\n");
    std::string printers;
    for (std::size_t i = 0; i < queues.size(); ++i) {
      const std::string out = queueFile(queues[i]);
      testing_support::writeFile(out, "");
      ::chmod(out.c_str(), 0666);
      printers += (i == 0 ? "<DefaultPrinter " : "<Printer ") + queues[i] + ">\nDeviceURI sink:" + out +
                  "\nState Idle\nAccepting Yes\nShared No\n" + (i == 0 ? "</DefaultPrinter>\n" : "</Printer>\n");
    }
    write("printers.conf", printers);

    const std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
    const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      throw std::runtime_error("cannot start cupsd");
    const char* old = std::getenv("CUPS_SERVER");
    hadServer_ = old != nullptr;
    if (old) oldServer_ = old;
    setenv("CUPS_SERVER", socket().c_str(), 1);
    // Ready once the socket accepts; give it a few seconds.
    for (int i = 0; i < 100 && !fs::exists(socket()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  ~RawQueueCups() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (hadServer_) setenv("CUPS_SERVER", oldServer_.c_str(), 1);
    else unsetenv("CUPS_SERVER");
  }

  std::string socket() const { return dir_.path() + "/cups.sock"; }
  std::string queueFile(const std::string& queue) const { return dir_.path() + "/out/" + queue + ".prn"; }
  std::string errorLog() const { return testing_support::readFile(dir_.path() + "/log/error_log"); }

  // The bytes the queue printed, once `size` of them have arrived (or what
  // is there after a few seconds).
  std::string printed(const std::string& queue, std::size_t size) const {
    std::string bytes;
    for (int i = 0; i < 200; ++i) {
      bytes = testing_support::readFile(queueFile(queue));
      if (bytes.size() >= size) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return bytes;
  }

 private:
  void write(const std::string& name, const std::string& text) { testing_support::writeFile(dir_.path() + "/" + name, text); }

  testing_support::TempDir dir_;
  pid_t pid_ = -1;
  bool hadServer_ = false;
  std::string oldServer_;
};

}  // namespace report_test
