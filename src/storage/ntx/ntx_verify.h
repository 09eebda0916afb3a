// A structural check of an .ntx file, independent of NtxIndex: it reads the
// file itself and walks every page once, so that damage NtxIndex would only
// meet on the path of some future seek is found now.
//
// What it checks: the header decodes; every tree page lies inside the file,
// decodes, holds no more than the maximum and is reached once; interior
// pages are not empty; every leaf sits at the same depth; entries come in
// key order (reversed for a descending index), equal keys never twice with
// one record number, none at all in a unique index; record numbers are not
// 0; the free list stays inside the file, ends, and shares no page with the
// tree. Pages under half full are problems for files our writer keeps
// (`strict`) and warnings for foreign files, whose writers may not refill
// pages on delete; `strict` also requires equal keys in record order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ntx/ntx_header.h"

namespace storage::ntx {

struct NtxVerifyOptions {
  bool strict = false;
  // Entries in key order; called only while no problem has been found.
  std::function<void(std::string_view key, std::uint32_t recno)> visit;
};

struct NtxVerifyResult {
  // The first problem found, empty when the file is well formed.
  std::string problem;
  std::vector<std::string> warnings;
  bool headerRead = false;  // `header` holds the decoded header
  NtxHeader header;
  std::uint64_t entries = 0;
  std::uint32_t treePages = 0;
  std::uint32_t freePages = 0;
  int depth = 0;  // levels of the tree (1: the root is a leaf)

  bool ok() const { return problem.empty(); }
};

// Never writes. In shared use it holds a read lock on the index's lock range
// (as our readers do) for the walk. Problems do not raise; an OS error
// opening the file is a problem too.
NtxVerifyResult verifyNtx(const std::string& path, const NtxVerifyOptions& options = {});

}  // namespace storage::ntx
