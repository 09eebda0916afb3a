// Evaluating a column's value on the current record, with the failure of a
// bad expression reported to the error handler once per column rather than
// once per repaint.
#pragma once

#include <string>

#include "browse/browse_column.h"
#include "storage/runtime.h"

namespace browse {

// The value of the column's expression on the current record of the
// selected area; NIL after a failure (then col.failed is set).
storage::Value columnValue(storage::Runtime& rt, BrowseColumn& col);

// The value formatted with `picture`, or the failure marker; not padded.
std::string cellText(storage::Runtime& rt, BrowseColumn& col, const std::string& picture);

// Evaluates an expression text of a column (entry, validation, after-edit
// action, dictionary); a failure goes to the error handler as usual.
storage::Value evaluateText(storage::Runtime& rt, const std::string& text);

// Text cut or padded with blanks to `width`.
std::string fitText(std::string text, int width);

}  // namespace browse
