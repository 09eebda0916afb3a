// One column of the horizontal view, or one row of the record card: what
// it shows and how it is edited, as CLASSEDIT built it from a column
// definition.
#pragma once

#include <optional>
#include <string>

#include "browse/browse_options.h"
#include "storage/expr/picture.h"

namespace browse {

struct BrowseColumn {
  std::string header;   // horizontal: evaluated header, ";" breaks lines (cp852)
  std::string label;    // card: evaluated label
  std::string value;    // the value expression, also the column's identity
  std::string picture;  // display picture as given
  std::string fitted;   // the picture fitted into the window (editing)
  int width = 0;        // display width
  std::string entry;    // expression texts; empty in layout mode
  std::string validation;
  std::string afterEdit;
  std::optional<std::string> dictionary;
  int jump = 0;
  std::string comment;
  std::optional<std::string> footer;  // formatted footer value
  ColourCallback colour;              // empty: the pair {1, 2}
  // A value expression that failed has reached the error handler; its
  // cells show the failure marker from then on.
  bool failed = false;
};

// What a cell whose expression failed shows, repeated over its width.
inline constexpr char kFailureMarker = '?';

}  // namespace browse
