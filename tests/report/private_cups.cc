/*
 * Runs a private cupsd from a temporary directory, and lets a test add queues to it and read back
 * what they printed. The constructor sets up the directory tree, a shell backend named capture and
 * the two configuration files. It then forks cupsd in the foreground, polls the Unix socket until
 * a connect succeeds, and only then sets CUPS_SERVER. addQueue talks to the same socket through
 * lpadmin. printed waits for the job file, which the backend renames into place only once it is
 * complete. The destructor clears CUPS_SERVER, then stops and reaps the scheduler.
 */
#include "private_cups.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/program_run.h"

using testing_support::runCommand;
using testing_support::shellQuoted;
using testing_support::writeFile;

namespace report_test {

namespace {

namespace fs = std::filesystem;

// Checks for a listener by connecting and closing at once. A socket or connect failure gives
// false, and so does a path that does not exist yet.
bool accepts(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies at most one byte less than sun_path holds, so the zeroed addr always keeps a
  // terminating NUL; a longer path is cut short.
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// socket_ can be built from dir_ in the initialiser list because dir_ is declared before socket_
// in the class.
PrivateCups::PrivateCups() : socket_(dir_.file("cups.sock")) {
  const std::string root = dir_.path();
  // The scheduler runs its backends as the printing user: it must reach
  // them and the output directory.
  ::chmod(root.c_str(), 0755);
  for (const char* d : {"spool", "cache", "state", "bin", "bin/backend"}) fs::create_directories(dir_.file(d));
  // tmp and out get mode 01777, world-writable with the sticky bit, because the backend runs as
  // the printing user and must create job files in out.
  for (const char* d : {"tmp", "out"}) {
    fs::create_directories(dir_.file(d));
    ::chmod(dir_.file(d).c_str(), 01777);
  }
  fs::create_symlink("/usr/lib/cups/daemon", dir_.file("bin/daemon"));
  writeFile(dir_.file("bin/backend/capture"),
            "#!/bin/sh\n"
            "[ $# -eq 0 ] && exit 0\n"
            "out=${DEVICE_URI#capture:}\n"
            "echo \"$4\" > \"$out.copies\"\n"
            "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
            "mv \"$out.part\" \"$out\"\n");
  ::chmod(dir_.file("bin/backend/capture").c_str(), 0755);
  // The scheduler listens only on the socket in the temp directory, and the root location allows
  // all, so lpadmin from this process reaches it.
  writeFile(dir_.file("cupsd.conf"), "Listen " + socket_ +
                                         "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                         "</Policy>\n");
  writeFile(dir_.file("cups-files.conf"),
            "ServerRoot " + root + "\nServerBin " + dir_.file("bin") + "\nRequestRoot " + dir_.file("spool") +
                "\nTempDir " + dir_.file("tmp") + "\nCacheDir " + dir_.file("cache") + "\nStateDir " +
                dir_.file("state") + "\nErrorLog " + dir_.file("error_log") + "\nAccessLog " + dir_.file("access_log") +
                "\nPageLog " + dir_.file("page_log") + "\nUser lp\nGroup lp\nSystemGroup root\n");

  // The child only execs cupsd in the foreground (-f), so pid_ stays the scheduler's own pid for
  // the destructor; if exec fails, the child exits with 127.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", dir_.file("cupsd.conf").c_str(), "-s",
            dir_.file("cups-files.conf").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Polls every 50 ms, at most 200 times (about 10 s). The extra check after the loop throws when
  // the socket still refuses.
  for (int i = 0; i < 200 && !accepts(socket_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!accepts(socket_)) throw std::runtime_error("private cupsd did not start");
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
}

PrivateCups::~PrivateCups() {
  ::unsetenv("CUPS_SERVER");
  // SIGTERM and then waitpid, so the scheduler is gone and reaped before dir_ removes its files.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void PrivateCups::addQueue(const std::string& name, bool makeDefault) {
  std::string out;
  const std::string base = "lpadmin -h " + shellQuoted(socket_) + " ";
  // The device URI is capture: plus outputFile(name), and the backend strips the prefix again; -E
  // enables the queue. The name is pasted in unquoted, so it must not hold shell characters.
  if (runCommand(base + "-p " + name + " -E -v " + shellQuoted("capture:" + outputFile(name)) + " 2>&1", &out) != 0)
    throw std::runtime_error("lpadmin: " + out);
  if (makeDefault && runCommand(base + "-d " + name + " 2>&1", &out) != 0)
    throw std::runtime_error("lpadmin -d: " + out);
}

// 400 tries at 50 ms is about 20 s. The file appears only after the backend's mv, so true means
// the whole job has arrived.
bool PrivateCups::waitForOutput(const std::string& queue) const {
  for (int i = 0; i < 400; ++i) {
    if (fs::exists(outputFile(queue))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string PrivateCups::printed(const std::string& queue) const {
  // Gives an empty string both when no job came and when the job itself was empty.
  return waitForOutput(queue) ? testing_support::readFile(outputFile(queue)) : std::string();
}

std::string PrivateCups::errorLog() const { return testing_support::readFile(dir_.file("error_log")); }

}  // namespace report_test
