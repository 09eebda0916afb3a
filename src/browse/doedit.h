// The key loop of a browser window and the routines it runs: editing a
// cell in place, appending and deleting rows, locking with a visible wait,
// the searches. Each works on the window given, whose work area is the
// browsed table.
#pragma once

#include <memory>
#include <vector>

#include "browse/browse_context.h"
#include "browse/window.h"

namespace browse {

// Runs the window until the operator leaves: 0 after Esc or F12, 1 after a
// selection, -1 when there is no view. Whatever happens (an error too),
// the screen, the console settings and the keep slot are handled on the
// way out.
int DOEDIT(BrowseContext& ctx, std::shared_ptr<Window> w);

// The key action table of a window (Enter last).
std::vector<KeyAction> KEY_ACTION(BrowseContext& ctx);

// Edits the current cell (horizontal) or card row (vertical).
void GETHOR(BrowseContext& ctx, Window& w);
void GETVERT(BrowseContext& ctx, Window& w);
// Deletes the current record after the question.
void DELHOR(BrowseContext& ctx, Window& w);
// Offers and performs a new row; true when one was added.
bool APPEND(BrowseContext& ctx, Window& w);
// The default append action: a blank record, waiting while the table is
// busy (false when the operator gave up), then editing from the first column.
bool EDITAPPEND(BrowseContext& ctx, Window& w);
// Locks the current record (mode 1) or the table (other modes) of the
// selected area, waiting with a notice; false when Esc gave up.
bool BLOKUJ(BrowseContext& ctx, int mode);
// Tab while editing: the same field of the row above.
void UPREAD(BrowseContext& ctx, Window& w);
// Clicks in the horizontal view.
void HANDLEMOUSE(BrowseContext& ctx, Window& w, int key, int row, int col);
// F4 and F3.
void EDITFIND(BrowseContext& ctx, Window& w);
void EDITSEEK(BrowseContext& ctx, Window& w);
// Natural order for an append in an unrestricted window.
void WYMUS_ORD0(BrowseContext& ctx, Window& w);

// The key the dictionary action is bound to besides F8 (the original's
// code 532): Shift+F8.
int dictionaryKey();

}  // namespace browse
