/*
 * Rolls back half-written transfer days from the command line. It enters the program directory and
 * reads the ledger path from the first row of CONFIPO. It then publishes that path as _SCIE_FK
 * and, with "#01\" appended, as _SC, before asking for the station directory and recovering its
 * journals. Each recovery's message is printed in UTF-8, and any changed, failed or busy outcome
 * turns the exit status into kDataProblem.
 */
#include "dbtool_recover.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "dbtool_common.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"
#include "transfer/day_writes.h"

namespace dbtool {

using storage::Value;
using Outcome = storage::Recovery::Outcome;

int cmdRecover(storage::Runtime& rt, const std::vector<std::string>& args) {
  bool force = false;
  std::string programDir;
  // "--force" may stand anywhere; the first other word is the directory, and a second one is a
  // usage error.
  for (const std::string& a : args) {
    if (a == "--force")
      force = true;
    else if (programDir.empty())
      programDir = a;
    else
      throw UsageError("recover takes one program directory");
  }
  if (programDir.empty()) throw UsageError("recover takes the program directory");
  // The ledger (and the station directory in it) as the programs find it:
  // from the configuration in the directory they start in, whose paths are
  // relative to it.
  if (const int err = storage::platform::changeDirectory(programDir))
    throw std::runtime_error("cannot enter " + programDir + ": " + std::strerror(err));
  // Opened after the directory change, so CONFIPO.DBF and the ledger path it holds resolve against
  // the program directory.
  storage::WorkArea& config = openTable(rt, "CONFIPO.DBF");
  config.goTop();
  const std::string ledger = storage::trimmed(config.get("SCIE_LEDGO").text());
  rt.workspace.close();
  rt.variables.setPublic("_SCIE_FK", Value::character(ledger));
  rt.variables.setPublic("_SC", Value::character(ledger + "#01\\"));

  // Stays kOk when nothing was found or every recovery ended without a changed, failed or busy
  // outcome.
  int status = kOk;
  const std::vector<storage::Recovery> found = storage::recoverJournals(transfer::stationDirectory(rt), force);
  for (const storage::Recovery& r : found) {
    for (const std::string& line : transfer::recoveryMessage(r))
      std::printf("%s\n", storage::cp852::toUtf8(line).c_str());
    if (r.outcome == Outcome::Busy) std::printf("a transfer that is still running is writing a day: left alone\n");
    if (r.outcome == Outcome::FilesChanged || r.outcome == Outcome::Failed || r.outcome == Outcome::Busy)
      status = kDataProblem;
  }
  if (found.empty()) std::printf("nothing to recover\n");
  return status;
}

}  // namespace dbtool
