/*
 * Runs a Python peer script under the fixed interpreter with each argument single-quoted for the
 * shell, captures stdout and sends stderr to a temporary file, then parses stdout as JSON. A
 * nonzero exit or unparsable output throws, carrying the command and the captured text.
 */
#include "support/python_peer.h"

#include <stdexcept>

#include "support/temp_dir.h"

namespace testing_support {

std::string shellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    // A quote cannot appear inside single quotes, so it closes the quote, adds an escaped one and
    // reopens: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

Json runPythonPeer(const std::string& script, const std::vector<std::string>& args) {
  // UTF-8 output whatever the locale; no byte-code files in the source tree.
  std::string command = "PYTHONIOENCODING=utf-8 PYTHONDONTWRITEBYTECODE=1 " + std::string(kPeerPython) + " " +
                        shellQuote(std::string(TEST_SOURCE_DIR) + "/interop/peers/" + script);
  for (const auto& a : args) command += " " + shellQuote(a);
  TempDir errDir;
  // Keeping stderr out of the captured stdout stops it spoiling the JSON, yet it is still reported
  // on failure.
  command += " 2>" + shellQuote(errDir.file("stderr"));
  std::string output;
  int status = runCommand(command, &output);
  if (status != 0)
    throw std::runtime_error(command + "\nexit status " + std::to_string(status) + "\n" + output +
                             readFile(errDir.file("stderr")));
  try {
    return Json::parse(output);
  } catch (const std::exception& e) {
    throw std::runtime_error(command + "\n" + e.what() + "\n" + output);
  }
}

}  // namespace testing_support
