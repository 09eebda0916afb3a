// The options of one level of the table-driven main menu, as the menu table
// MENU holds them, and who may choose them; the rectangle routines the menu
// frame draws with (ATRYB, CIEN).
//
// Option numbers carry the level: the options of the submenu reached by
// option n are 10n .. 10n+9; the top level is 1 .. 9.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"

namespace console {

struct MenuOption {
  int number = 0;
  std::string title;      // TRESC
  std::string procedure;  // PROCEDURA, an expression text; empty: RET
  std::string helpTopic;  // HBAZA, trimmed
  int threshold = 0;      // PRIORYTET
  // WARUNEK true (or absent/empty) and the record's signature holds.
  bool enabled = true;
  std::string operators;  // WAR_OPE, trimmed; empty: everybody
};

// Where the menu table is read from: the station directory (_SC) when its
// "MENU.NTX" exists, otherwise the program directory. Returns the path
// prefix ("" for the program directory).
std::string menuDirectory(storage::Runtime& rt);

// The options of a level in option order, at most nine. Opens MENU ("R!")
// with its index MENU and closes it again. A record whose signature fails
// shows the signature message and is disabled.
std::vector<MenuOption> menuLevelOptions(Console& c, storage::Runtime& rt, int level);

enum class MenuAccess { Allowed, Disabled, NotForOperator };

// Allowed when the threshold is at most the priority, the option is enabled
// and the operator list is empty, names the operator, or the operator is
// the service operator "(C)" with priority 10 or more. A disabled option is
// Disabled, every other refusal NotForOperator. The list names codes
// separated by blanks, commas, semicolons or slashes.
MenuAccess menuAccess(const MenuOption& option, std::string_view operatorCode, int priority);
// The refusal message for QKE; empty when allowed.
std::string refusalMessage(MenuAccess access, std::string_view operatorCode);

// ATRYB: rewrites the attribute of every cell of the rectangle.
void ATRYB(Screen& s, int top, int left, int bottom, int right, Attr attr);
// CIEN: the shadow of a box (attribute 8 on a colour screen, 0 on a
// monochrome one): two columns right of it from the row below its top to
// the row below its bottom, and the row below it from two columns right of
// its left edge to its right edge. Nothing when the box touches the right
// or bottom edge of the screen.
void CIEN(Screen& s, int top, int left, int bottom, int right, bool colourScreen = true);

}  // namespace console
