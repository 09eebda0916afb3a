// The list the record and settlement pickers open (shared by both).
#pragma once

#include "browse/browse_options.h"
#include "browse/pickers/pickers.h"

namespace browse {

// Window options of a record pick over a dictionary of `records` rows.
BrowseOptions recordListOptions(BrowseContext& ctx, const RecordPickerCall& call, int records, int lockMode);
// The lock mode: 0 unless given, and never 0 when rows may be edited.
int recordPickerLock(const RecordPickerCall& call);

}  // namespace browse
