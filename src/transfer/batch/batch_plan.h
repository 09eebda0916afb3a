// The options of a run that nobody attends (pobranie --batch) and of a dry
// run: the answers its dialogs take instead of the operator's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/date.h"
#include "transfer/period_dialog.h"

namespace transfer {

// The kind letters a run can be asked for, in the order the run offers them.
inline constexpr std::string_view kKindLetters = "ZYQPMNFXSGRHKABCJ";

struct BatchPlan {
  bool batch = false;   // --batch: no console, no question
  bool dryRun = false;  // --dry-run: private copies of everything written
  Period period;        // --period and --days (batch only)
  // --kinds: the letters chosen; none (no --kinds, or "all"): every kind
  // the configuration switches on.
  std::optional<std::string> kinds;
  // --start SYMBOL=NUMBER: the journal's first number for a symbol
  // (code page 852, upper case).
  std::map<std::string, long> starts;
  double waitSeconds = 60;  // --wait
  std::string reportPath;   // --report; empty: standard output

  // Whether the kind's question is answered T.
  bool chooses(char kind) const;
};

// Takes the run options out of `args` (what is left is the program's
// own). `today` bounds the period as the period dialog does: this year or
// the last. Raises console::UsageError.
BatchPlan takeBatchOptions(std::vector<std::string>& args, const storage::Date& today);

// The plan of the run in progress, or null (an attended run that is not a
// dry run). Like the run report, it is reached from wherever a dialog is
// answered without being handed down through every generator.
const BatchPlan* currentBatchPlan();

class BatchPlanScope {
 public:
  explicit BatchPlanScope(const BatchPlan* plan);
  ~BatchPlanScope();
  BatchPlanScope(const BatchPlanScope&) = delete;
  BatchPlanScope& operator=(const BatchPlanScope&) = delete;

 private:
  const BatchPlan* previous_;
};

}  // namespace transfer
