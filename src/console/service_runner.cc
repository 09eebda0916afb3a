/*
 * Runs a service command typed by the operator. UNI clears the screen, closes the tables and
 * returns unless HA accepts _HASLO. It then reads a 25-character command and appends "()" when the
 * command does not end in ")". It checks with isRoutineCall that the command is a single routine
 * call and evaluates it through runGuarded. While that runs, both the runtime's error system and
 * the console's errorHandler send every error to SERWISERROR, and a ServiceAbort out of it ends
 * the command.
 */
#include "console/service_runner.h"

#include <vector>

#include "console/boxes.h"
#include "console/error_handler.h"
#include "console/operators.h"
#include "console/password_prompt.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;

namespace {

bool isNameChar(char ch, bool first) {
  const unsigned char b = static_cast<unsigned char>(ch);
  // Bytes above 127 are never name characters, so a code page 852 letter ends the name.
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || (!first && b >= '0' && b <= '9');
}

// The routine name at the start of a command (without the arguments).
std::string_view routineName(std::string_view command) {
  std::size_t n = 0;
  while (n < command.size() && isNameChar(command[n], n == 0)) ++n;
  return command.substr(0, n);
}

// Runs the command with SERWISERROR for every error it meets; false when
// one stopped it.
bool runGuarded(Console& c, storage::Runtime& rt, const std::string& command) {
  auto serviceError = [&c](const storage::ErrorDescription& e) -> storage::ErrorAnswer { SERWISERROR(c, e); };
  storage::ErrorSystem::Guard guard(rt.errors, serviceError);
  auto previousConsoleHandler = c.errorHandler;
  c.errorHandler = [&c](const storage::ErrorDescription& e) -> ErrorAnswer { SERWISERROR(c, e); };
  struct Restore {
    Console& c;
    decltype(previousConsoleHandler)& previous;
    ~Restore() { c.errorHandler = std::move(previous); }
  } restore{c, previousConsoleHandler};
  try {
    // An unknown routine is reported first; if SERWISERROR returns, the evaluation still runs.
    if (!rt.functions.find(routineName(command))) {
      storage::ErrorDescription d;
      d.genCode = storage::GenCode::NoFunc;
      d.subsystem = "BASE";
      d.description = "Undefined function";
      d.operation = std::string(routineName(command));
      SERWISERROR(c, d);
    }
    storage::expr::evaluate(rt, command);
    return true;
  } catch (const ServiceAbort&) {
    return false;
  } catch (const storage::Error& e) {
    // Reports an error thrown past the guard; a ServiceAbort from that report is swallowed, so the
    // result is still false.
    try {
      SERWISERROR(c, e.description());
    } catch (const ServiceAbort&) {
    }
    return false;
  }
}

}  // namespace

bool isRoutineCall(std::string_view command) {
  const std::string_view name = routineName(command);
  if (name.empty()) return false;
  const std::string_view rest = command.substr(name.size());
  // A bare name such as "ABC" is a call.
  if (rest.empty()) return true;
  if (rest.front() != '(' || rest.back() != ')') return false;
  // One list: the parenthesis opened after the name closes at the end.
  int depth = 0;
  bool quoted = false;
  char quote = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char ch = rest[i];
    if (quoted) {
      // Parentheses inside quotes are ignored, so X(")") passes.
      if (ch == quote) quoted = false;
      continue;
    }
    if (ch == '"' || ch == '\'') {
      quoted = true;
      quote = ch;
    } else if (ch == '(') {
      ++depth;
    } else if (ch == ')') {
      // A list closing before the end fails: in "X(1)+Y(2)" the first ")" reaches depth 0 with
      // text still after it.
      if (--depth == 0 && i + 1 != rest.size()) return false;
    }
  }
  // An unbalanced list or an unclosed quote fails.
  return depth == 0 && !quoted;
}

void UNI(Console& c, storage::Runtime& rt) {
  Screen& s = c.screen();
  s.clear(c.standard());
  // Kills the enclosing read, so that read ends after the key that led here.
  if (c.activeRead) READKILL(c, true);
  rt.workspace.closeAll();
  ensureOperatorPublics(c, rt);
  if (!HA(c, storage::varText(rt, "_HASLO"))) return;

  std::string command(25, ' ');
  std::vector<Field> fields;
  fields.emplace_back("KOMENDA", 1, 0, valueAccess(command), "@! " + std::string(25, 'X'));
  READMODAL(c, fields);
  while (!command.empty() && command.back() == ' ') command.pop_back();
  while (!command.empty() && command.front() == ' ') command.erase(0, 1);
  // Esc or an empty command returns without running anything.
  if (fields.back().exitState == GetExit::Escape || command.empty()) return;
  // "ABC" becomes "ABC()".
  if (command.back() != ')') command += "()";

  // Blanks rows 1 to 24 and keeps the form row 0.
  s.fill(1, 0, Screen::kRows - 1, Screen::kCols - 1, ' ', c.standard());
  if (isRoutineCall(command)) {
    runGuarded(c, rt, command);
  } else {
    storage::ErrorDescription d;
    d.genCode = storage::GenCode::Syntax;
    d.subsystem = "BASE";
    d.description = "Syntax error";
    d.operation = command;
    try {
      SERWISERROR(c, d);
    } catch (const ServiceAbort&) {
    }
  }
  // Tables the command opened are closed before QKE is called, and again after it returns.
  rt.workspace.closeAll();
  s.fill(1, 0, Screen::kRows - 1, Screen::kCols - 1, ' ', c.standard());
  QKE(c, "KONIEC");
  rt.workspace.closeAll();
}

}  // namespace console
