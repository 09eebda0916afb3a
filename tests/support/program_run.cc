/*
 * Runs a command through the shell, with standard output captured by runCommand and standard error
 * redirected to a file in the scratch directory and read back afterwards.
 */
#include "support/program_run.h"

#include "support/temp_dir.h"

namespace testing_support {

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  // Each quote becomes '\'' so that it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

Outcome runProgram(const std::string& program, const std::string& args, const std::string& scratchDir) {
  Outcome r;
  const std::string errFile = scratchDir + "/stderr.txt";
  r.status = runCommand(program + " " + args + " 2>" + shellQuoted(errFile), &r.out);
  r.err = readFile(errFile);
  return r;
}

}  // namespace testing_support
