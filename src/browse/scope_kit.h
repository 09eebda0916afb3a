// The scope kit: conditions and actions with which a caller restricts a
// window to one key range of the active order, and appends records there.
#pragma once

#include <string>
#include <vector>

#include "browse/browse_context.h"
#include "storage/value.h"

namespace browse {

// The current record's key of the active order equals `value` (with exact
// off: begins with it). The exact setting is restored.
bool FILTERVALID(storage::Runtime& rt, const storage::Value& value, bool exact = false);
// Seeks `value` in the active order.
bool FILTERTOP(storage::Runtime& rt, const storage::Value& value);
// The last record whose key lies in the range of `value`.
bool FILTERBOTTOM(storage::Runtime& rt, const storage::Value& value);
// Appends a record (waiting while the table is busy; false on Esc) and
// stores the values into the fields named at the same positions.
bool FILTERAPPEND(BrowseContext& ctx, const std::vector<storage::Value>& values,
                  const std::vector<std::string>& fields);
// Appends through the locked append and starts editing the first column.
bool DODANIE(BrowseContext& ctx);

}  // namespace browse
