// What a posting generator is given by the transfer run: the console and
// runtime, the kind letter of its step, the period,
// and the further arguments of its step (configuration values, or the
// register number and code of a cash register).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"
#include "storage/value.h"
#include "transfer/generator_period.h"

namespace transfer {

struct RunContext {
  console::Console& c;
  storage::Runtime& rt;
  char kind = ' ';
  GeneratorPeriod period;
  std::vector<storage::Value> args;
};

// True when the generator finished, false when it stopped (it has shown its
// own message). An empty generator means the kind is not offered.
using Generator = std::function<bool(RunContext&)>;

}  // namespace transfer
