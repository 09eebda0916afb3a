// DO_DBF: the rows of the selected table with the columns of a report view
// written into a new table "_" + name + ".dbf" in the station directory.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "report/report_columns.h"
#include "storage/dbf_header.h"
#include "storage/runtime.h"
#include "storage/value.h"

namespace report {

// Asks for the name, then exports every row (the filter is accepted and
// not used). Nothing happens for an empty table or on Esc.
void DO_DBF(console::Console& c, storage::Runtime& rt, const std::string& set, const std::string& view,
            const storage::Value& filter = {});

// The export table's fields for the columns, by the field rules (exposed
// for tests): a source field keeps its definition, "LPORZ()" is LP_, a
// numeric picture gives N 15.4, an empty picture of width 8 or more a
// date, anything else text of the column's width.
storage::Structure exportFields(const std::vector<ReportColumn>& columns, const storage::Structure& source);

}  // namespace report
