/*
 * Turns `_SC` into station paths: DOS-style names are joined as text first, then mapped to native
 * paths by the workspace resolver, and the directory itself gets a trailing slash.
 */
#include "report/station.h"

namespace report {

std::string stationDir(storage::Runtime& rt) { return varText(rt, "_SC"); }

std::string stationFile(storage::Runtime& rt, std::string_view name) { return stationDir(rt) + std::string(name); }

std::optional<std::string> stationPath(storage::Runtime& rt, std::string_view name) {
  return rt.workspace.resolve(stationFile(rt, name));
}

std::optional<std::string> stationNative(storage::Runtime& rt) {
  const std::string dir = stationDir(rt);
  // An empty `_SC` means the current directory, so no resolving is tried.
  if (dir.empty()) return std::string("./");
  auto p = rt.workspace.resolve(dir);
  if (p && !p->empty() && p->back() != '/') *p += '/';
  return p;
}

}  // namespace report
