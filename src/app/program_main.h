// What the operator's programs (pobranie, kartoteka) share around their
// work: the command line [--keys SCRIPT [--frames FILE]] [--dir DIR]
// [LABEL], help and version answered before any console exists, usage
// errors (status 2), and entering the working directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_handler.h"
#include "console/program.h"
#include "storage/runtime.h"

namespace app {

struct ProgramDescription {
  const char* name;    // "pobranie"
  const char* usage;   // the usage line, ending in a newline
  const char* about;   // the --help text after the usage line
  bool labelRequired;  // false: `defaultLabel` when none is given
  const char* defaultLabel = "";
};

struct ProgramArguments {
  std::string label, dir;
  bool help = false, version = false;
};

// The program's own arguments (the console options already taken out).
// Raises console::UsageError.
ProgramArguments parseProgramArguments(const ProgramDescription& d, const std::vector<std::string>& args);

// The program's work once the console runs and --dir is entered (status 1,
// said on standard error, when it cannot be).
using ProgramWork = std::function<int(console::Console&, const ProgramArguments&)>;

// The runtime a program's work starts with: the error system in place, the
// toolkit's and the report layer's functions registered and the desk
// calculator bound to its key.
struct ProgramRuntime {
  explicit ProgramRuntime(console::Console& c);
  storage::Runtime rt;
  console::ErrorSystem errors;
};

// The whole main(): --help and --version print and return 0, usage errors
// print the usage and return 2, otherwise `work` runs under the console
// (headless with --keys) in the working directory.
int programMain(const ProgramDescription& d, int argc, char** argv, const ProgramWork& work,
                const console::BackendMaker& backend = {});

}  // namespace app
