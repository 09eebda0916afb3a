// dbtool commands on index files.
#pragma once

#include <string>
#include <vector>

#include "storage/runtime.h"

namespace dbtool {

using Arguments = std::vector<std::string>;

// Each of these commands takes the runtime and the command's arguments and returns an int exit
// status, the same shape as cmdRecover.
int cmdNtx(storage::Runtime& rt, const Arguments& args);
int cmdCheck(storage::Runtime& rt, const Arguments& args);
int cmdReindex(storage::Runtime& rt, const Arguments& args);
int cmdIndex(storage::Runtime& rt, const Arguments& args);
int cmdSeek(storage::Runtime& rt, const Arguments& args);

}  // namespace dbtool
