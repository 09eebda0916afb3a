/*
 * Blocks SIGINT, SIGTERM, SIGHUP and SIGQUIT for the calling thread while the object lives,
 * keeping the previous mask in saved_. The destructor puts that mask back, and a signal that
 * arrived meanwhile is delivered then.
 */
#ifndef _WIN32

#include <signal.h>

#include <cstring>
#include <initializer_list>

#include "storage/platform/signals.h"

namespace storage::platform {

TerminationSignalsHeld::TerminationSignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof saved_, "signal mask does not fit");
  sigset_t hold, before;
  sigemptyset(&hold);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&hold, sig);
  pthread_sigmask(SIG_BLOCK, &hold, &before);
  std::memcpy(saved_, &before, sizeof before);
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
  sigset_t before;
  std::memcpy(&before, saved_, sizeof before);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace storage::platform

#endif  // !_WIN32
