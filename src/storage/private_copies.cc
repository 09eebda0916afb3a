/*
 * Maps every path a dry run names to a mirror below the private root. The first time a real file
 * is named it is copied there, or a directory is created, and the case-folded real path is
 * remembered in handled_ so this happens once. redirect() normalizes the path, returns paths
 * already inside the root unchanged, makes the copy, and then spells the result as it exists in
 * the copies through resolvePath. copyNow() makes the copies of the matching files in one
 * directory in a single pass.
 */
#include "storage/private_copies.h"

#include <filesystem>
#include <system_error>

#include "storage/codepage.h"
#include "storage/dos_path.h"
#include "storage/error.h"
#include "storage/platform/file.h"

namespace storage {

namespace fs = std::filesystem;

namespace {

// Paths are compared in upper case in code page 852, so names that differ only in letter case
// count as one path.
std::string folded(const std::string& path) { return cp852::upper(cp852::fromUtf8(path)); }

bool startsWithFolded(const std::string& name, const std::string& prefix) {
  return folded(name).rfind(folded(prefix), 0) == 0;
}

// Where the copy of an absolute path lies below the private directory. A
// drive letter or a network server becomes a directory of its own there.
std::string mirrorPath(const std::string& root, const std::string& absolute) {
#ifdef _WIN32
  // Example with root "/r": "C:/data/x.dbf" becomes "/r/C/data/x.dbf", and "//srv/share/f" becomes
  // "/r/UNC/srv/share/f".
  if (absolute.size() >= 2 && absolute[1] == ':') return root + "/" + absolute[0] + absolute.substr(2);
  if (absolute.rfind("//", 0) == 0) return root + "/UNC" + absolute.substr(1);
#endif
  return root + absolute;
}

}  // namespace

std::string absoluteNative(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(platform::fsPath(path), ec);
  if (ec) p = platform::fsPath(path);
  const std::u8string generic = p.lexically_normal().generic_u8string();
  std::string out(reinterpret_cast<const char*>(generic.data()), generic.size());
  // "dir/" keeps no empty last part.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

PrivateCopies::PrivateCopies(std::string root) : root_(absoluteNative(root)) {}

std::string PrivateCopies::redirect(const std::string& real) {
  const std::string absolute = absoluteNative(real);
  // A path already inside the root is returned as given and never copied again.
  if (absolute == root_ || absolute.rfind(root_ + "/", 0) == 0) return real;
  materialise(absolute);
  // Spelled as the copies exist: the run may name a file it made in
  // another letter case.
  std::string mirrored = *resolvePath(cp852::fromUtf8(mirrorPath(root_, absolute)), DriveMap{});
  // The caller's trailing slash is put back on the mirrored path.
  if (!real.empty() && real.back() == '/') mirrored += '/';
  return mirrored;
}

void PrivateCopies::materialise(const std::string& absolute) {
  // The path is marked before anything is copied, so a real file found missing is also never
  // looked at again.
  if (!handled_.insert(folded(absolute)).second) return;
  const fs::path copy = platform::fsPath(mirrorPath(root_, absolute));
  std::error_code ec;
  if (platform::directoryExists(absolute)) {
    fs::create_directories(copy, ec);
    return;
  }
  fs::create_directories(copy.parent_path(), ec);
  // When the real file does not exist, nothing is copied and the run makes its own file. A copy
  // that exists already is not overwritten.
  if (!platform::fileExists(absolute) || fs::exists(copy, ec)) return;
  fs::copy_file(platform::fsPath(absolute), copy, fs::copy_options::overwrite_existing, ec);
  // A failed copy raises a GenCode::Create error that names the copy's path.
  if (ec)
    raise(GenCode::Create, "Cannot make the private copy: " + ec.message(), platform::utf8Path(copy), "PrivateCopies");
}

void PrivateCopies::copyNow(const std::string& dir, const std::vector<std::string>& prefixes) {
  const std::string base = absoluteNative(dir);
  for (const std::string& name : platform::listDirectory(base)) {
    bool wanted = false;
    for (const std::string& prefix : prefixes) wanted = wanted || startsWithFolded(name, prefix);
    // Only plain files among the matching entries are copied.
    if (wanted && platform::fileExists(base + "/" + name)) materialise(base + "/" + name);
  }
}

}  // namespace storage
