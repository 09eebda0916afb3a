// Building one index of a table for the maintenance options: the table
// opened exclusively, packed once per program run, the index created with
// the progress bar on the bottom row advancing as records are read.
#pragma once

#include <set>
#include <string>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

// The tables already packed in this run (resolved native paths), so that
// rebuilding several indexes of one table packs it once.
struct PackedTables {
  std::set<std::string> files;
};

struct SortRequest {
  std::string table;        // directory and name, ".DBF" implied
  std::string indexFile;    // ".NTX" implied
  std::string key;          // key expression
  std::string relationKey;  // with relationAlias: a relation into that open alias
  std::string relationAlias;
  std::string condition;  // empty: every record
  bool pack = true;
};

// SORTUJ: opens the table exclusively (waiting, not cancellable) in a free
// area, shows its name on row 23 to an operator of priority 10, relates it
// when asked, packs it unless it is EDIT or was packed before in this run,
// creates the index on "(" + key + ")" filtered by the condition with
// PASEK(10) per record read (_TOTAL set to the record count when the
// caller left it 0) and closes the table again.
void SORTUJ(Console& c, storage::Runtime& rt, PackedTables& packed, const SortRequest& request);

}  // namespace console
