// The structure of the configuration table CONFIPO checked against its
// layout before start-up copies it into public variables: an installation
// whose CONFIPO has a switch of another type or width, a missing field or no
// record at all would otherwise run on with wrong settings or fail deep
// inside a run.
#pragma once

#include <string>

#include "storage/work_area.h"

namespace transfer {

// What is wrong with the CONFIPO open in `area`, as the message the
// operator is shown (code page 852); empty when it can be loaded.
// Checked, and nothing more: every field of the layout exists (the optional
// switches may be missing); the switches compared whole are C 1; the texts
// the program reads are C and the register count N (F counts as N), of any
// width; the table holds a record; the number of cash registers is 0 to 19.
// Register numbers, bank digits and the fields only rules read may have any
// type and width.
std::string configurationProblem(storage::WorkArea& area);

}  // namespace transfer
