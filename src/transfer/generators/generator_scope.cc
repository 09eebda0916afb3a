#include "transfer/generators/generator_scope.h"

#include <algorithm>
#include <exception>

namespace transfer::generators {

GeneratorScope::GeneratorScope(storage::Runtime& rt, std::string routine)
    : rt_(rt),
      frame_(rt.variables, std::move(routine), 0),
      selectedBefore_(rt.workspace.selected()),
      unwinding_(std::uncaught_exceptions()) {
  for (int n = 1; n <= storage::Workspace::kMaxAreas; ++n) openBefore_[n - 1] = rt.workspace.area(n) != nullptr;
}

void GeneratorScope::removeOnExit(std::string path) {
  if (std::find(files_.begin(), files_.end(), path) == files_.end()) files_.push_back(std::move(path));
}

GeneratorScope::~GeneratorScope() noexcept(false) {
  storage::Workspace& ws = rt_.workspace;
  std::exception_ptr failure;
  // Each area is closed on its own, so one that cannot write its pending
  // changes still lets the others (and their locks) go.
  for (int n = 1; n <= storage::Workspace::kMaxAreas; ++n) {
    if (openBefore_[n - 1] || !ws.area(n)) continue;
    ws.select(n);
    try {
      ws.close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  // The files are closed by now, so they can go whatever happened above.
  for (const std::string& f : files_) {
    try {
      ws.erase(f);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  ws.select(selectedBefore_);
  if (failure && std::uncaught_exceptions() == unwinding_) std::rethrow_exception(failure);
}

}  // namespace transfer::generators
