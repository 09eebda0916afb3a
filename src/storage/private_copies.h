// A dry run's private copies. While they are in place every file the
// program names stands for a file of its own below a private directory,
// copied from the real one the first time it is named (or made there when
// the real one does not exist): whatever the run writes, creates or locks,
// the real files are never opened for writing.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace storage {

class PrivateCopies {
 public:
  // `root`: an existing directory of the run's own (native).
  explicit PrivateCopies(std::string root);

  // The private path standing for the native path `real` (absolute or
  // relative to the current directory): root + the absolute path, spelled
  // as it exists in the copies. The first time a file is named its copy is
  // made; a directory named is made with its parents, empty.
  std::string redirect(const std::string& real);

  // Copies now, together, every file of the real directory `dir` whose
  // name starts with one of `prefixes` (letter case ignored): a table and
  // its indexes taken at one moment, before the run changes anything.
  void copyNow(const std::string& dir, const std::vector<std::string>& prefixes);

  const std::string& root() const { return root_; }

 private:
  // Makes the copy of `absolute` unless that was done before.
  void materialise(const std::string& absolute);

  std::string root_;
  // Real paths already copied or found missing (letter case folded): a copy
  // removed by the run is not brought back.
  std::set<std::string> handled_;
};

// Absolute form of a native path, with "." and ".." taken out.
std::string absoluteNative(const std::string& path);

}  // namespace storage
