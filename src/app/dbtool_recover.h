// dbtool recover [--force] PROGRAM_DIR: rolls back the day an interrupted
// transfer left half written, as the programs do when they start in
// PROGRAM_DIR; with --force also when the files changed since.
#pragma once

#include <string>
#include <vector>

#include "storage/runtime.h"

namespace dbtool {

int cmdRecover(storage::Runtime& rt, const std::vector<std::string>& args);

}  // namespace dbtool
