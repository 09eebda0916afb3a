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

// What the program's own logic relies on in a CONFIPO field; start-up checks
// that and nothing more, since every other width and type is the
// installation's choice.
enum class ConfigUse {
  Switch,  // compared whole with "T" or a digit: C 1
  Text,    // read as text (paths, names, lists, parts of table names): C, any width
  Number,  // a count: N, any width
  Any,     // copied as it is into ledger fields and rules: any type and width
};

struct ConfigField {
  storage::FieldSpec field;  // the width and type the demo installation writes
  std::string variable;      // public variable it is copied into
  ConfigLoad load;
  ConfigUse use;
  bool optional = false;  // the table may lack it (OSOBNO_S1 … OSOBNO_S4)
};

// Every CONFIPO field in table order.
const std::vector<ConfigField>& configFields();
// Number of leading fields copied before the chart of accounts is read
// (NR_REJ_ZAK … SIEC); the rest follow after it.
inline constexpr int kConfigFieldsBeforeChart = 11;

TableDef configuration();     // CONFIPO
TableDef postingRules();      // POBDEK
TableDef columnLayouts();     // EDIT, index EDIT on BAZA
TableDef documentTemplate();  // QPDOK
TableDef groupTemplate();     // QDOKP
TableDef cashTemplate();      // QPZAP

}  // namespace transfer::tables
