// Gathering the warehouse documents of a period into a work table: the
// document work tables are created from the structure templates of the
// program directory, and the headers of the selected warehouses are copied
// in through the temporary table ROBO, one collection per kind list entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"

namespace transfer::generators {

// Creates the table `target` (directory and name) with the structure of
// the template `templateName` of `programDir`, opened exclusively for the
// moment its structure is copied. False when the template could not be
// opened (the waiting notice was given up); nothing is left open.
bool createFromTemplate(console::Console& c, storage::Runtime& rt, const std::string& programDir,
                        std::string_view templateName, const std::string& target);

// Which headers one generator collects.
struct DocumentSelection {
  storage::Date from{}, to{};
  bool receiptsOnly = false;              // PZ_KI: RODZAJ_DOK and NR_MAG compared exactly, kind "PZ"
  std::vector<std::string> kinds{};       // kind list entries; empty: every kind
  std::vector<std::string> warehouses{};  // warehouse list entries; empty: every warehouse
  std::string excludedWarehouse{};        // blank: none
  std::string excludedGroup{};            // blank: none (INNE_KI)
  bool fillGroup = false;                 // INNE_KI, RW_KI: rows take their warehouse's GRUPA_MAG
};

enum class Collected { Documents, Nothing, Failed };

// With the table open in the selected area (DOK_R): reads SL_MAG of the
// work directory in stored order and copies the headers the selection
// takes from each chosen warehouse's DOK<NR_MAG>N into it through
// `programDir` ROBO. Failed: a table could not be opened (what was opened
// is left to the generator's scope). The selected area is the work table
// again afterwards.
Collected collectDocuments(console::Console& c, storage::Runtime& rt, const std::string& programDir,
                           const DocumentSelection& selection);

}  // namespace transfer::generators
