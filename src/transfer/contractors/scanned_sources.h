// The source tables whose contractors the contractor update brings into the
// ledger's dictionary, in the order they are scanned, with the index each is
// scanned through, its date field and the code that marks a contractor first
// met there.
#pragma once

#include <string>
#include <vector>

#include "storage/runtime.h"

namespace transfer::contractors {

struct ScannedSource {
  std::string table;      // file name in the work directory, without ".DBF"
  std::string key;        // index key of the scan: date, then contractor
  std::string dateField;  // DATA_WPL, DATA_DOK or DATA_ZAP
  std::string code;       // "DOS", "SPR" or "ZAP"
  bool cash = false;      // a cash table: passed over when it cannot be opened
};

// The tables the configuration switches on (purchases, sales, the cash
// tables of every register or of the one register, payments).
std::vector<ScannedSource> scannedSources(storage::Runtime& rt);

}  // namespace transfer::contractors
