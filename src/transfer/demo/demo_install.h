// The demo installation: a complete, deterministic set of the program's,
// the source system's and the ledger's files for the month of a given day,
// laid out so that `pobranie` started in its program directory finds
// everything through the relative paths of its configuration.
#pragma once

#include <string>
#include <vector>

#include "storage/date.h"
#include "transfer/tables/table_writer.h"

namespace transfer::demo {

// Subdirectories of the installation root.
struct DemoLayout {
  std::string root, program, source, work, ledger, firms, station;
  explicit DemoLayout(const std::string& root);
};

struct DemoInstallation {
  DemoLayout layout;
  std::vector<tables::WrittenTable> tables;  // every table and index written
};

// Writes the installation under `root` (created when missing). The root must
// be empty or hold only an earlier demo installation (recognised by its
// README.txt), which is replaced.
// Raises std::runtime_error when it holds anything else; storage errors
// pass through.
DemoInstallation installDemo(const std::string& root, storage::Date today);

// Text of the README.txt placed in the root.
std::string demoReadme(const storage::Date& today);

}  // namespace transfer::demo
