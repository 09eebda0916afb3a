// A browser window as CLASSEDIT builds it: the horizontal view, the record
// card when a caller names one, and the browse state the key loop works
// with. Also the frame, order line, trace line and comment line drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browse/browse_options.h"
#include "browse/column_model.h"
#include "browse/horizontal_view.h"
#include "browse/vertical_view.h"

namespace browse {

class BrowseContext;
struct Window;

// One entry of the key action table: what a key does in each view (an
// empty action: nothing in that view).
struct KeyAction {
  int code;
  std::function<void(Window&)> horizontal;
  std::function<void(Window&)> vertical;
};

// The browse state (twenty slots in the original; named here).
struct BrowseState {
  std::function<bool()> appendAction;  // empty: EDITAPPEND
  Condition appendAllowed;             // empty: not given
  Condition confirmNewRow;             // empty: QTN("NOWY WIERSZ ?")
  Condition editAllowed;               // empty: never
  Condition deleteAllowed;             // empty: never
  bool selectionMode = false;
  int selectionColumn = 1;
  std::vector<OrderDescription> orders;
  bool unrestricted = true;
  bool restoreScreen = true;
  KeyHook keyHook;
  bool horizontalActive = true;  // which view is active
  bool startHorizontal = true;
  int keepSlot = -1;
  int lockMode = 0;
  std::string colour;
  bool layoutMode = false;
  ColourCallback firstColumnColour;
  // The key action table (without Enter in layout mode).
  std::vector<KeyAction> keys;
  // Width total of layout mode (shown in the top frame line).
  int layoutWidth = 0;
};

struct Window {
  std::unique_ptr<HorizontalView> hor;
  std::unique_ptr<VerticalView> vert;
  BrowseState state;
  int area = 0;  // the browsed work area
};

// Builds a window over the selected work area from the column set in EDIT.
// nullptr when the set does not exist (the message has been shown).
std::shared_ptr<Window> CLASSEDIT(BrowseContext& ctx, const BrowseOptions& options);

// The same window with one column per field of the selected table, each
// with a picture of the field's own width (no EDIT involved).
std::shared_ptr<Window> windowFromFields(BrowseContext& ctx, const BrowseOptions& options);

// The frame one cell outside a view; returns the layout-mode width total
// (0 otherwise).
int DRAWBOX(BrowseContext& ctx, Window& w, int traceHeight = 2);
void DRAWINDEX(BrowseContext& ctx, Window& w);
void DRAWTRACE(BrowseContext& ctx, Window& w, int offset = 2);
void DRAWCOMMENT(BrowseContext& ctx, Window& w);

// The layout-mode width total of the horizontal view's columns.
int layoutWidthTotal(const HorizontalView& h);

}  // namespace browse
