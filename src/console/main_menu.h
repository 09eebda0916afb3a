// The cascading main menu kept in the table MENU: levels numbered in tens
// (the options of the submenu of option n are 10n to 10n+9), each option
// with its procedure (an expression), help topic, access threshold,
// condition and list of operators; the stack of open levels for titles and
// help; the screen frame around it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/index_sort.h"
#include "storage/runtime.h"

namespace console {

struct MenuLevel {
  std::string title;
  std::string topic;
};

// One program run's menu: the open levels and what the menu needs from
// the program around it.
class MenuSession {
 public:
  MenuSession(Console& c, storage::Runtime& rt, std::string programName);

  Console& console;
  storage::Runtime& runtime;
  std::string programName;
  std::string info;  // the frame's information line
  int station = 0;   // the workstation number
  // Runs on F11 while a level's list is shown (the change of operator).
  std::function<void(Console&)> changeOperator;
  // Shows the help of a topic (F1); HELP of the help table by default.
  std::function<void(const std::string& topic)> help;

  std::vector<MenuLevel> levels;
  // The option last chosen at each level, shown first when it comes back.
  std::map<int, int> remembered;
  // The tables SORTUJ packed in this run.
  PackedTables packed;
};

// Runs level `level` (0: the main menu, left only through "KONIEC PRACY").
void MENU(MenuSession& m, int level);
// Pushes a menu level (title and help topic).
void PUSH(MenuSession& m, std::string title, std::string topic);
// The procedure of an empty option: a short beep.
void RET(Console& c);

// MENU, PUSH, RET, HELP, PASEK, SORTUJ, ATRYB and CIEN for stored expressions (MENU(n) is what an option
// opening a submenu runs).
// REQUIRES: the session outlives the runtime's use of them.
void registerMenuFunctions(MenuSession& m);

}  // namespace console
