// The state one run of the program works in: settings, work areas,
// variables, the function table of expressions and the error hook. Passed by
// reference; no globals, so tests can run several runtimes side by side.
#pragma once

#include <memory>

#include "storage/error_system.h"
#include "storage/function_table.h"
#include "storage/settings.h"
#include "storage/variables.h"
#include "storage/workspace.h"

namespace storage {

namespace expr {
class CompileCache;
}

class Runtime {
 public:
  // Registers the standard functions of expressions.
  explicit Runtime(DriveMap drives = DriveMap::fromEnvironment());
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Settings settings;
  Workspace workspace;
  Variables variables;
  FunctionTable functions;
  ErrorSystem errors;
  // Compiled expression texts, each distinct text compiled once.
  std::unique_ptr<expr::CompileCache> compileCache;
  // Tree levels booked by the evaluations now running inside each other,
  // and whether one of them was refused for going too deep (then every
  // nested evaluation is refused until the outermost one has ended).
  int evaluationDepth = 0;
  bool evaluationRefused = false;
};

}  // namespace storage
