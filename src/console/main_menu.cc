#include "console/main_menu.h"

#include <algorithm>
#include <filesystem>

#include "console/boxes.h"
#include "console/clock.h"
#include "console/help_window.h"
#include "console/keys.h"
#include "console/menu_frame.h"
#include "console/progress_bar.h"
#include "console/table_open.h"
#include "console/text_trim.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"

namespace console {

using namespace storage::literals;
using storage::Value;

namespace {

struct Option {
  std::string title;
  std::string procedure;
  std::string topic;
  double threshold = 0;
  bool enabled = true;
  std::string operators;
};

std::string trimmed(std::string_view s) { return std::string(trimBlanks(s)); }

std::string publicText(storage::Runtime& rt, const char* name) {
  const Value* v = rt.variables.find(name);
  return v && v->isCharacter() ? v->text() : std::string();
}

double publicNumber(storage::Runtime& rt, const char* name) {
  const Value* v = rt.variables.find(name);
  return v && v->isNumeric() ? v->num() : 0;
}

std::string fieldText(storage::WorkArea& a, const char* name) {
  return a.fieldPos(name) != 0 ? trimmed(a.get(name).text()) : std::string();
}

bool fileExists(storage::Runtime& rt, const std::string& dosPath) {
  const std::optional<std::string> path = rt.workspace.resolve(dosPath);
  return path && std::filesystem::exists(*path);
}

// MENU with its index from the station directory when the index is there,
// else from the program directory, where a missing index is built.
std::string menuDirectory(MenuSession& m) {
  if (!m.stationDir.empty()) {
    if (fileExists(m.runtime, m.stationDir + "MENU.NTX")) return m.stationDir;
  }
  return {};
}

std::vector<Option> readLevel(MenuSession& m, int level) {
  storage::Runtime& rt = m.runtime;
  const std::string dir = menuDirectory(m);
  std::vector<Option> options;
  rt.workspace.select(0);
  USE_(m.console, rt, dir + "MENU", "R!", "MENU");
  storage::WorkArea& a = *rt.workspace.current();
  if (fileExists(rt, dir + "MENU.NTX"))
    rt.workspace.openIndex(dir + "MENU");
  else
    rt.workspace.createIndex(dir + "MENU", "OPCJA");
  a.seek(Value::number(10.0 * level), true);
  const std::size_t room = level == 0 ? 8 : 9;
  for (; !a.eof() && a.get("OPCJA").num() < 10.0 * (level + 1) && options.size() < room; a.skip(1)) {
    Option o;
    o.title = a.get("TRESC").text();
    o.procedure = trimmed(a.get("PROCEDURA").text());
    o.topic = fieldText(a, "HBAZA");
    o.threshold = a.get("PRIORYTET").num();
    const std::string condition = fieldText(a, "WARUNEK");
    if (!condition.empty()) {
      const Value v = storage::expr::evaluate(rt, condition);
      o.enabled = v.isLogical() && v.logicalValue();
    }
    if (m.signatureValid && !m.signatureValid(a)) o.enabled = false;
    o.operators = fieldText(a, "WAR_OPE");
    options.push_back(std::move(o));
  }
  if (rt.workspace.select("MENU")) rt.workspace.close();
  if (level == 0) options.push_back(Option{"KONIEC PRACY", "", "", 0, true, ""});
  return options;
}

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

unsigned char upper(int key) { return storage::cp852::toUpper(static_cast<unsigned char>(key)); }

// The list of a level: arrows, Home and End move; Enter or a left double
// click chooses; Esc or a right double click leaves (0); a printable key
// jumps to the next option starting with it.
int chooseOption(Console& c, const std::vector<Option>& options, int firstRow, int col, int initial) {
  const int n = static_cast<int>(options.size());
  int current = std::clamp(initial, 1, n);
  Screen& s = c.screen();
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
      const int row = c.mouseRow() - firstRow + 1;
      if (row >= 1 && row <= n && c.mouseCol() >= col && c.mouseCol() < col + 36) return row;
      continue;
    }
    if (k == key::Down) next = current < n ? current + 1 : 1;
    else if (k == key::Up) next = current > 1 ? current - 1 : n;
    else if (k == key::Home) next = 1;
    else if (k == key::End) next = n;
    else if (k > ' ' && k < 256) {
      for (int step = 1; step <= n; ++step) {
        const int i = (current - 1 + step) % n + 1;
        const std::string t = trimmed(options[static_cast<std::size_t>(i - 1)].title);
        if (!t.empty() && upper(static_cast<unsigned char>(t[0])) == upper(k)) {
          next = i;
          break;
        }
      }
    }
    if (next != current) {
      show(current, false);
      show(next, true);
      current = next;
    }
  }
}

bool containsOperator(const std::string& list, const std::string& code) {
  if (code.empty()) return false;
  return list.find(trimmed(code)) != std::string::npos;
}

void drawLevel(MenuSession& m, int level, int optionCount) {
  Console& c = m.console;
  storage::Runtime& rt = m.runtime;
  MenuFrame f;
  f.info = m.info;
  f.operatorCode = publicText(rt, "_OPERATOR").substr(0, 3);
  f.station = m.station;
  f.today = localNow().date;
  f.firm = trimmed(publicText(rt, "_FIRMA"));
  for (const MenuLevel& l : m.levels) f.titles.push_back(l.title);
  f.optionRows = optionCount;
  drawMenuFrame(c, f);
  if (level == 0) {
    c.screen().write(6, 4, padded("", 37), c.standard());
    const std::string firm = trimmed(publicText(rt, "_FIRMA_MENU"));
    const int width = 37;
    const int left = firm.size() < static_cast<std::size_t>(width) ? (width - static_cast<int>(firm.size())) / 2 : 0;
    c.screen().write(6, 4 + left, firm.substr(0, width), c.standard());
    c.screen().write(7, 4, std::string(37, ' '), c.standard());
  }
}

// F1 shows the help of `topic` until the guard ends; the previous binding
// comes back then.
class HelpBinding {
 public:
  HelpBinding(MenuSession& m, std::string topic) : c_(m.console) {
    previous_ = c_.bindKey(key::F1, [&m, topic](Console&) {
      if (m.help) m.help(topic);
      else HELP(m.console, m.runtime, topic, HelpOpenedBy::Key);
    });
  }
  ~HelpBinding() { c_.bindKey(key::F1, previous_); }
  HelpBinding(const HelpBinding&) = delete;
  HelpBinding& operator=(const HelpBinding&) = delete;

 private:
  Console& c_;
  Console::KeyHandler previous_;
};

void runOption(MenuSession& m, const Option& o) {
  Console& c = m.console;
  storage::Runtime& rt = m.runtime;
  const double priority = publicNumber(rt, "_PRIORYTET");
  const std::string op = publicText(rt, "_OPERATOR");
  const bool byList = o.operators.empty() || containsOperator(o.operators, op) ||
                      (trimmed(op) == "(C)" && priority >= 10);
  if (o.threshold <= priority && o.enabled && byList) {
    if (o.threshold == 9 && priority < 10 && c.activityLog) c.activityLog(trimmed(o.title));
    if (o.procedure.empty()) RET(c);
    else storage::expr::evaluate(rt, o.procedure);
    c.bindKey(key::F(8), {});
    c.bindKey(key::ctrl('t'), {});
    rt.workspace.closeAll();
  } else if (!o.enabled) {
    QKE(c, "Opcja niedostępna"_cp);
  } else {
    QKE(c, "Opcja niedostępna dla operatora "_cp + op);
  }
}

}  // namespace

MenuSession::MenuSession(Console& c, storage::Runtime& rt, std::string name)
    : console(c), runtime(rt), programName(std::move(name)) {}

void PUSH(MenuSession& m, std::string title, std::string topic) {
  m.levels.push_back(MenuLevel{std::move(title), std::move(topic)});
}

void RET(Console& c) { c.tone(880, 0.5); }

void MENU(MenuSession& m, int level) {
  Console& c = m.console;
  storage::Runtime& rt = m.runtime;
  rt.workspace.closeAll();
  std::optional<HelpBinding> programHelp;
  const std::size_t base = m.levels.size();
  if (level == 0) {
    PUSH(m, m.programName, "PROG");
    programHelp.emplace(m, "PROG");
  }
  const std::vector<Option> options = readLevel(m, level);
  const int n = static_cast<int>(options.size());
  auto previousClock = c.clockTick;
  c.clockTick = drawMenuClock;
  for (;;) {
    drawLevel(m, level, n);
    const int depth = static_cast<int>(m.levels.size()) - 1;
    const int firstRow = firstOptionRow(depth);
    int choice;
    {
      auto previousF11 = c.bindKey(key::F11, m.changeOperator ? Console::KeyHandler(m.changeOperator)
                                                               : Console::KeyHandler());
      try {
        choice = chooseOption(c, options, firstRow, 4 + 2 * depth, m.remembered[level] ? m.remembered[level] : 1);
      } catch (...) {
        c.bindKey(key::F11, previousF11);
        throw;
      }
      c.bindKey(key::F11, previousF11);
    }
    if (choice == 0 && level == 0) {
      m.remembered[level] = n;
      continue;
    }
    if (level == 0 && choice == n) {
      c.screen().clear(c.standard());
      rt.workspace.closeAll();
      c.setCursorShape(kCursorNormal);
      break;
    }
    if (choice == 0) {
      rt.workspace.closeAll();
      break;
    }
    m.remembered[level] = choice;
    const Option& o = options[static_cast<std::size_t>(choice - 1)];
    PUSH(m, trimmed(o.title), o.topic);
    {
      HelpBinding optionHelp(m, o.topic);
      c.clockTick = drawMenuClock;
      try {
        runOption(m, o);
      } catch (...) {
        m.levels.pop_back();
        throw;
      }
      c.clockTick = drawMenuClock;
    }
    m.levels.pop_back();
  }
  c.clockTick = previousClock;
  m.levels.resize(base);
}

void registerMenuFunctions(MenuSession& m) {
  storage::FunctionTable& t = m.runtime.functions;
  t.add("MENU", [&m](storage::Runtime&, storage::Args args) {
    MENU(m, !args.empty() && args[0].isNumeric() ? static_cast<int>(args[0].num()) : 0);
    return Value();
  });
  t.add("PUSH", [&m](storage::Runtime&, storage::Args args) {
    auto text = [&](std::size_t i) { return i < args.size() && args[i].isCharacter() ? args[i].text() : std::string(); };
    PUSH(m, text(0), text(1));
    return Value();
  });
  t.add("RET", [&m](storage::Runtime&, storage::Args) {
    RET(m.console);
    return Value();
  });
  t.add("HELP", [&m](storage::Runtime& rt, storage::Args args) {
    if (!args.empty() && args[0].isCharacter()) HELP(m.console, rt, args[0].text());
    return Value();
  });
  t.add("PASEK", [&m](storage::Runtime& rt, storage::Args args) {
    if (!args.empty() && args[0].isNumeric()) PASEK(m.console, rt, static_cast<int>(args[0].num()));
    else PASEK(m.console, rt);
    return Value();
  });
  // ATRYB(top, left, bottom, right, attribute) and CIEN(top, left, bottom, right).
  auto coordinates = [](storage::Args args, std::size_t n) {
    std::vector<int> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(i < args.size() && args[i].isNumeric() ? static_cast<int>(args[i].num()) : 0);
    return out;
  };
  t.add("ATRYB", [&m, coordinates](storage::Runtime&, storage::Args args) {
    const std::vector<int> v = coordinates(args, 5);
    ATRYB(m.console.screen(), v[0], v[1], v[2], v[3], static_cast<Attr>(v[4]));
    return Value();
  }, 5, 5);
  t.add("CIEN", [&m, coordinates](storage::Runtime&, storage::Args args) {
    const std::vector<int> v = coordinates(args, 4);
    CIEN(m.console.screen(), v[0], v[1], v[2], v[3]);
    return Value();
  }, 4, 4);
}

}  // namespace console
