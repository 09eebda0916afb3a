/*
 * Runs the table-driven cascading main menu and exposes its routines to stored expressions. MENU
 * loops over one level: readLevel fetches the options, drawLevel paints the frame, chooseOption
 * takes the choice, and runOption checks access and evaluates the option's procedure. A procedure
 * of MENU(n) re-enters MENU one level deeper. The session's levels stack is shared by all of them:
 * the frame draws one box per entry, and the depth it gives fixes the rows and columns of the
 * list. The console's clock tick, F1 and F11 bindings are swapped in for a level and put back when
 * it ends.
 */
#include "console/main_menu.h"

#include <algorithm>
#include <cstdio>

#include "console/boxes.h"
#include "console/clock.h"
#include "console/function_args.h"
#include "console/help_window.h"
#include "console/keys.h"
#include "console/menu_frame.h"
#include "console/menu_options.h"
#include "console/operator_tables.h"
#include "console/operators.h"
#include "console/progress_bar.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;
using storage::Value;

namespace {

// At level 0 at most eight table options are kept and an option titled "KONIEC PRACY" with no
// procedure is appended. MENU treats choosing the last option of level 0 as ending the program.
// For example, nine table options become eight plus the end option, nine rows in all.
std::vector<MenuOption> readLevel(MenuSession& m, int level) {
  std::vector<MenuOption> options = menuLevelOptions(m.console, m.runtime, level);
  if (level == 0) {
    if (options.size() > 8) options.resize(8);
    MenuOption end;
    end.title = "KONIEC PRACY";
    options.push_back(end);
  }
  return options;
}

// The running clock of the frame: the time of day at row 4, column 70, a
// leading zero of the hour shown as a blank.
void drawMenuClock(Console& c) {
  const LocalTime t = localNow();
  char buf[16];
  // The "%2d" hour gives eight characters with a blank instead of a leading zero, so 7:05:09 is
  // written as " 7:05:09". This matches the time field the frame keeps at row 4, column 70.
  std::snprintf(buf, sizeof buf, "%2d:%02d:%02d", t.hour, t.minute, t.second);
  c.screen().write(4, 70, buf, ColourSet::parse(c.screenColour).standard());
}

// Cuts or blank-fills to exactly `width`, so a short title written over a longer one leaves none
// of the longer one's tail behind.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// Upper-cases through code page 852, so a letter key matches a title's first letter whatever its
// case, Polish letters included.
unsigned char upper(int key) { return storage::cp852::toUpper(static_cast<unsigned char>(key)); }

// The list of a level: arrows, Home and End move; Enter or a left double
// click chooses; Esc or a right double click leaves (0); a printable key
// jumps to the next option starting with it.
int chooseOption(Console& c, const std::vector<MenuOption>& options, int firstRow, int col, int initial) {
  const int n = static_cast<int>(options.size());
  // An initial choice outside 1..n is pulled into range. A remembered 9 on a level that now has 5
  // options starts on option 5.
  int current = std::clamp(initial, 1, n);
  Screen& s = c.screen();
  // Option i is drawn on row firstRow + i - 1, 36 columns wide, in the enhanced colour when lit.
  auto show = [&](int i, bool lit) {
    s.write(firstRow + i - 1, col, padded(options[static_cast<std::size_t>(i - 1)].title, 36),
            lit ? c.colours().enhanced() : c.standard());
  };
  for (int i = 1; i <= n; ++i) show(i, i == current);
  for (;;) {
    s.setCursor(firstRow + current - 1, col);
    const int k = c.waitKey();
    int next = current;
    if (k == key::Esc || k == key::RightDouble) return 0;
    if (k == key::Enter) return current;
    if (k == key::LeftDouble) {
      // The mouse row is turned into an option number. A double click outside the 36 columns of
      // the list changes nothing and waits for the next key.
      const int row = c.mouseRow() - firstRow + 1;
      if (row >= 1 && row <= n && c.mouseCol() >= col && c.mouseCol() < col + 36) return row;
      continue;
    }
    // Down past the last option wraps to the first, and Up past the first wraps to the last.
    if (k == key::Down)
      next = current < n ? current + 1 : 1;
    else if (k == key::Up)
      next = current > 1 ? current - 1 : n;
    else if (k == key::Home)
      next = 1;
    else if (k == key::End)
      next = n;
    else if (k > ' ' && k < 256) {
      // The search starts after the current option and wraps, so pressing the same letter again
      // steps through every option starting with it. With n = 5 and current = 4, i runs 5, 1, 2,
      // 3, 4. The last step reaches the current option itself.
      for (int step = 1; step <= n; ++step) {
        const int i = (current - 1 + step) % n + 1;
        // Leading blanks of a title are dropped so that the first visible letter is the one
        // matched.
        const std::string t = storage::trimmed(options[static_cast<std::size_t>(i - 1)].title);
        if (!t.empty() && upper(static_cast<unsigned char>(t[0])) == upper(k)) {
          next = i;
          break;
        }
      }
    }
    // Only the two rows whose highlight changed are redrawn.
    if (next != current) {
      show(current, false);
      show(next, true);
      current = next;
    }
  }
}

// Builds the frame from the session and the public variables. Its titles are the whole levels
// stack, so the frame's depth matches the depth MENU uses for the list position. The time is left
// empty; drawMenuClock writes it right after, inside the same dispBegin/dispEnd pair.
void drawLevel(MenuSession& m, int optionCount) {
  Console& c = m.console;
  storage::Runtime& rt = m.runtime;
  MenuFrame f;
  f.info = m.info;
  f.operatorCode = storage::varText(rt, "_OPERATOR");
  f.station = m.station;
  const LocalTime now = localNow();
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.date.day(), now.date.month(), now.date.year());
  f.date = date;
  f.firm = storage::trimmed(storage::varText(rt, "_FIRMA"));
  f.menuFirm = storage::trimmed(storage::varText(rt, "_FIRMA_MENU"));
  for (const MenuLevel& l : m.levels) f.titles.push_back(l.title);
  f.optionCount = optionCount;
  c.dispBegin();
  drawMenuFrame(c.screen(), f, c.standard());
  drawMenuClock(c);
  c.dispEnd();
}

// F1 shows the help of `topic` until the guard ends; the previous binding
// comes back then.
class HelpBinding {
 public:
  // The lambda holds the session by reference and the topic by its own copy. The session's help
  // hook is used when set, otherwise HELP. Nested guards each show their own topic, and the
  // destructor gives F1 back to the outer one.
  HelpBinding(MenuSession& m, std::string topic) : c_(m.console) {
    previous_ = c_.bindKey(key::F1, [&m, topic](Console&) {
      if (m.help)
        m.help(topic);
      else
        HELP(m.console, m.runtime, topic, HelpOpenedBy::Key);
    });
  }
  ~HelpBinding() { c_.bindKey(key::F1, previous_); }
  HelpBinding(const HelpBinding&) = delete;
  HelpBinding& operator=(const HelpBinding&) = delete;

 private:
  Console& c_;
  Console::KeyHandler previous_;
};

// Priority and operator code come from the publics _PRIORYTET and _OPERATOR. A refused option only
// shows the refusal message.
void runOption(MenuSession& m, const MenuOption& o) {
  Console& c = m.console;
  storage::Runtime& rt = m.runtime;
  const int priority = static_cast<int>(storage::varNumber(rt, "_PRIORYTET"));
  const std::string op = storage::varText(rt, "_OPERATOR");
  const MenuAccess access = menuAccess(o, op, priority);
  if (access != MenuAccess::Allowed) {
    QKE(c, refusalMessage(access, op));
    return;
  }
  // Choosing an option of threshold 9 with a priority under 10 is recorded through the console's
  // activity log, when it has one.
  if (o.threshold == 9 && priority < 10 && c.activityLog) c.activityLog(storage::trimmed(o.title));
  // An empty procedure only beeps. Otherwise the expression is evaluated; for a submenu it is
  // MENU(n), which nests another MENU loop here.
  if (o.procedure.empty())
    RET(c);
  else
    storage::expr::evaluate(rt, o.procedure);
  // After every option, F8 and Ctrl+T are unbound and all work areas are closed, so the level is
  // shown again with no bindings or tables left by the procedure.
  c.bindKey(key::F(8), {});
  c.bindKey(key::ctrl('t'), {});
  rt.workspace.closeAll();
}

}  // namespace

MenuSession::MenuSession(Console& c, storage::Runtime& rt, std::string name)
    : console(c), runtime(rt), programName(std::move(name)) {}

void PUSH(MenuSession& m, std::string title, std::string topic) {
  m.levels.push_back(MenuLevel{std::move(title), std::move(topic)});
}

// 880 Hz for half a unit of tone time.
void RET(Console& c) { c.tone(880, 0.5); }

void MENU(MenuSession& m, int level) {
  Console& c = m.console;
  storage::Runtime& rt = m.runtime;
  // Work areas left open are closed before the menu table is opened for this level.
  rt.workspace.closeAll();
  // Only level 0 pushes the program's own level, with help topic PROG, and binds F1 to it for the
  // whole main menu.
  std::optional<HelpBinding> programHelp;
  // `base` is the stack size on entry. The resize at the end drops whatever this call pushed,
  // including the program level at level 0.
  const std::size_t base = m.levels.size();
  if (level == 0) {
    PUSH(m, m.programName, "PROG");
    programHelp.emplace(m, "PROG");
  }
  const std::vector<MenuOption> options = readLevel(m, level);
  const int n = static_cast<int>(options.size());
  // The caller's clock tick is saved here and restored when the loop ends.
  auto previousClock = c.clockTick;
  c.clockTick = drawMenuClock;
  for (;;) {
    drawLevel(m, n);
    const int depth = static_cast<int>(m.levels.size()) - 1;
    // The list's position follows the frame. Depth 0 puts the first option on row 8, depth 1 on
    // row 9, and depth 2 on row 11, the same as menuFirstOptionRow. The column 4 + 2·depth is two
    // columns inside the box border.
    const int firstRow = depth == 0 ? 8 : 7 + 2 * depth;
    int choice;
    {
      // F11 runs the change-operator hook only while a list waits for a choice. Every exit path
      // below gives the previous binding back.
      auto previousF11 =
          c.bindKey(key::F11, m.changeOperator ? Console::KeyHandler(m.changeOperator) : Console::KeyHandler());
      try {
        // The map's operator[] inserts 0 for a level not yet visited, and 0 starts the list on
        // option 1.
        choice = chooseOption(c, options, firstRow, 4 + 2 * depth, m.remembered[level] ? m.remembered[level] : 1);
      } catch (const OperationAbandoned&) {
        // A failed change of operator: the level is shown again.
        c.bindKey(key::F11, previousF11);
        continue;
      } catch (...) {
        c.bindKey(key::F11, previousF11);
        throw;
      }
      c.bindKey(key::F11, previousF11);
    }
    // Esc on the main menu never leaves it. It only moves the highlight to the end option, so one
    // more Enter ends the program.
    if (choice == 0 && level == 0) {
      m.remembered[level] = n;
      continue;
    }
    // The last option of level 0 is the appended end option. The screen is cleared, areas are
    // closed and the normal cursor is restored before leaving.
    if (level == 0 && choice == n) {
      c.screen().clear(c.standard());
      rt.workspace.closeAll();
      c.setCursorShape(kCursorNormal);
      break;
    }
    // Esc on a deeper level returns to the procedure that called MENU(n), and so to the level
    // above.
    if (choice == 0) {
      rt.workspace.closeAll();
      break;
    }
    m.remembered[level] = choice;
    const MenuOption& o = options[static_cast<std::size_t>(choice - 1)];
    // The option's title is pushed before its procedure runs, so a submenu's frame shows it as the
    // title of its own box.
    PUSH(m, storage::trimmed(o.title), o.helpTopic);
    {
      HelpBinding optionHelp(m, o.helpTopic);
      // The tick is set again both before and after the procedure, since a procedure may install
      // its own tick.
      c.clockTick = drawMenuClock;
      try {
        runOption(m, o);
      } catch (const OperationAbandoned&) {
        rt.workspace.closeAll();
      } catch (...) {
        // On any other exception this option's level is popped before rethrowing, so the stack
        // does not keep it.
        m.levels.pop_back();
        throw;
      }
      c.clockTick = drawMenuClock;
    }
    m.levels.pop_back();
  }
  c.clockTick = previousClock;
  // Drops this call's levels, leaving the stack as the caller had it.
  m.levels.resize(base);
}

void registerMenuFunctions(MenuSession& m) {
  storage::FunctionTable& t = m.runtime.functions;
  t.add("MENU", [&m](storage::Runtime&, storage::Args args) {
    // MENU with no numeric argument runs level 0.
    MENU(m, !args.empty() && args[0].isNumeric() ? static_cast<int>(args[0].num()) : 0);
    return Value();
  });
  t.add("PUSH", [&m](storage::Runtime&, storage::Args args) {
    auto text = [&](std::size_t i) {
      // Missing or non-character arguments become empty strings.
      return i < args.size() && args[i].isCharacter() ? args[i].text() : std::string();
    };
    PUSH(m, text(0), text(1));
    return Value();
  });
  t.add("RET", [&m](storage::Runtime&, storage::Args) {
    RET(m.console);
    return Value();
  });
  t.add("HELP", [&m](storage::Runtime& rt, storage::Args args) {
    // A call without a character topic does nothing.
    if (!args.empty() && args[0].isCharacter()) HELP(m.console, rt, args[0].text());
    return Value();
  });
  t.add("PASEK", [&m](storage::Runtime& rt, storage::Args args) {
    if (!args.empty() && args[0].isNumeric())
      PASEK(m.console, rt, static_cast<int>(args[0].num()));
    else
      PASEK(m.console, rt);
    return Value();
  });
  // SORTUJ(table, index, key [, relation key, alias [, condition [, pack]]]).
  t.add(
      "SORTUJ",
      [&m](storage::Runtime& rt, storage::Args a) {
        // SORTUJ() with no arguments forgets the tables packed so far in this run.
        if (a.empty()) {
          m.packed.files.clear();
          return Value();
        }
        SortRequest r;
        // The first three texts are required; the condition and relation texts are optional. A
        // seventh argument, when given, must be logical.
        r.table = args::requiredText(a, 0, "SORTUJ");
        r.indexFile = args::requiredText(a, 1, "SORTUJ");
        r.key = args::requiredText(a, 2, "SORTUJ");
        r.relationKey = args::text(a, 3, "SORTUJ");
        r.relationAlias = args::text(a, 4, "SORTUJ");
        r.condition = args::text(a, 5, "SORTUJ");
        if (const Value* pack = args::given(a, 6)) {
          if (!pack->isLogical()) args::argumentError("SORTUJ");
          r.pack = pack->logicalValue();
        }
        SORTUJ(m.console, rt, m.packed, r);
        return Value();
      },
      0, 7);
  // ATRYB(top, left, bottom, right, attribute) and CIEN(top, left, bottom, right).
  auto coordinates = [](storage::Args args, std::size_t n) {
    // Always returns exactly n values. Each missing or non-numeric argument reads as 0.
    std::vector<int> out;
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(i < args.size() && args[i].isNumeric() ? static_cast<int>(args[i].num()) : 0);
    return out;
  };
  t.add(
      "ATRYB",
      [&m, coordinates](storage::Runtime&, storage::Args args) {
        const std::vector<int> v = coordinates(args, 5);
        // The fifth value is taken as the attribute.
        ATRYB(m.console.screen(), v[0], v[1], v[2], v[3], static_cast<Attr>(v[4]));
        return Value();
      },
      5, 5);
  t.add(
      "CIEN",
      [&m, coordinates](storage::Runtime&, storage::Args args) {
        const std::vector<int> v = coordinates(args, 4);
        CIEN(m.console.screen(), v[0], v[1], v[2], v[3]);
        return Value();
      },
      4, 4);
}

}  // namespace console
