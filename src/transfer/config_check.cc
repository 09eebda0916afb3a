/*
 * Checks the open CONFIPO against the configuration layout field by field. It then checks that the
 * table has a record and that ILE_KAS on its first record lies within 0–19. It returns the first
 * problem's message and stops there.
 */
#include "transfer/config_check.h"

#include "storage/codepage.h"
#include "transfer/tables/program_tables.h"

namespace transfer {

using namespace storage::literals;

namespace {

std::string typeName(char type) {
  switch (type) {
    case 'C':
      return "znakowe"_cp;
    case 'N':
      return "liczbowe"_cp;
    case 'D':
      return "datowe"_cp;
    case 'L':
      return "logiczne"_cp;
    case 'M':
      return "memo"_cp;
    default:
      // An unknown type letter is shown as itself.
      return std::string(1, type);
  }
}

std::string fieldProblem(const std::string& name, const std::string& what) {
  return "Błąd w zbiorze CONFIPO : pole "_cp + name + " " + what + " !";
}

}  // namespace

std::string configurationProblem(storage::WorkArea& area) {
  using tables::ConfigUse;
  for (const auto& cf : tables::configFields()) {
    const std::string& name = cf.field.name;
    const int pos = area.fieldPos(name);
    // Position 0 means the table has no such field.
    if (pos == 0) {
      if (cf.optional) continue;
      return fieldProblem(name, "nie istnieje"_cp);
    }
    if (cf.use == ConfigUse::Any) continue;
    const storage::FieldLayout& have = area.field(pos);
    const char want = cf.use == ConfigUse::Number ? 'N' : 'C';
    // F is compared as N, but the message shows the type as the table has it.
    const char type = have.type == 'F' ? 'N' : have.type;
    if (type != want) return fieldProblem(name, "powinno być "_cp + typeName(want) + ", jest " + typeName(have.type));
    if (cf.use == ConfigUse::Switch && have.length != 1)
      return fieldProblem(name, "powinno mieć długość 1, ma "_cp + std::to_string(have.length));
  }
  // An empty table is only reported after every field has passed.
  if (area.lastRec() == 0) return "Zbiór CONFIPO jest pusty !"_cp;
  area.goTop();
  const storage::Value registers = area.get("ILE_KAS");
  if (registers.num() < 0 || registers.num() > 19) return fieldProblem("ILE_KAS", "ma wartość spoza zakresu 0 - 19"_cp);
  return {};
}

}  // namespace transfer
