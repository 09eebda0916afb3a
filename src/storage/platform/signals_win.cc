// Windows has no signal mask: a console control event (Ctrl-C, Ctrl-Break,
// the window closed) that arrives during the hold is noted by a handler and
// acted on when the hold ends, as the default handler would have.
#ifdef _WIN32

#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "storage/platform/signals.h"

namespace storage::platform {

namespace {

std::atomic<int> g_holds{0};
std::atomic<long> g_pending{-1};

BOOL WINAPI noteWhileHeld(DWORD event) {
  if (g_holds.load() == 0) return FALSE;  // the next handler (the default) acts
  long none = -1;
  g_pending.compare_exchange_strong(none, static_cast<long>(event));
  return TRUE;
}

}  // namespace

TerminationSignalsHeld::TerminationSignalsHeld() {
  if (g_holds.fetch_add(1) == 0) SetConsoleCtrlHandler(noteWhileHeld, TRUE);
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
  if (g_holds.fetch_sub(1) != 1) return;
  SetConsoleCtrlHandler(noteWhileHeld, FALSE);
  // What the default handler does with any of these events: the process
  // ends with the status Windows gives an interrupted program. Through
  // exit(), so that the exit handlers (the console given back to the
  // operator) still run; the files were written whole by now.
  if (g_pending.exchange(-1) >= 0) std::exit(static_cast<int>(STATUS_CONTROL_C_EXIT));
}

}  // namespace storage::platform

#endif  // _WIN32
