// The help window: the text of a topic from the help table HELP.DBF
// (BASE topic key, OPIS memo text), read-only in a framed window at the
// foot of the screen, scrolled with the arrows and page keys.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

// How the help was asked for: by its key (F1, Alt-F1) the cursor is hidden
// and Insert unbound while it is shown; from a menu the clock comes back.
enum class HelpOpenedBy { Key, Program };

// Shows the topic's text; nothing for an empty topic or one the table does
// not hold; "Brak zbioru help.dbf" when the table is missing.
void HELP(Console& c, storage::Runtime& rt, std::string_view topic, HelpOpenedBy by = HelpOpenedBy::Program);

// The text's lines as the window shows them (78 columns).
std::vector<std::string> helpLines(std::string_view memoText);

}  // namespace console
