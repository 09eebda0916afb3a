// What the report routines keep between calls within one run (per
// runtime): the last destination, the reprint counter, the ordinal counter
// of LPORZ, and the printer that output of callbacks goes to while a report
// is being printed.
#pragma once

#include <string>

#include "storage/runtime.h"
#include "storage/value.h"

namespace report {

class PrintDevice;

struct ReportState {
  std::string lastPort = "LPT1";
  int reprintCounter = 0;
  double ordinal = 0;
  PrintDevice* device = nullptr;  // set while a report prints
};

// The state of a runtime (created on first use).
ReportState& reportState(storage::Runtime& rt);

// LPORZ(start, condition): a non-zero start sets the counter; then, when
// the condition holds, the counter goes up; returns the counter.
double LPORZ(storage::Runtime& rt, double start = 0, bool condition = true);

// Runs a callback given as a code block or as an expression text; NIL does
// nothing and gives NIL.
storage::Value runCallback(storage::Runtime& rt, const storage::Value& callback);
bool hasCallback(const storage::Value& callback);

// The printer of callbacks for a scope: points reportState().device at a
// device and puts the previous one back.
class DeviceScope {
 public:
  DeviceScope(storage::Runtime& rt, PrintDevice& d) : state_(reportState(rt)), previous_(state_.device) {
    state_.device = &d;
  }
  ~DeviceScope() { state_.device = previous_; }
  DeviceScope(const DeviceScope&) = delete;
  DeviceScope& operator=(const DeviceScope&) = delete;

 private:
  ReportState& state_;
  PrintDevice* previous_;
};

}  // namespace report
