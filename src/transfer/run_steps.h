// The document kinds the transfer run offers, as a table of steps in their
// fixed order: when each is offered, its question, its pre-check, the
// arguments its generator receives after the month and the date range, and
// the generator itself (empty while it is not built: the step is not
// offered then).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "transfer/run_context.h"

namespace transfer {

// Pre-checks run before a generator: warehouse dictionary (W), the cash
// tables of each register (C1) or of the single register (C2), payments (B).
enum class PreCheck { None, Warehouse, CashRegisters, CashSingle, Bank };

struct Step {
  int number = 0;
  char kind = ' ';
  // Whether the configuration switches the kind on.
  std::function<bool(storage::Runtime&)> enabled;
  std::function<std::string(storage::Runtime&)> question;
  PreCheck check = PreCheck::None;
  // Public variables passed after the month and the dates (a literal
  // argument is written as "=TEXT").
  std::vector<std::string> args;
  Generator generator;
};

// The 18 steps with no generator attached.
std::vector<Step> standardSteps();
// Attaches a generator to every step of a kind letter.
void attachGenerator(std::vector<Step>& steps, char kind, Generator generator);

// Whether a step is offered: built and switched on.
bool offered(const Step& step, storage::Runtime& rt);

// Register code of the n-th cash register (1-based): "1" … "9", "H" … "O";
// empty past the 17th: those registers have no rules of their own and are
// not transferred.
std::string registerCode(int n);

// Offers every step in order (clearing rows 4 to 24 before each); a refusal,
// failed pre-check or failed generator never stops the later steps. Every
// table is closed after each step.
void runSteps(console::Console& c, storage::Runtime& rt, const std::vector<Step>& steps, const GeneratorPeriod& period);

}  // namespace transfer
