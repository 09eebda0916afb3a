// The columns of a report, taken from the column definition table EDIT: the
// rows of one column set whose view field places them, in position order.
// The operator's own layouts ("VR", "VL") are built from APOLAVR through a
// temporary column set EDIT_R in the station directory with the structure
// of the template table EDIT_WZ.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"

namespace report {

struct ReportColumn {
  int position = 0;
  std::string expression;  // POLE, trimmed
  std::string picture;     // FORMAT trimmed at the right, "&" evaluated
  std::string header1, header2;
  int width = 0;
  int start = 0;  // print column; its separator stands one to the left
};

// Width of a picture as reports measure it: the length after its last
// blank; `dateLength` when that is 0.
int pictureWidth(std::string_view picture, int dateLength);
// Length of the longest ";"-separated piece.
int headerWidth(std::string_view header);

// Report width (RMARG) and start columns: width + 2 per column, columns
// starting at 1 with two positions between them.
int layoutColumns(std::vector<ReportColumn>& columns);

// The view as WYDRUK and DO_DBF receive it: the view field name and the
// row condition after "|" (".t." when none).
struct ViewSpec {
  std::string field;
  std::string condition;
};
ViewSpec splitView(std::string_view view);

// The column definition table as a stored-expression caller finds it: in
// the directory EDITPATH() names when EDIT.DBF is there, else in the
// current directory. Returns the table's name with that prefix ("EDIT" when
// none).
std::string editTable(storage::Runtime& rt);

// Reads the columns of `set` in `view`. nullopt when the set is missing from
// EDIT (the caller shows its message). Leaves the selected area as it was.
std::optional<std::vector<ReportColumn>> readReportColumns(console::Console& c, storage::Runtime& rt,
                                                           const std::string& set, const ViewSpec& view);

// Builds one column from EDIT's texts (FORMAT and NAG1 beginning with "&"
// are evaluated).
ReportColumn makeColumn(storage::Runtime& rt, int position, std::string_view pole, std::string_view format,
                        std::string_view nag1);

}  // namespace report
