// The layout of one table as data: its file name, fields and the index files
// that belong with it. The start-up, the transfer run, the generators, the
// demo installation and the tests all take layouts from the functions of
// ledger_tables.h, source_tables.h and program_tables.h, so each structure
// is written down once.
#pragma once

#include <string>
#include <vector>

#include "storage/dbf_header.h"

namespace transfer::tables {

struct IndexDef {
  std::string file;  // file name without ".NTX"
  std::string key;   // key expression as stored in the index header
};

struct TableDef {
  std::string name;  // file name without ".DBF"
  storage::Structure fields;
  std::vector<IndexDef> indexes;

  // The field of that name, or nullptr.
  const storage::FieldSpec* field(const std::string& fieldName) const;
};

// Field helpers for the layout tables.
inline storage::FieldSpec chr(const char* name, int width) { return {name, 'C', width, 0}; }
inline storage::FieldSpec num(const char* name, int width, int decimals = 0) { return {name, 'N', width, decimals}; }
inline storage::FieldSpec date(const char* name) { return {name, 'D', 8, 0}; }
inline storage::FieldSpec logical(const char* name) { return {name, 'L', 1, 0}; }

// Two-digit month text "01" … "12": the suffix of the monthly ledger tables.
std::string monthText(int month);

}  // namespace transfer::tables
