// Small lookups through index orders that validation expressions and
// dialogs use: does a key exist, is a value unique. Each leaves the tables
// as it found them (selected area, order, record).
#pragma once

#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

// Seeks `key` in the table under `alias` with index order `order` (0: its
// current order). True when a record was found.
bool EXIST(storage::Runtime& rt, const storage::Value& key, std::string_view alias, int order = 0);

// Whether the current record's value of field `field` occurs only once in
// order `order` (the record itself is the first occurrence). An empty value
// shows "Puste pole !" and is refused; a repeat shows "Powtórzenie !".
bool UNIK1(Console& c, storage::Runtime& rt, int order, int field = 1);

// Whether `key` occurs more than once in order `order` of the selected
// table; when it does, "Powtórzenie danej !" is shown.
bool REDEF(Console& c, storage::Runtime& rt, const storage::Value& key, int order);

// Rebuilds the index EDIT of the browse layout table on BAZA; nothing
// happens when the table cannot be opened.
void SORT_EDIT(Console& c, storage::Runtime& rt);

}  // namespace console
