// A second station for the lock tests: another process working on the same
// table through the storage layer, as another workstation's program would.
//   lock_peer append TABLE WHO COUNT   appends COUNT records (shared open),
//                                      each with WHO and its serial number
//   lock_peer hold TABLE WHAT READY GO holds record WHAT ("file": the file
//                                      lock) from the moment it makes the
//                                      file READY until the file GO exists
// Exit status 0 when everything it was asked worked.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "storage/platform/file.h"
#include "storage/runtime.h"
#include "storage/work_area.h"

namespace {

storage::WorkArea* openShared(storage::Runtime& rt, const std::string& table) {
  if (rt.workspace.use(table, storage::OpenOptions{false, false}) != storage::OpenStatus::Ok) return nullptr;
  return rt.workspace.current();
}

int append(const std::string& table, const std::string& who, int count) {
  storage::Runtime rt{storage::DriveMap{}};
  storage::WorkArea* area = openShared(rt, table);
  if (!area) return 1;
  for (int i = 1; i <= count; ++i) {
    // Another station appending at the same moment keeps the append lock
    // for a while: try again, as the programs do.
    int tries = 0;
    while (!area->append())
      if (++tries > 20000) return 2;
    area->put("KTO", storage::Value::character(who));
    area->put("NR", storage::Value::number(i));
    area->commit();
    area->unlock();
  }
  return 0;
}

int hold(const std::string& table, const std::string& what, const std::string& ready, const std::string& go) {
  storage::Runtime rt{storage::DriveMap{}};
  storage::WorkArea* area = openShared(rt, table);
  if (!area) return 1;
  const bool held = what == "file" ? area->lockFile() : area->lockRecord(static_cast<std::uint32_t>(std::stoul(what)));
  if (!held) return 3;
  if (std::FILE* f = std::fopen(ready.c_str(), "w")) std::fclose(f);
  for (int waited = 0; !storage::platform::fileExists(go); waited += 10) {
    if (waited > 60000) return 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "append" && argc == 5) return append(argv[2], argv[3], std::stoi(argv[4]));
  if (command == "hold" && argc == 6) return hold(argv[2], argv[3], argv[4], argv[5]);
  std::fprintf(stderr, "usage: lock_peer append TABLE WHO COUNT | hold TABLE RECNO|file READY GO\n");
  return 2;
}
