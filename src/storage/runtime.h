// The state one run of the program works in: settings and work areas (the
// evaluator adds variables and functions). Passed by reference; no globals,
// so tests can run several runtimes side by side.
#pragma once

#include "storage/settings.h"
#include "storage/workspace.h"

namespace storage {

class Runtime {
 public:
  explicit Runtime(DriveMap drives = DriveMap::fromEnvironment()) : workspace(settings, std::move(drives)) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Settings settings;
  Workspace workspace;
};

}  // namespace storage
