/*
 * Evaluates column values under a temporary error handler, so a bad expression reaches the
 * operator once, marks its column failed and shows the marker afterwards.
 */
#include "browse/cell_value.h"

#include "storage/error.h"
#include "storage/expr/evaluator.h"

namespace browse {

storage::Value columnValue(storage::Runtime& rt, BrowseColumn& col) {
  if (col.failed) return {};
  bool failed = false;
  // The handler is cleared and saved. Restore puts the saved one back on every exit, including an
  // exception from the evaluation.
  storage::ErrorSystem::Handler previous = rt.errors.setHandler({});
  struct Restore {
    storage::ErrorSystem& errors;
    storage::ErrorSystem::Handler& previous;
    ~Restore() { errors.setHandler(std::move(previous)); }
  } restore{rt.errors, previous};
  rt.errors.setHandler([&](const storage::ErrorDescription& d) {
    const bool first = !failed;
    failed = true;
    // Only the first failure is the operator's business; a retry that
    // fails again shows the marker.
    if (first && previous) {
      storage::ErrorAnswer a = previous(d);
      // After a Retry the evaluation goes on as if nothing failed. A second failure skips the
      // operator and substitutes NIL.
      if (a.kind == storage::ErrorAnswer::Kind::Retry) {
        failed = false;
        return a;
      }
    }
    return storage::ErrorAnswer::substitute({});
  });
  storage::Value v;
  try {
    // An empty expression is evaluated as the empty string literal.
    v = storage::expr::evaluate(rt, col.value.empty() ? std::string("\"\"") : col.value);
  } catch (const storage::Error&) {
    failed = true;
  }
  if (failed) {
    col.failed = true;
    return {};
  }
  return v;
}

std::string cellText(storage::Runtime& rt, BrowseColumn& col, const std::string& picture) {
  storage::Value v = columnValue(rt, col);
  if (col.failed) return std::string(static_cast<std::size_t>(std::max(col.width, 1)), kFailureMarker);
  if (v.isNil()) return {};
  return storage::expr::Picture(picture).format(v, rt.settings.dates);
}

storage::Value evaluateText(storage::Runtime& rt, const std::string& text) {
  if (text.empty()) return {};
  return storage::expr::evaluate(rt, text);
}

std::string fitText(std::string text, int width) {
  if (width < 0) width = 0;
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

}  // namespace browse
