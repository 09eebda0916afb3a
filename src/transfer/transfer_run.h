// The transfer run: the title, the period dialog, the copying of source
// tables in network mode, the contractor update, the advance-invoice values,
// the document kinds offered step by step, and the closing message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"
#include "transfer/report/run_report.h"
#include "transfer/run_steps.h"

namespace transfer {

struct BatchPlan;

struct RunOptions {
  std::vector<Step> steps = standardSteps();
  // The contractor dictionary update; skipped while empty. False ends the
  // run (the operator refused to go on without it).
  std::function<bool(RunContext&)> contractorUpdate;
  // A run nobody attends or a dry run: the answers to its dialogs, and
  // where its report goes (the caller writes it then). Null: an ordinary run.
  const BatchPlan* plan = nullptr;
};

// How a run ended.
struct RunOutcome {
  bool periodChosen = false;  // the period dialog was not left with Esc
  bool kindsReached = false;  // the run got as far as offering the kinds
  RunReport report;
};

// Title of row 0 for a run label (code page 852).
std::string titleLine(std::string_view label);

// One run. REQUIRES: start-up created the public variables and loaded the
// configuration.
RunOutcome transferRun(console::Console& c, storage::Runtime& rt, std::string_view label, const RunOptions& options);

}  // namespace transfer
