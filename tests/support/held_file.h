// The bytes on disk of a file that a workspace may hold open. A table
// opened exclusively lets no other open reach it on Windows, not even one
// of the same process, so a check of what is on disk while it is open
// reads through the workspace's own handle (past any staged writes).
#pragma once

#include <string>

#include "storage/workspace.h"

namespace testing_support {

std::string diskBytes(storage::Workspace& workspace, const std::string& path);

}  // namespace testing_support
