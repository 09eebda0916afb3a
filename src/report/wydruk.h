// WYDRUK: prints the rows of the selected table from the current one as a
// ruled text report with the columns of a column set in EDIT, after an
// optional menu on the bottom row, with the settings of a print variant;
// the raw report is then delivered to the variant's destination.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"
#include "storage/value.h"

namespace report {

// Modes: 0 print at once (appending to the destination), 1 menu for one
// run, 2 menu with export (the caller repeats while `continueLoop` stays
// true), 3 return at once, 4 PDF export.
struct WydrukRequest {
  std::string set;
  std::string view;  // view field, optionally "|" + a row condition
  int variant = 0;
  std::string title;
  storage::Value header;  // callbacks: code blocks or expression texts
  storage::Value footer;
  storage::Value extra;                     // may return its line count, or "P"
  storage::Value option;                    // adds "OPCJA" to the menu
  std::optional<std::string> operatorName;  // default _OPERATOR
  storage::Value filter;
  int mode = 2;
  std::vector<std::string> totals;
  storage::Value skipTotals;
};

struct WydrukResult {
  bool continueLoop = false;
  bool aborted = false;
  bool delivered = false;  // a report was printed and reached its destination
};

// `continueLoop` and `aborted` come in as the caller's values (by
// reference in the original calling convention).
WydrukResult WYDRUK(console::Console& c, storage::Runtime& rt, const WydrukRequest& request, bool continueLoop,
                    bool aborted);

// The print dialog over the selected area, from its first record each
// time, offered again until the operator closes it (WYDRUK's loop of mode
// 2). Leaves the area it started in selected.
void printUntilClosed(console::Console& c, storage::Runtime& rt, const WydrukRequest& request);

// WYDRUK() without arguments zeroes the reprint counter; WYDRUK("MINUS")
// sets it to -100.
void resetReprintCounter(storage::Runtime& rt, bool minus);

// The page range dialog: from 1..pages, to up to pages. nullopt on Esc.
struct PageRange {
  int from = 1, to = 1;
};
std::optional<PageRange> askPageRange(console::Console& c, int pages);

}  // namespace report
