// Writer of the operator's console tables of the demo's program directory:
// the operators SL_OPE, the special passwords HASLA, CONFIG, the main menu
// MENU (signed records) and the help texts HELP.
#pragma once

#include <string>

#include "storage/runtime.h"
#include "transfer/demo/demo_source.h"

namespace transfer::demo {

struct DemoOperator {
  const char* code;
  const char* name;      // UTF-8
  const char* password;  // as typed
  int priority;
};

// The two operators of the demo (their passwords are in its README.txt).
const std::vector<DemoOperator>& demoOperators();

void writeOperatorConsole(storage::Runtime& rt, const std::string& dir, Written& out);

}  // namespace transfer::demo
