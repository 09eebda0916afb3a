// What every picker sets up around its list and puts back on every way
// out: the caller's selected table, the picker keys (they must not open a
// second list from inside the first), the colour and, for the settlement
// pickers, Tab and the last screen row.
#pragma once

#include <memory>

#include "browse/browse_context.h"
#include "browse/browse_options.h"
#include "console/screen.h"

namespace browse {

class PickFrame {
 public:
  PickFrame(BrowseContext& ctx, bool settlement);
  ~PickFrame();
  PickFrame(const PickFrame&) = delete;
  PickFrame& operator=(const PickFrame&) = delete;

  // The area the caller had selected.
  int callerArea() const { return callerArea_; }
  // Selects the dictionary; its area, or raises when the alias is not open.
  int selectDictionary(const std::string& alias);

 private:
  BrowseContext& ctx_;
  int callerArea_;
  console::Console::KeyHandler f8_, ctrlT_, dict_, tab_;
  bool settlement_;
  std::string colour_;
  console::SavedRect lastRow_;
};

// The dictionary's order and record, put back on the way out when asked.
class DictionaryPosition {
 public:
  DictionaryPosition(storage::WorkArea& a, bool restore)
      : a_(a), restore_(restore), order_(a.order()), recno_(a.recno()) {}
  ~DictionaryPosition();
  DictionaryPosition(const DictionaryPosition&) = delete;
  DictionaryPosition& operator=(const DictionaryPosition&) = delete;

 private:
  storage::WorkArea& a_;
  bool restore_;
  int order_;
  std::uint32_t recno_;
};

// The colour of pick lists (_SLOW_BLO), when set.
std::optional<std::string> pickColour(storage::Runtime& rt);
// A trace line from an expression text (none for an empty text).
TraceCallback traceOf(storage::Runtime& rt, const std::string& expression);
// The window options every pick list shares: up to the last screen column,
// the column set and view, the trace line, the pick frame and colour, the
// order descriptions, selection column, lock mode and keep slot. The caller
// adds the rows, the left edge and what may be changed.
BrowseOptions pickListOptions(BrowseContext& ctx, const std::string& set, const std::string& view,
                              const std::string& trace, const std::vector<OrderDescription>& orders,
                              int selectionColumn, int lockMode, int keepSlot);
// The browser kept in a slot when there is one, else a new one.
std::shared_ptr<Window> pickWindow(BrowseContext& ctx, const BrowseOptions& o);

// Ctrl-T, the second picker key.
int ctrlT();

}  // namespace browse
