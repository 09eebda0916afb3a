// What a caller gives CLASSEDIT: the window's edges, the column set and
// views, and the actions and conditions of the browse. Every member has the
// default the browser documents; an empty std::function or optional is
// "not given", which matters where a missing argument changes behaviour
// (no edit and no append condition put the window into layout mode).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/value.h"

namespace browse {

using Condition = std::function<bool()>;
using Action = std::function<void()>;
// Text to show on the trace line, or nothing.
using TraceCallback = std::function<std::optional<std::string>()>;
// Called with each key; a number returned replaces the key.
using KeyHook = std::function<std::optional<int>(int key)>;
// The colour pair {standard, highlighted} (1-based slots of the view's
// colour string) of a cell of the first column.
using ColourCallback = std::function<std::pair<int, int>()>;

// One order the operator may choose with F5 and seek in with F3.
struct OrderDescription {
  std::string name;     // empty: not offered
  std::string picture;  // of the sought key
  std::function<storage::Value(const storage::Value&)> convert;
  char keyType = 0;  // 'C', 'N', 'D', 'L'; 0: the current key decides
};

struct BrowseOptions {
  int top = 1;
  std::optional<int> left;
  std::optional<int> bottom;  // default: last screen row
  std::optional<int> right;
  // Column set key (BAZA); a leading "i" marks the window "(Ins)".
  std::string set;
  // Horizontal view name, optionally "|" and a row condition.
  std::string view = "V0";
  TraceCallback trace;
  // Frame (8 in box order), fill, then left, right and bottom tee; cp852.
  std::optional<std::string> frame;
  std::optional<std::string> colour;  // default: _EDIT_BLO
  int vTop = 1;
  std::optional<int> vLeft, vBottom, vRight;
  bool startHorizontal = true;
  std::optional<std::string> verticalView;
  TraceCallback verticalTrace;
  Condition editAllowed;    // not given: never (and layout mode with no append condition)
  Condition appendAllowed;  // not given: never
  Condition deleteAllowed;  // not given: never
  KeyHook keyHook;
  bool restoreScreen = true;
  std::vector<OrderDescription> orders;
  std::optional<int> selectionColumn;
  Condition scope;         // not given: always true (unrestricted)
  Action goTop, goBottom;  // not given: first / last record of the order
  ColourCallback firstColumnColour;
  Condition confirmNewRow;             // not given: QTN("NOWY WIERSZ ?")
  std::function<bool()> appendAction;  // not given: EDITAPPEND
  int lockMode = 0;                    // 0 none, 1 record lock, other: table lock
  int keepSlot = -1;                   // -1 none, 1..3
};

// A table browsed by an administrator: read-only, or with editing,
// appending and deleting allowed under a record lock per cell edit.
inline void allowChanges(BrowseOptions& o, bool changes) {
  if (changes) {
    o.editAllowed = [] { return true; };
    o.appendAllowed = [] { return true; };
    o.deleteAllowed = [] { return true; };
    o.lockMode = 1;
  } else {
    o.editAllowed = [] { return false; };
  }
}

}  // namespace browse
