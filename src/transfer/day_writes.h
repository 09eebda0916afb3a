// Where the transfer keeps the rollback journals of its days, and what
// start-up does with journals an interrupted run left behind.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "storage/rollback_journal.h"
#include "storage/runtime.h"

namespace transfer {

// The station directory (native, ending in a separator) when it exists,
// else the ledger's directory: the run's rollback journals and reports go
// there.
std::string stationDirectory(storage::Runtime& rt);

// What the operator is told about one recovered journal (code page 852);
// empty for a journal that needed no words (cut short before any file was
// touched, or still being written by another running program).
std::vector<std::string> recoveryMessage(const storage::Recovery& r);

// Rolls back every journal an interrupted run left in the journal
// directory, showing what was done. False when a journal had to be left
// alone (start-up must not go on: the files it names changed since, or the
// roll-back failed); the message then names the files.
bool recoverInterruptedDays(console::Console& c, storage::Runtime& rt);

}  // namespace transfer
