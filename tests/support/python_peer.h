// Runs the python programs under tests/interop/peers/ that check our files
// against independent dBase libraries, and parses the JSON they print.
#pragma once

#include <string>
#include <vector>

#include "support/mini_json.h"

namespace testing_support {

// The Debian interpreter, which has python3-dbfread and python3-dbf.
inline constexpr const char* kPeerPython = "/usr/bin/python3";

// Runs peers/<script> with the arguments; returns its JSON output. Throws
// std::runtime_error with the program's output when it fails or prints
// something that is not JSON.
Json runPythonPeer(const std::string& script, const std::vector<std::string>& args);

// Quotes a word for /bin/sh.
std::string shellQuote(const std::string& word);

}  // namespace testing_support
