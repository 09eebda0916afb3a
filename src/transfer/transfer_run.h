// The transfer run: the title, the period dialog, the copying of source
// tables in network mode, the contractor update, the advance-invoice values,
// the document kinds offered step by step, and the closing message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/run_steps.h"

namespace transfer {

struct RunOptions {
  std::vector<Step> steps = standardSteps();
  // The contractor dictionary update; skipped while empty. False ends the
  // run (the operator refused to go on without it).
  std::function<bool(RunContext&)> contractorUpdate;
};

// Title of row 0 for a run label (code page 852).
std::string titleLine(std::string_view label);

// One run. REQUIRES: start-up created the public variables and loaded the
// configuration.
void transferRun(console::Console& c, storage::Runtime& rt, std::string_view label, const RunOptions& options);

}  // namespace transfer
