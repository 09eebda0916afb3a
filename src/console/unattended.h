// Runs with nobody at the console (a scheduled run): what the operator
// would be asked is answered the way that gives nothing away (messages are
// acknowledged, yes/no questions answered N, lock waits given up after a
// set time) and written to the run's log, one line per event.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace console {

class Console;

struct Unattended {
  // One event (UTF-8, a single line).
  std::function<void(const std::string& utf8)> log;
  // How long a lock held by another station is waited for.
  double lockWaitSeconds = 60;
};

// Something only an operator could answer (a form to fill in, a lock
// waited for past its time where giving up is not offered): the work in
// progress ends as if the operator had pressed Esc. Raised only in an
// unattended run.
struct UnattendedStop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes one event to the log of an unattended console; the lines (code
// page 852, as shown on the screen) are trimmed and joined with " | ".
// Nothing happens on an attended console.
void logUnattended(Console& c, const std::vector<std::string>& cp852Lines);
void logUnattended(Console& c, std::string_view cp852Line);

// The screen's text for the log: its non-blank rows below the title, as
// one line (UTF-8).
std::string screenSummary(const Screen& screen);

// The backend of an unattended run: no terminal, nothing shown. A read
// that waits without limit cannot be answered and raises UnattendedStop
// with what the screen asked; a timed read returns at once, empty.
class UnattendedBackend : public Backend {
 public:
  void keyRequest(const Screen& screen) override;
  std::optional<KeyEvent> readKey(int timeoutMs) override;
  void present(const Screen&) override {}
  void tone(double, double) override {}
  void finish(const Screen&) override {}
  bool realTime() const override { return true; }

 private:
  std::string asked_;
};

}  // namespace console
