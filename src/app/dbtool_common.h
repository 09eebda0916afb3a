// What the dbtool commands share: exit codes, usage errors, opening tables.
#pragma once

#include <stdexcept>
#include <string>

#include "storage/runtime.h"

namespace dbtool {

constexpr int kOk = 0;
constexpr int kDataProblem = 1;
constexpr int kUsage = 2;

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens a table (UTF-8 path) into a free area and selects it; failures
// throw with a message naming the table.
storage::WorkArea& openTable(storage::Runtime& rt, const std::string& path, bool readOnly = true,
                             bool exclusive = false);

// A field value as dump shows it: text without trailing blanks in UTF-8,
// other types as their debug text.
std::string dumpValue(const storage::Value& v, char type);

}  // namespace dbtool
