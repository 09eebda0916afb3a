#include "transfer/posting/rule_group.h"

#include "storage/expr/evaluator.h"

namespace transfer::posting {

namespace {

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

storage::BlockPtr compiled(storage::Runtime& rt, storage::WorkArea& a, const char* field) {
  const std::string text = trim(a.get(field).text());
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
  if (a.eof()) return group;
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
    r.registerNumber = trim(a.get("NR_REJ").text());
    group.rules.push_back(std::move(r));
  }
  return group;
}

}  // namespace transfer::posting
