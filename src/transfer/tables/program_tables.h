// Tables of the program directory: the configuration CONFIPO (with the
// public variable each field loads into), the posting rules POBDEK, the
// browser's column layouts EDIT and the empty structure templates QPDOK,
// QDOKP and QPZAP.
#pragma once

#include <string>
#include <vector>

#include "transfer/tables/table_def.h"

namespace transfer::tables {

// How start-up loads one CONFIPO field.
enum class ConfigLoad {
  Plain,    // copied as it is
  Trimmed,  // leading and trailing blanks removed
  Flag,     // logical: true when the field holds "T" (SYM_2 gives 2 or 1 instead)
};

struct ConfigField {
  storage::FieldSpec field;
  std::string variable;  // public variable it is copied into
  ConfigLoad load;
  bool optional;         // the table may lack it (OSOBNO_S1 … OSOBNO_S4)
};

// Every CONFIPO field in table order.
const std::vector<ConfigField>& configFields();
// Number of leading fields copied before the chart of accounts is read
// (NR_REJ_ZAK … SIEC); the rest follow after it.
inline constexpr int kConfigFieldsBeforeChart = 11;

TableDef configuration();    // CONFIPO
TableDef postingRules();     // POBDEK
TableDef columnLayouts();    // EDIT, index EDIT on BAZA
TableDef documentTemplate(); // QPDOK
TableDef groupTemplate();    // QDOKP
TableDef cashTemplate();     // QPZAP

}  // namespace transfer::tables
