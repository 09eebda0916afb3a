// What one generator call owns and gives back on every way out (its normal
// end, a stop with a message, or an error unwinding through it): its call
// frame, which holds the private working values the rule expressions see,
// the work areas it opened and the temporary files it made. Generators
// never close or erase by hand on each path; they name their temporary
// files here as they make them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "storage/runtime.h"
#include "storage/variables.h"
#include "storage/workspace.h"

namespace transfer::generators {

class GeneratorScope {
 public:
  // Pushes the call frame of `routine` and notes the areas already open:
  // they belong to the caller and are left alone.
  GeneratorScope(storage::Runtime& rt, std::string routine);
  // Closes every area opened since the scope began (the ledger's tables
  // among them, which gives their locks back), erases the temporary files,
  // restores the caller's selected area and pops the frame. A table that
  // fails to close is raised again once the files are gone, unless another
  // error is already unwinding through the scope: that one is reported.
  ~GeneratorScope() noexcept(false);

  GeneratorScope(const GeneratorScope&) = delete;
  GeneratorScope& operator=(const GeneratorScope&) = delete;

  // `path` (DOS-style or native, with its extension) is erased when the
  // call ends, also when it is gone by then. Name a file just before it is
  // made, so that a call stopping earlier leaves another's file alone.
  void removeOnExit(std::string path);

 private:
  storage::Runtime& rt_;
  storage::Variables::Frame frame_;
  std::array<bool, storage::Workspace::kMaxAreas> openBefore_{};
  int selectedBefore_;
  int unwinding_;  // errors in flight when the scope began
  std::vector<std::string> files_;
};

}  // namespace transfer::generators
