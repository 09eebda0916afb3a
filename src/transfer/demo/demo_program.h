// Writer of the demo installation's program directory: configuration,
// posting rules, column layouts and structure templates.
#pragma once

#include <string>

#include "storage/runtime.h"
#include "transfer/demo/demo_data.h"
#include "transfer/demo/demo_source.h"

namespace transfer::demo {

// Directory texts written into CONFIPO (DOS form, closing backslash).
struct ConfiguredPaths {
  std::string source, work, ledger, firms, advances;
};

void writeProgramDirectory(storage::Runtime& rt, const std::string& dir, const Calendar& cal,
                           const ConfiguredPaths& paths, Written& out);

// The CONFIPO record of the demo: field name → value, every kind on.
std::vector<tables::TableWriter::Field> demoConfiguration(const ConfiguredPaths& paths);

}  // namespace transfer::demo
