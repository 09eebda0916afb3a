// Printer ports of the report destinations ("LPT1" to "LPT3", network
// printer paths "\\server\name") mapped onto this system's printers by the
// setting POBRANIE_PRINTERS, for example
//   POBRANIE_PRINTERS="LPT1=office;LPT2=/dev/usb/lp0;\\SERWER\HP=hp"
// A value is a CUPS queue name (on Windows a printer name), or an absolute
// device path the report is written to directly (on Windows also "C:\...",
// "\\.\LPT1", "\\SERVER\SHARE"). An unmapped "LPT1" goes to the
// default printer; any other unmapped port has no printer.
#pragma once

#include <string>
#include <string_view>

namespace report {

struct PrinterTarget {
  enum class Kind { None, DefaultQueue, Queue, Device };
  Kind kind = Kind::None;
  std::string name;  // queue name or device path
};

// Port names compare without regard to letter case.
PrinterTarget printerTargetFor(std::string_view port, std::string_view mapping);
// The same with the mapping from the environment.
PrinterTarget printerTargetFor(std::string_view port);

// Sends the file as it is (a raw job: printer codes untouched). False with
// a reason (UTF-8, for logs and tests) when the queue, the scheduler or the
// device refused it.
bool sendToPrinter(const PrinterTarget& target, const std::string& file, const std::string& title, std::string* reason);

// Whether the printer would take a job now: the device opens, the queue is
// known to the scheduler (the default one: there is a default).
bool printerReady(const PrinterTarget& target);

}  // namespace report
