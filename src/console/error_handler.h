// The run-time error handler (DEFERROR), its alert and quit report, the
// stricter handler of the service command runner (SERWISERROR), and the
// adapter that routes storage errors raised as exceptions through it.
//
// Decisions, in this order (first match wins):
//   1. zero divisor                              -> Substitute (the division yields 0)
//   2. open error, DOS code 32, default allowed   -> net-error flag, Default
//   3. open error, DOS code 5,  default allowed   -> net-error flag, Default,
//      unless the file system refused access outright (accessRefused): that
//      is no other station's use and goes to the alert
//   The alert names the DOS code's reason in words beside its number.
//   4. append lock refused, default allowed       -> net-error flag, Default
//   5. anything else -> the alert: Quit / Retry / Default (as allowed);
//      Esc shows it again; Retry -> Retry, Default -> Default, Quit -> 6.
//   6. quit: report file MMDDHHMM.prn in the station directory and the same
//      text on standard error, then ProgramExit{1}.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "storage/error.h"
#include "storage/runtime.h"

namespace console {

// The routines active when an error arises, innermost (the failing one)
// first. The runtime's call-frame stack supplies it; empty when unset.
using CallFrames = std::function<std::vector<Caller>()>;

// The runtime's call sites as the report's callers, in the same order.
std::vector<Caller> callersOf(const std::vector<storage::CallSite>& sites);

// What a handler decided. Substitute: the failed operation yields 0.
enum class ErrorAction { Substitute, Default, Retry };

// State the handler and the logs read from public variables. Workstation
// number and priority stay 0 while nothing has set them.
struct StationInfo {
  std::string stationDir;    // _SC: DOS-style or native, ends with "\" (or "/"); empty = current directory
  std::string logDir;        // directory of INFO_LOG; empty = current directory
  int workstation = 0;       // NUMER_STAN
  std::string operatorCode;  // _OPERATOR
  int priority = 0;          // _PRIORYTET
};

// Attaches index files to the table open in the selected area, so that the
// log's appends maintain them. Unset while the table layer has no index
// support: the log tables are then written without their indexes.
using IndexAttach = std::function<void(storage::Runtime&, const std::vector<std::string>& indexFiles)>;

// Unwinds from SERWISERROR to the service command runner.
struct ServiceAbort {};

// The one-line message of an error description (code page 852).
std::string ERRORMESSAGE(const storage::ErrorDescription& e);

// Name of the quit report for a moment: MMDDHHMM.prn.
std::string reportFileName(int month, int day, int hour, int minute);

class ErrorSystem {
 public:
  using Handler = std::function<ErrorAction(const storage::ErrorDescription&)>;

  ErrorSystem(Console& c, storage::Runtime& rt);
  ErrorSystem(const ErrorSystem&) = delete;
  ErrorSystem& operator=(const ErrorSystem&) = delete;

  Console& console() { return c_; }
  storage::Runtime& runtime() { return rt_; }

  // Where the "Called from" lines come from, and the public state.
  CallFrames callFrames;
  StationInfo station;
  IndexAttach attachIndexes;

  // The installed handler decides (DEFERROR unless swapped).
  ErrorAction handle(const storage::ErrorDescription& e);
  Handler setHandler(Handler h);

  // The default handler. May end the program (ProgramExit{1}).
  ErrorAction DEFERROR(const storage::ErrorDescription& e);

  // Writes the quit report (file and standard error) and ends the program
  // with status 1. `message` is the complete first line.
  [[noreturn]] void quit(const std::string& message);

  // Runs `op`; a storage::Error it raises goes to the handler: Retry runs it
  // again, Default and Substitute give false (the operator is offered both,
  // since this caller can do both). True when `op` finished.
  bool guarded(const std::function<void()>& op);

  // Runs one operator-typed service command with SERWISERROR as the
  // handler. An error inside it beeps, shows the message and unwinds here;
  // then every table is closed. The previous handler is back afterwards.
  // True when the command finished without an error.
  bool runService(const std::function<void()>& command);

 private:
  Console& c_;
  storage::Runtime& rt_;
  Handler handler_;
  int depth_ = 0;  // DEFERROR calls in progress (an error inside the alert)
};

// Installs DEFERROR as the program's handler: Console::errorHandler (table
// opening and the other console routines) and Console::emergencyLog
// (RAP_ERR). Done once at start-up.
void ERRORSYS(ErrorSystem& es);

// Service-runner handler: beep, message box, unwind (throws ServiceAbort).
[[noreturn]] void SERWISERROR(Console& c, const storage::ErrorDescription& e);

// One ERR_LOG record in the station directory when "ERR_LOG.DBF" exists
// there. Never raises; the selected area is selected again afterwards.
void RAP_ERR(ErrorSystem& es, const std::string& text = {}, const std::string& routine = {}, int line = 0);

// One INFO_LOG record (logDir) unless the operator's priority is 10 or
// more, "INFO_L_O.NTX" is missing or the table cannot be opened at once.
// `alias` names the table the action concerned (empty: the selected one);
// its INDEKS, NR_MAG, NR_KON go to INDEKS, MAGAZYN, FIRMA. Returns true.
bool INFO_LOG(ErrorSystem& es, const std::string& text = {}, const std::string& alias = {});

}  // namespace console
