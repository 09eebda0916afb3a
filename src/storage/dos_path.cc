/*
 * Turns DOS-style path text from configuration into native paths. A drive letter is replaced by
 * its mapped directory, backslashes become slashes, "." and ".." are folded, and each component is
 * looked up case-insensitively so that the spelling on disk is used. DriveMap holds the
 * letter-to-directory map that resolvePath consults. The remaining helpers split paths and handle
 * base names and extensions; they find the name start after the last '/', '\\' or ':', so they
 * work on both DOS and native text.
 */
#include "storage/dos_path.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "storage/codepage.h"
#include "storage/platform/file.h"

namespace storage {

DriveMap DriveMap::parse(std::string_view spec) {
  DriveMap map;
  std::size_t pos = 0;
  // The condition is <= so that the text after the last ';' (or the whole spec) is handled too;
  // empty entries have no '=' and are skipped.
  while (pos <= spec.size()) {
    std::size_t end = spec.find(';', pos);
    if (end == std::string_view::npos) end = spec.size();
    std::string_view entry = spec.substr(pos, end - pos);
    std::size_t eq = entry.find('=');
    if (eq != std::string_view::npos && eq >= 1 && std::isalpha(static_cast<unsigned char>(entry[0]))) {
      std::string_view key = entry.substr(0, eq);
      // The key must be one letter, or a letter followed by ':', so "F=/x" and "f:=/x" both map F
      // while "FG=/x" is ignored. A later entry for the same letter replaces an earlier one.
      if (key.size() == 1 || (key.size() == 2 && key[1] == ':')) map.set(entry[0], std::string(entry.substr(eq + 1)));
    }
    pos = end + 1;
  }
  return map;
}

DriveMap DriveMap::fromEnvironment() {
  const char* spec = std::getenv("POBRANIE_DRIVES");
  return spec ? parse(spec) : DriveMap{};
}

void DriveMap::set(char letter, std::string directory) {
  drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = std::move(directory);
}

std::optional<std::string> DriveMap::directoryOf(char letter) const {
  auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

namespace {

// Both sides are converted to code page 852 and upper-cased, so letters outside ASCII also compare
// without regard to case.
std::string foldCase(const std::string& utf8Name) { return cp852::upper(cp852::fromUtf8(utf8Name)); }

// The existing entry of `dir` that matches `name` ignoring case, or `name`.
std::string matchEntry(const std::string& dir, const std::string& name) {
#ifndef _WIN32
  std::string candidate = dir.empty() ? name : dir + name;
  // An exact spelling that exists is taken without listing the directory.
  if (platform::fileExists(candidate) || platform::directoryExists(candidate)) return name;
#endif
  // On Windows every spelling opens the file, but the stored one is what
  // two names of one file are compared by (and what a message shows).
  std::string folded = foldCase(name);
  for (const auto& entry : platform::listDirectory(dir.empty() ? std::string(".") : dir))
    if (foldCase(entry) == folded) return entry;
  return name;
}

}  // namespace

std::optional<std::string> resolvePath(std::string_view cp852Path, const DriveMap& drives) {
  std::string path = cp852::toUtf8(cp852Path);
  for (auto& c : path)
    if (c == '\\') c = '/';
  // Trailing blanks come from fixed-width configuration fields.
  while (!path.empty() && path.back() == ' ') path.pop_back();

  std::string root;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    // Example: "F:\DANE\KONTA.DBF" with F=/srv/fk gives the root "/srv/fk/" and the remaining path
    // "DANE/KONTA.DBF".
    auto dir = drives.directoryOf(path[0]);
#ifdef _WIN32
    // On Windows a drive is itself; the map only moves a letter elsewhere.
    if (!dir) dir = std::string(1, path[0]) + ":/";
#endif
    if (!dir) return std::nullopt;
    root = *dir;
    if (root.empty() || root.back() != '/') root += '/';
    path.erase(0, 2);
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
  }
#ifdef _WIN32
  // A network path \\SERVER\SHARE\... keeps its server and share as the root.
  else if (path.rfind("//", 0) == 0) {
    // "//SRV/SHR/a/b" gives the root "//SRV/SHR/" and the path "a/b"; with no share, the whole
    // text becomes the root.
    const std::size_t server = path.find('/', 2);
    const std::size_t share = server == std::string::npos ? std::string::npos : path.find('/', server + 1);
    root = (share == std::string::npos ? path : path.substr(0, share)) + "/";
    path = share == std::string::npos ? std::string() : path.substr(share + 1);
  }
#endif
  else if (!path.empty() && path.front() == '/') {
    root = "/";
    path.erase(0, 1);
  }

  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    // A ".." removes the previous component. Above the root it is dropped, while a relative path
    // keeps it: "a/../../b" becomes "../b", or "/b" under the root "/".
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (root.empty())
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = end + 1;
  }

  std::string result = root;
  for (const auto& part : parts) {
    // Each component is matched inside the directory already resolved, so later lookups use the
    // on-disk spelling of earlier ones.
    result += part == ".." ? part : matchEntry(result, part);
    result += '/';
  }
  // A trailing '/' survives only when the given path had one. An input with no components resolves
  // to its root, or to "." when there is no root.
  bool trailingSlash = !path.empty() && path.back() == '/';
  if (!parts.empty() && !trailingSlash) result.pop_back();
  if (result.empty()) result = ".";
  return result;
}

std::pair<std::string, std::string> splitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // Example: "/a/b.dbf" gives "/a/" and "b.dbf".
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

namespace {
std::size_t nameStart(std::string_view path) {
  std::size_t p = path.find_last_of("/\\:");
  return p == std::string_view::npos ? 0 : p + 1;
}
}  // namespace

std::string baseNameUpper(std::string_view path) {
  std::string_view name = path.substr(nameStart(path));
  std::size_t dot = name.rfind('.');
  // The dot > 0 test keeps a name such as ".dbf" whole; "F:\DANE\konta.dbf" gives "KONTA".
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return cp852::upper(name);
}

std::string withDefaultExtension(std::string_view path, std::string_view extension) {
  std::string_view name = path.substr(nameStart(path));
  // Any dot in the last component counts, even a trailing one, so "KONTA." is left as it is.
  if (name.find('.') != std::string_view::npos) return std::string(path);
  return std::string(path) + std::string(extension);
}

std::string replaceExtension(std::string_view path, std::string_view extension) {
  std::size_t start = nameStart(path);
  std::size_t dot = path.rfind('.');
  // The dot > start test ignores dots in directory names: "a.b/c" with ".DBT" gives "a.b/c.DBT".
  std::string base(dot != std::string_view::npos && dot > start ? path.substr(0, dot) : path);
  return base + std::string(extension);
}

}  // namespace storage
