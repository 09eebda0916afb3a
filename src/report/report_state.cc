/*
 * Keeps one ReportState per runtime in a mutex-guarded map. The LPORZ counter and the callback
 * runner are built on it, and hasCallback and runCallback agree on what counts as a callback: a
 * code block or a non-empty expression text.
 */
#include "report/report_state.h"

#include <map>
#include <mutex>

#include "storage/expr/evaluator.h"

namespace report {

ReportState& reportState(storage::Runtime& rt) {
  // Keyed by runtime, so that runtimes side by side (tests) keep their own.
  static std::mutex guard;
  static std::map<const storage::Runtime*, ReportState> states;
  std::lock_guard lock(guard);
  // The map's operator[] creates the state on first use; map nodes do not move, so the reference
  // stays valid.
  return states[&rt];
}

double LPORZ(storage::Runtime& rt, double start, bool condition) {
  ReportState& s = reportState(rt);
  // A zero start means no reset: after LPORZ(5), a call to LPORZ(0, true) gives 6.
  if (start != 0) s.ordinal = start;
  if (condition) s.ordinal += 1;
  return s.ordinal;
}

bool hasCallback(const storage::Value& callback) {
  return callback.isBlock() || (callback.isCharacter() && !callback.text().empty());
}

storage::Value runCallback(storage::Runtime& rt, const storage::Value& callback) {
  if (callback.isBlock()) return storage::expr::evalBlock(rt, callback, {});
  if (callback.isCharacter() && !callback.text().empty()) return storage::expr::evaluate(rt, callback.text());
  return {};
}

}  // namespace report
