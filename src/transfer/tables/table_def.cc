/*
 * Looks up a layout's fields by exact name and builds the two-digit month suffix.
 */
#include "transfer/tables/table_def.h"

#include <cstdio>

namespace transfer::tables {

const storage::FieldSpec* TableDef::field(const std::string& fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

std::string monthText(int month) {
  char buf[8];
  // Month 3 gives "03".
  std::snprintf(buf, sizeof buf, "%02d", month);
  return buf;
}

}  // namespace transfer::tables
