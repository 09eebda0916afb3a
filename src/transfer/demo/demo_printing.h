// The demo's print settings: PARADRUK in the station directory whose variant
// 1 prints to the file NOWI.PRN there, and the column template EDIT_WZ in
// the program directory for the operator's own report layouts.
#pragma once

#include <string>

#include "storage/runtime.h"
#include "transfer/demo/demo_data.h"
#include "transfer/demo/demo_source.h"

namespace transfer::demo {

void writePrintSettings(storage::Runtime& rt, const std::string& stationDir, Written& out);
void writeColumnTemplate(storage::Runtime& rt, const std::string& programDir, Written& out);

}  // namespace transfer::demo
