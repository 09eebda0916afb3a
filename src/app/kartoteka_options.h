// What the options of kartoteka's menu run, as routines of the function
// table (the MENU table names them in its PROCEDURA texts):
//   POBRANIE()                       the monthly transfer run
//   PRZEGLADAJ(table, set, view, index, edit, dictionary, dictionary index,
//              dictionary filter, print title)
//                                    a table in the browser, read-only unless
//                                    `edit` is true, with the dictionary its
//                                    pickers choose from open beside it; the
//                                    filter (a condition text) may name the
//                                    table's fields through its alias; with
//                                    a print title the print dialog follows
//   USTAW_DOSTEP()                   the menu options' access thresholds
//   PARAMDRUK()                      the print settings of the station
#pragma once

#include <string>

#include "browse/browse_context.h"
#include "console/console.h"
#include "storage/runtime.h"

namespace kartoteka {

// REQUIRES: the console, runtime and browser context outlive the runtime's
// use of the routines.
void registerOptionRoutines(console::Console& c, storage::Runtime& rt, browse::BrowseContext& ctx,
                            std::string runLabel);

}  // namespace kartoteka
