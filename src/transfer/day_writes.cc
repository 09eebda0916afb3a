/*
 * Finds the directory that holds the transfer's rollback journals and turns each journal's
 * recovery outcome into operator messages in code page 852. At start-up it rolls back every
 * interrupted day, shows each message and reports whether start-up may go on.
 */
#include "transfer/day_writes.h"

#include "console/boxes.h"
#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/platform/file.h"
#include "transfer/run_helpers.h"

namespace transfer {

using namespace storage::literals;
using Outcome = storage::Recovery::Outcome;

std::string stationDirectory(storage::Runtime& rt) {
  // _SC is tried before _SCIE_FK. A blank variable, a path that does not resolve or a directory
  // that does not exist passes to the next one, and "./" is the last resort.
  for (const char* variable : {"_SC", "_SCIE_FK"}) {
    const std::string dir = varText(rt, variable);
    if (dir.empty()) continue;
    const auto native = rt.workspace.resolve(dir);
    if (native && storage::platform::directoryExists(*native)) return native->back() == '/' ? *native : *native + "/";
  }
  return "./";
}

std::vector<std::string> recoveryMessage(const storage::Recovery& r) {
  switch (r.outcome) {
    case Outcome::RolledBack:
      return {"Przywrócono stan sprzed przerwanego dnia "_cp + r.label};
    case Outcome::FilesChanged: {
      std::vector<std::string> lines{"Nie przywrócono stanu sprzed przerwanego dnia "_cp + r.label,
                                     "Zbiory zmienione od przerwania:"_cp};
      for (const std::string& f : r.changedFiles) lines.push_back("  " + f);
      lines.push_back("Po sprawdzeniu: dbtool recover --force KATALOG_PROGRAMU"_cp);
      return lines;
    }
    case Outcome::Failed: {
      const int dos = storage::dosErrorCode(r.error);
      return {"Nie udało się przywrócić stanu sprzed przerwanego dnia "_cp + r.label,
              r.failedPath + ": DOS Error " + std::to_string(dos) + " " + storage::dosErrorText(dos)};
    }
    default:
      return {};
  }
}

bool recoverInterruptedDays(console::Console& c, storage::Runtime& rt) {
  bool goOn = true;
  // Every journal is handled and its message shown even after one has failed; goOn only records
  // that a FilesChanged or Failed outcome was met.
  for (const storage::Recovery& r : storage::recoverJournals(stationDirectory(rt), false)) {
    const std::vector<std::string> lines = recoveryMessage(r);
    if (!lines.empty()) console::QKE_ARR(c, lines);
    goOn = goOn && r.outcome != Outcome::FilesChanged && r.outcome != Outcome::Failed;
  }
  return goOn;
}

}  // namespace transfer
