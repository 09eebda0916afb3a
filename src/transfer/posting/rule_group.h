// The posting rules of one document kind, read from POBDEK: the journal
// symbol of the kind and each rule row with its expressions compiled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "storage/runtime.h"
#include "storage/value.h"

namespace transfer::posting {

struct Rule {
  // Empty when the rule's field is empty (no debit, no credit, blank
  // distinguisher, empty date).
  storage::BlockPtr amount, debit, credit, text, distinguisher, due, date;
  std::string registerNumber;  // NR_REJ trimmed
};

struct RuleGroup {
  std::string symbol;       // journal symbol; blank when the kind has no rows
  std::vector<Rule> rules;  // in table order
};

// Reads the group of `kind` from the table open in `area`: the rows from the
// first whose KOD is the kind up to the first row after them with another
// KOD. The symbol is the first `symbolWidth` characters of the first row's
// SYM_DOK. Texts are compiled through the runtime's cache, so each distinct
// rule text is compiled once per run.
RuleGroup loadRuleGroup(storage::Runtime& rt, int area, char kind, int symbolWidth);

}  // namespace transfer::posting
