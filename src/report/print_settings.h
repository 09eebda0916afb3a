// The print variant table PARADRUK in the station directory (index file
// PARADRUK on WARIANT): reading a variant (upgrading an old table and adding
// a missing variant on the way) and writing one back.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "report/print_variant.h"
#include "storage/dbf_header.h"
#include "storage/runtime.h"

namespace report {

// The structure a new PARADRUK gets (older installations may lack the last
// three fields and have a shorter PORT).
storage::Structure printSettingsStructure();

// Variant `number` (cut to 1..999) of PARADRUK in `_SC`. The table is
// created when missing, upgraded when it lacks KONWERSJA, ORIENTACJA or
// FONT_PS or has a PORT shorter than 31, and a missing variant is added
// with the defaults. nullopt after a message when the table has a field of
// the wrong type (it is then left as it is) or cannot be opened.
std::optional<PrintVariant> readPrintVariant(console::Console& c, storage::Runtime& rt, int number);

// Writes every field of the variant into its row (locked while written);
// PORT is written padded to 30, so a stored append mark is cleared. False
// when the table could not be opened.
bool savePrintVariant(console::Console& c, storage::Runtime& rt, const PrintVariant& v);

}  // namespace report
