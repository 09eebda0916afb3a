// The sales generator's working copy SPR_RR: the sales documents of the day
// range picked from SPR_N by the kind's series and type lists, subset by
// subset through the table ROBO, so that a series or type listed twice is
// copied (and posted) twice.
#pragma once

#include <string>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"
#include "transfer/generators/sales_lists.h"

namespace transfer::generators {

// The (type, series) pairs of the subsets in copying order: for each type,
// for each series; an empty code stands for "any".
std::vector<std::pair<std::string, std::string>> salesSubsets(const SalesLists& lists);

// Creates `work`SPR_RR with the structure of `work`SPR_N (opened shared
// read-only as SPR) and fills it, using `programDir`ROBO for each subset.
// On success SPR_RR is open exclusively under its own alias, selected, and
// SPR is closed. False when an open was given up.
bool buildSalesCopy(console::Console& c, storage::Runtime& rt, const std::string& work, const std::string& programDir,
                    const SalesLists& lists, storage::Date from, storage::Date to);

}  // namespace transfer::generators
