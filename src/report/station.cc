#include "report/station.h"

namespace report {

std::string varText(storage::Runtime& rt, std::string_view name, std::string_view fallback) {
  const storage::Value* v = rt.variables.find(name);
  return v && v->isCharacter() ? v->text() : std::string(fallback);
}

bool varTrue(storage::Runtime& rt, std::string_view name) {
  const storage::Value* v = rt.variables.find(name);
  return v && v->isLogical() && v->logicalValue();
}

std::string stationDir(storage::Runtime& rt) { return varText(rt, "_SC"); }

std::string stationFile(storage::Runtime& rt, std::string_view name) { return stationDir(rt) + std::string(name); }

std::optional<std::string> stationPath(storage::Runtime& rt, std::string_view name) {
  return rt.workspace.resolve(stationFile(rt, name));
}

std::optional<std::string> stationNative(storage::Runtime& rt) {
  const std::string dir = stationDir(rt);
  if (dir.empty()) return std::string("./");
  auto p = rt.workspace.resolve(dir);
  if (p && !p->empty() && p->back() != '/') *p += '/';
  return p;
}

}  // namespace report
