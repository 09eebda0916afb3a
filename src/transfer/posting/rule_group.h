// The posting rules of one document kind, read from POBDEK: the journal
// symbol of the kind and each rule row with its expressions compiled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// A summary row of sales (the current row of `rules`, POBDEK): its text,
// debit and credit expressions, compiled as every rule's. Its amount
// expression is never used (the amount is the sum's) and stays empty.
Rule loadSummaryRule(storage::Runtime& rt, storage::WorkArea& rules);

// Evaluates one expression of a rule (with the source document selected) for
// the posting field `field`, which takes values of `type` ('N', 'C' or 'D').
// No expression: `empty`. A failure inside the expression reaches the error
// handler with the rule's text as the operation: the evaluator's own errors
// already do; a table error raised inside it is raised again carrying the
// text (and the file in its description). A value of another type (other
// than NIL, what a failed expression gives when the operator went on) is a
// data type error through the handler with the rule's text; its Default
// gives `empty`, a substitute is checked again.
storage::Value evalRule(storage::Runtime& rt, const storage::BlockPtr& block, const storage::Value& empty, char type,
                        std::string_view field);

}  // namespace transfer::posting
