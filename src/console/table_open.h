// Opening tables with a visible wait while another workstation holds them,
// and the lock/append routines that wait for a lock. Texts and names are
// code page 852; paths may be DOS-style (resolved through the drive map).
#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

// Opens `file` (directory and name, ".DBF" implied) in the selected work
// area. Mode: first character "S" shared, "R" shared read-only, "F" shared
// with a lock on the whole table, anything else exclusive; a "!" anywhere
// makes the wait non-cancellable. Returns true when the table is open, false
// when the operator gave up with Esc (or the error handler chose Default
// for a missing file). While the open fails for a sharing conflict it shows
// a two-line notice and retries once a second. In a non-cancellable wait,
// Esc asks "Awaryjne wyjście z programu ?"; a yes that passes
// Console::emergencyPassword (HA with the service code unless replaced)
// closes every table, logs the blocked file
// through Console::emergencyLog with `where` as the requesting routine and
// ends the program (ProgramExit, status 1).
bool USE_(Console& c, storage::Runtime& rt, std::string_view file, std::string_view mode, std::string_view alias = {},
          std::source_location where = std::source_location::current());

// The wait of USE_ for any attempt on a table another station holds: tries
// `attempt`, and while it fails shows the two-line notice naming `file` and
// tries again once a second, with USE_'s Esc handling (false when a
// cancellable wait is given up).
bool waitWithNotice(Console& c, storage::Runtime& rt, std::string_view file, bool cancellable,
                    const std::function<bool()>& attempt, std::source_location where = std::source_location::current());

// Return only once the current record / the current table is locked, or a
// blank record has been appended (current and locked), showing a notice
// while they wait. REQUIRES: a table open in the selected area.
void RBLOK(Console& c, storage::Runtime& rt);
void FBLOK(Console& c, storage::Runtime& rt);
void APPE_BLOK(Console& c, storage::Runtime& rt);

// Whether a directory exists (DOS-style path through the drive map; "C:" is
// the root of drive C, one trailing backslash is ignored).
bool DIR_EXIST(storage::Runtime& rt, std::string_view path);

// Opens a dictionary table shared ("S!") under alias SL, in SL's area or a
// free one, and reselects the area that was selected. Returns true.
// The index files of the list are attached in order (the first controls).
bool WE_SL(Console& c, storage::Runtime& rt, std::string_view file, const std::vector<std::string>& indexes = {});
// Closes alias SL (when open) and passes `value` through.
template <typename T>
T WY_SL(storage::Runtime& rt, T value);
void closeSL(storage::Runtime& rt);

// Opens a table through USE_ (index files as in WE_SL). Returns USE_'s
// answer; callers of a mode without "!" abandon their operation on false.
bool USB(Console& c, storage::Runtime& rt, std::string_view file, std::string_view mode, std::string_view alias,
         const std::vector<std::string>& indexes = {}, std::source_location where = std::source_location::current());

// The text of the waiting notice's lines, for the routines that show it.
std::string waitingLine(bool cancellable);
std::string blockedFileLine(std::string_view file);

template <typename T>
T WY_SL(storage::Runtime& rt, T value) {
  closeSL(rt);
  return value;
}

}  // namespace console
