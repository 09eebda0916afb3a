// Dictionary pickers: a framed list of a dictionary table, drawn by the
// browser, from which the operator chooses the value of the field being
// read (SL), a record (SLR) or settlement items copied into a payment table
// (SLRX, SLRY). The same SL called without the picker key validates the
// field by a lookup. SLGET and SLRGET bind the pickers to F8 and Ctrl-T for
// the field being read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browse/browse_context.h"
#include "storage/value.h"

namespace browse {

// The arguments of SL, by position (1-based in the comments).
struct PickerCall {
  std::string alias;                     // 1 dictionary alias
  std::string set;                       // 2 column set of EDIT
  std::string view = "V0";               // 3
  int selectionColumn = 1;               // 4; above 1000: field collected in multi-select
  std::optional<int> lookupOrder;        // 5
  std::vector<OrderDescription> orders;  // 6
  std::string trace;                     // 7 expression text; empty: none
  bool editFlag = false;                 // 8 rows may be added (and edited while new)
  int lockMode = 2;                      // 9
  std::optional<int> listOrder;          // 10
  std::optional<int> top;                // 11
  std::optional<int> left;               // 12; 1000 added: keep the keyboard after Esc
  int keepSlot = -1;                     // 13
  bool restore = true;                   // 14 order and record restored afterwards
  std::optional<int> bottom;             // 15
  bool multiSelect = false;              // 16
};

// The arguments of SLR (and, without the colour expression, SLRX/SLRY).
struct RecordPickerCall {
  std::string alias, set, view = "V0";
  int selectionColumn = 1;
  std::vector<OrderDescription> orders;
  std::string trace;
  bool editFlag = false;
  std::optional<int> lockMode;  // default 0, or 2 with the edit flag
  bool openAnyway = false;
  std::optional<int> listOrder;
  int keepSlot = -1;
  bool restore = true;
  int left = 3;
  std::string firstColumnColour = "{1,2}";
};

// Bottom row of the list of a dictionary with `records` rows whose frame
// starts at `top`: a short dictionary gets a short window.
int pickerBottom(int records, int top);
// The same for the record pickers, one row more with a trace line.
int recordPickerBottom(int records, bool trace);

// The frame of every pick list (code page 852).
const std::string& pickFrame();

// True when `key` opens the list rather than looking the value up.
bool isPickerKey(int key);

// SL: true after a pick; in lookup mode whether the value of the field
// being read exists in the dictionary.
bool SL(BrowseContext& ctx, const PickerCall& call);
// SLR: always true; _KTORY_REKORD holds the chosen record or 0.
bool SLR(BrowseContext& ctx, const RecordPickerCall& call);
// SLRX (x true) and SLRY: the marked open items of N_R copied into ZAP_R or
// KPW_P_R, whichever is open.
bool SLRXY(BrowseContext& ctx, const RecordPickerCall& call, bool x);

// Key hooks of the record and settlement pickers.
void PODAJ_REK(BrowseContext& ctx, int key);
void DAJ_REKXY(BrowseContext& ctx, int key);

// The remembered F8 and Ctrl-T bindings while SLGET or SLRGET holds them.
class PickerKeys {
 public:
  // Binds both keys to `open`, remembering what they did before (only the
  // first time) and marking the cursor.
  void bind(console::Console& c, console::Console::KeyHandler open);
  // Puts the remembered bindings back and unmarks the cursor.
  void unbind(console::Console& c);

 private:
  bool bound_ = false;
  console::Console::KeyHandler f8_, ctrlT_;
};

}  // namespace browse
