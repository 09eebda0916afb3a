/*
 * Returns the bytes of a path as stored on disk. When some workspace area holds a handle to the
 * same file, it reads diskSize bytes from offset 0 through that handle; otherwise it reads the
 * path directly. A short read throws, and a size of zero or less gives an empty string.
 */
#include "support/held_file.h"

#include "storage/platform/file.h"
#include "storage/work_area.h"
#include "support/temp_dir.h"

namespace testing_support {

std::string diskBytes(storage::Workspace& workspace, const std::string& path) {
  for (int n = 1; n <= storage::Workspace::kMaxAreas; ++n) {
    storage::WorkArea* area = workspace.area(n);
    if (!area) continue;
    for (storage::platform::File* file : area->files()) {
      if (!storage::platform::sameFile(file->path(), path)) continue;
      const std::int64_t size = file->diskSize();
      std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
      if (!bytes.empty() && file->diskReadAt(0, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()))
        throw std::runtime_error("cannot read " + path);
      return bytes;
    }
  }
  return readFile(path);
}

}  // namespace testing_support
