// What every program of ours that reads keys shares: the console options
// (--keys SCRIPT, --frames FILE) and the frame around its main routine that
// picks the backend, turns ProgramExit into an exit status and always ends
// with the last frame and the terminal given back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ConsoleOptions {
  std::optional<std::string> keysPath;  // headless when set
  std::string framesPath;               // frames written when set
};

// The value of option `name` at args[i] ("--name VALUE", i then moves to
// the value, or "--name=VALUE"); nullopt when args[i] is another option.
// Raises UsageError when the value is missing.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name);

// Takes the console options ("--keys X", "--keys=X", "--frames X",
// "--frames=X") out of the argument list, leaving the program's own.
// Raises UsageError on a missing value or --frames without --keys.
ConsoleOptions takeConsoleOptions(std::vector<std::string>& args);

// The backend the options ask for: headless from a script file, otherwise
// the terminal. Raises UsageError / ScriptError / std::runtime_error.
std::unique_ptr<Backend> makeBackend(const ConsoleOptions& options);

// Runs `body` with a console built from argv's console options and the
// remaining arguments (argv[0] excluded). Returns the exit status: the
// body's, ProgramExit's, 2 on a usage error, 1 on an unhandled error
// (reported on standard error after the terminal is restored).
// `backend`, when given, makes the backend instead of the console options
// (an unattended run's).
using BackendMaker = std::function<std::unique_ptr<Backend>()>;
int runProgram(int argc, char** argv, const std::function<int(Console&, std::vector<std::string>&)>& body,
               const BackendMaker& backend = {});

}  // namespace console
