// Maintenance of index files against their table: checking that an index
// holds exactly the keys its expressions give, and rebuilding one from the
// expressions stored in its header even when the rest of it is damaged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "storage/ntx/ntx_verify.h"
#include "storage/workspace.h"

namespace storage {

struct IndexCheck {
  std::string problem;  // the first problem (code page 852 keys), empty when fine
  std::vector<std::string> warnings;
  ntx::NtxVerifyResult structure;

  bool ok() const { return problem.empty(); }
};

// Checks the index file at a native path against the table in area `area`
// (no pending changes): the structure (ntx::verifyNtx), then that it holds
// one key per record meeting its condition, deleted records included (the
// lowest record of each key for a unique index), each equal to its key
// expression evaluated on that record, and nothing else. The area's record
// pointer is left anywhere. `strict` as in NtxVerifyOptions.
IndexCheck checkIndex(Workspace& ws, int area, const std::string& indexPath, bool strict = false);

// What a rebuild needs from an index header.
struct StoredDefinition {
  std::string keyExpression;
  std::string condition;
  bool unique = false;
  int keyLength = 0;  // 0 when the header's layout fields are unreadable
  int decimals = 0;
};

// Reads the definition from the header page, tolerating damage to anything
// but the signature and the key expression text; nullopt with *problem set
// when even those are unreadable.
std::optional<StoredDefinition> readStoredDefinition(const std::string& indexPath, std::string* problem);

// Rebuilds the index file at `path` (DOS-style or native; ".NTX" added when
// it has no extension) over the table in the selected area from the
// expressions stored in its header, under the same file name. The area's
// orders are closed. Raises storage::Error naming the file when the header
// is unreadable or an expression does not compile.
void rebuildIndex(Workspace& ws, std::string_view path);

}  // namespace storage
