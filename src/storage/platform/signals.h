// Holding back the signals that ask a program to end (interrupt, terminate,
// hang-up, quit) while files are written that must be written whole. A
// signal that arrives meanwhile is delivered when the hold ends.
#pragma once

namespace storage::platform {

class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  unsigned char saved_[128];  // the thread's signal mask before the hold
};

}  // namespace storage::platform
