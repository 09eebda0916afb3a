/*
 * Reads a document kind's posting rules from the POBDEK table into compiled expression blocks and
 * evaluates them for a posting field. loadRuleGroup scans from the top for the first row whose KOD
 * is the kind's letter, takes the journal symbol from that row, then compiles the fields of it and
 * each following row with the same KOD. loadSummaryRule compiles only the text and both account
 * expressions of whatever row is current. evalRule runs one block and keeps going through the
 * runtime's error handler until the value has the field's type or the handler's answer ends in the
 * caller's empty value.
 */
#include "transfer/posting/rule_group.h"

#include "storage/error.h"
#include "storage/expr/code_block.h"
#include "storage/expr/evaluator.h"
#include "storage/text_helpers.h"

namespace transfer::posting {

namespace {

// A field that trims to nothing yields a null block, which evalRule turns into the caller's
// `empty` value.
storage::BlockPtr compiled(storage::Runtime& rt, storage::WorkArea& a, const char* field) {
  const std::string text = storage::trimmed(a.get(field).text());
  if (text.empty()) return nullptr;
  return storage::expr::compile(rt, text);
}

}  // namespace

RuleGroup loadRuleGroup(storage::Runtime& rt, int area, char kind, int symbolWidth) {
  RuleGroup group;
  storage::WorkArea& a = *rt.workspace.area(area);
  const std::string letter(1, kind);
  a.goTop();
  while (!a.eof() && a.get("KOD").text() != letter) a.skip(1);
  // No row of the kind leaves the symbol empty and the rule list empty.
  if (a.eof()) return group;
  // substr keeps a shorter SYM_DOK whole; with width 1, "ZAK" gives "Z".
  group.symbol = a.get("SYM_DOK").text().substr(0, static_cast<std::size_t>(symbolWidth));
  for (; !a.eof() && a.get("KOD").text() == letter; a.skip(1)) {
    Rule r;
    r.amount = compiled(rt, a, "KWOTA");
    r.debit = compiled(rt, a, "WN");
    r.credit = compiled(rt, a, "MA");
    r.text = compiled(rt, a, "TRESC_DKR");
    r.distinguisher = compiled(rt, a, "WYROZNIK");
    r.due = compiled(rt, a, "TERMIN");
    r.date = compiled(rt, a, "DATA");
    // The register number is kept as plain trimmed text and is not compiled.
    r.registerNumber = storage::trimmed(a.get("NR_REJ").text());
    group.rules.push_back(std::move(r));
  }
  return group;
}

Rule loadSummaryRule(storage::Runtime& rt, storage::WorkArea& rules) {
  Rule r;
  r.text = compiled(rt, rules, "TRESC_DKR");
  r.debit = compiled(rt, rules, "WN");
  r.credit = compiled(rt, rules, "MA");
  return r;
}

storage::Value evalRule(storage::Runtime& rt, const storage::BlockPtr& block, const storage::Value& empty, char type,
                        std::string_view field) {
  if (!block) return empty;
  storage::Value v;
  try {
    v = block->eval(rt);
  } catch (const storage::Error& e) {
    storage::ErrorDescription d = e.description();
    // The message names the file or else the operation; the rule is what
    // the operator must find, so the file moves into the description.
    if (!d.fileName.empty()) {
      // Example: a message whose file is "FIRMY" gets " (FIRMY)" appended to its description, and
      // its file name is cleared so the rule's text shows as the operation.
      d.description += " (" + d.fileName + ")";
      d.fileName.clear();
    }
    d.operation = block->text();
    throw storage::Error(std::move(d));
  }
  // Each substitute goes through the same check, so the handler is asked again until it gives NIL,
  // a value of `type` or a non-substitute answer.
  for (;;) {
    if (v.isNil() || storage::typeLetter(v.type()) == type) return v.isNil() ? empty : v;
    storage::ErrorDescription d;
    d.genCode = storage::GenCode::DataType;
    d.subsystem = "BASE";
    d.subCode = 1020;
    d.description = "Data type error: POBDEK->" + std::string(field) + " gives " +
                    std::string(1, storage::typeLetter(v.type())) + " instead of " + std::string(1, type);
    d.operation = block->text();
    d.canDefault = true;
    d.canSubstitute = true;
    const storage::ErrorAnswer answer = rt.errors.raise(d);
    // Default, and any answer other than Substitute, gives `empty`.
    if (answer.kind != storage::ErrorAnswer::Kind::Substitute) return empty;
    v = answer.value;
  }
}

}  // namespace transfer::posting
