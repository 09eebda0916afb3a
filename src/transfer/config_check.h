// The structure of the configuration table CONFIPO checked against its
// layout before start-up copies it into public variables: an installation
// whose CONFIPO has a field of another type, a one-character field of
// another width, a missing field or no record at all would otherwise run on
// with wrong settings or fail deep inside a run.
#pragma once

#include <string>

#include "storage/work_area.h"

namespace transfer {

// What is wrong with the CONFIPO open in `area`, as the message the
// operator is shown (code page 852); empty when it can be loaded.
// Checked: every field of the layout exists (the optional switches may be
// missing) with the layout's type (F counts as N); fields the layout makes
// one character wide (the "T" switches and one-letter codes, compared
// whole) are one character wide; the table holds a record; the number of
// cash registers is 0 to 19.
std::string configurationProblem(storage::WorkArea& area);

}  // namespace transfer
