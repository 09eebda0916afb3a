/*
 * Sends a finished raw report file to a printer target on a CUPS system. It either copies the file
 * byte for byte to an existing device path or submits it as a raw job to a named or the default
 * CUPS queue. sendToPrinter picks the route by the target's kind, and printerReady makes the same
 * checks without sending anything. Failures come back as false with a reason of the form "name:
 * cause".
 */
#include "report/system_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace report {

namespace {

bool writeToDevice(const std::string& device, const std::string& file, std::string* reason) {
  // The device must exist: a path that names nothing is a wrong setting,
  // not a file to create.
  const int out = ::open(device.c_str(), O_WRONLY | O_APPEND | O_NOCTTY);
  if (out < 0) {
    *reason = device + ": " + std::strerror(errno);
    return false;
  }
  const int in = ::open(file.c_str(), O_RDONLY);
  if (in < 0) {
    *reason = file + ": " + std::strerror(errno);
    ::close(out);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    // An interrupted read is retried; zero means end of file and ends the loop as a success, a
    // negative result ends it as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      if (!ok) *reason = file + ": " + std::strerror(errno);
      break;
    }
    // A write may take fewer bytes than asked, so the rest of the chunk goes in further calls; a
    // failed or zero-byte write stops the copy.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        *reason = device + ": " + std::strerror(errno);
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  // A failing close can still reveal a lost write, so it counts only when nothing failed before,
  // which keeps the first reason.
  if (::close(out) != 0 && ok) {
    *reason = device + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

bool printToQueue(const char* queue, const std::string& file, const std::string& title, std::string* reason) {
  // The scheduler is taken from the settings (CUPS_SERVER, client.conf) as
  // they stand now, not as they stood at the first print of the run.
  cupsSetServer(nullptr);
  cups_option_t* options = nullptr;
  // The raw option makes CUPS pass the bytes through unfiltered, so the report's printer codes
  // reach the printer.
  int count = cupsAddOption("raw", "true", 0, &options);
  const int job = cupsPrintFile(queue, file.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  // cupsPrintFile returns job id 0 when the job was not accepted.
  if (job == 0) {
    const char* why = cupsLastErrorString();
    *reason = std::string(queue) + ": " + (why ? why : "refused");
    return false;
  }
  return true;
}

}  // namespace

bool sendToPrinter(const PrinterTarget& target, const std::string& file, const std::string& title,
                   std::string* reason) {
  std::string ignored;
  // A null reason is pointed at a local string so the helpers can always write to it.
  if (!reason) reason = &ignored;
  switch (target.kind) {
    case PrinterTarget::Kind::None:
      *reason = "no printer is set for this port";
      return false;
    case PrinterTarget::Kind::Device:
      return writeToDevice(target.name, file, reason);
    case PrinterTarget::Kind::Queue:
      return printToQueue(target.name.c_str(), file, title, reason);
    case PrinterTarget::Kind::DefaultQueue: {
      cupsSetServer(nullptr);
      const char* queue = cupsGetDefault();
      if (!queue) {
        const char* why = cupsLastErrorString();
        *reason = std::string("no default printer: ") + (why ? why : "none");
        return false;
      }
      return printToQueue(std::string(queue).c_str(), file, title, reason);
    }
  }
  return false;
}

bool printerReady(const PrinterTarget& target) {
  switch (target.kind) {
    case PrinterTarget::Kind::None:
      return false;
    case PrinterTarget::Kind::Device: {
      // O_NONBLOCK keeps the open from waiting on the device; a successful open is the whole test.
      const int fd = ::open(target.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
      if (fd < 0) return false;
      ::close(fd);
      return true;
    }
    case PrinterTarget::Kind::Queue: {
      cupsSetServer(nullptr);
      // A queue counts as known when cupsGetNamedDest finds it; the result is freed at once.
      cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, target.name.c_str(), nullptr);
      if (!dest) return false;
      cupsFreeDests(1, dest);
      return true;
    }
    case PrinterTarget::Kind::DefaultQueue:
      cupsSetServer(nullptr);
      return cupsGetDefault() != nullptr;
  }
  return false;
}

}  // namespace report
