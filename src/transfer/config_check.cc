#include "transfer/config_check.h"

#include "storage/codepage.h"
#include "transfer/tables/program_tables.h"

namespace transfer {

using namespace storage::literals;

namespace {

std::string typeName(char type) {
  switch (type) {
    case 'C': return "znakowe"_cp;
    case 'N': return "liczbowe"_cp;
    case 'D': return "datowe"_cp;
    case 'L': return "logiczne"_cp;
    case 'M': return "memo"_cp;
    default: return std::string(1, type);
  }
}

std::string fieldProblem(const std::string& name, const std::string& what) {
  return std::string("Błąd w zbiorze CONFIPO : pole "_cp) + name + " " + what + " !";
}

}  // namespace

std::string configurationProblem(storage::WorkArea& area) {
  for (const auto& cf : tables::configFields()) {
    const storage::FieldSpec& want = cf.field;
    const int pos = area.fieldPos(want.name);
    if (pos == 0) {
      if (cf.optional) continue;
      return fieldProblem(want.name, "nie istnieje"_cp);
    }
    const storage::FieldLayout& have = area.field(pos);
    if (have.type != want.type)
      return fieldProblem(want.name, std::string("powinno być "_cp) + typeName(want.type) + ", jest " + typeName(have.type));
    if (want.type == 'C' && want.length == 1 && have.length != 1)
      return fieldProblem(want.name, std::string("powinno mieć długość 1, ma "_cp) + std::to_string(have.length));
  }
  if (area.lastRec() == 0) return "Zbiór CONFIPO jest pusty !"_cp;
  area.goTop();
  const storage::Value registers = area.get("ILE_KAS");
  if (registers.num() < 0 || registers.num() > 19)
    return fieldProblem("ILE_KAS", "ma wartość spoza zakresu 0 - 19"_cp);
  return {};
}

}  // namespace transfer
