// Running one of our programs from a test and collecting what it printed.
#pragma once

#include <string>

namespace testing_support {

// A text quoted for the shell (single quotes).
std::string shellQuoted(const std::string& s);

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `program` with already quoted arguments; standard error goes through
// a file in `scratchDir`.
Outcome runProgram(const std::string& program, const std::string& args, const std::string& scratchDir);

}  // namespace testing_support
