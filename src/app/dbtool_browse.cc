/*
 * Runs the dbtool browse command under the console program runner. The command line is parsed into
 * BrowseArguments. The browsed table is opened, then each --open table with its indexes in its own
 * area. The browsed area is selected again before its own indexes become named orders. The window
 * comes from the set's class when --set is given and from the table's fields otherwise, and DOEDIT
 * runs it until it ends.
 */
#include "dbtool_browse.h"

#include <cstdio>
#include <string>
#include <vector>

#include "browse/browse_context.h"
#include "browse/doedit.h"
#include "console/error_handler.h"
#include "console/program.h"
#include "console/table_open.h"
#include "console/toolkit_functions.h"
#include "storage/codepage.h"

namespace dbtool {

namespace {

struct BrowseArguments {
  std::string table;
  // Without a set, the window is built from the table's own fields rather than by CLASSEDIT.
  std::optional<std::string> set;
  std::string view = "V0";
  std::vector<std::string> indexes;
  // Further tables open beside the browsed one (the dictionaries its
  // pickers choose from), each with its index files.
  struct Opened {
    std::string table;
    std::vector<std::string> indexes;
  };
  std::vector<Opened> opened;
  bool edit = false;
};

BrowseArguments parse(const std::vector<std::string>& args) {
  BrowseArguments b;
  std::size_t i = 1;  // args[0] is "browse"
  // Consumes the word after an option and moves i past it, so the loop does not read that word
  // again; an option at the end of the line is a usage error.
  auto value = [&](const std::string& option) {
    if (i + 1 >= args.size()) throw console::UsageError(option + " needs a value");
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--set")
      b.set = value(a);
    else if (a == "--view")
      b.view = value(a);
    else if (a == "--edit")
      b.edit = true;
    else if (a == "--index") {
      // Index files are the following words up to the next one starting with "--", and at least
      // one is required; --open collects its files the same way but may have none.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw console::UsageError("--index needs a file");
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) b.indexes.push_back(args[++i]);
    } else if (a == "--open") {
      BrowseArguments::Opened o;
      o.table = value(a);
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.indexes.push_back(args[++i]);
      b.opened.push_back(std::move(o));
    } else if (a.rfind("--", 0) == 0)
      throw console::UsageError("unknown option " + a);
    else if (b.table.empty())
      b.table = a;
    else
      throw console::UsageError("one table only");
  }
  if (b.table.empty()) throw console::UsageError("browse needs a table");
  return b;
}

// An order is named after its index file: the base name in upper case.
std::string orderName(const std::string& path) {
  // For "data/KLI.ntx" this gives "KLI"; without a slash npos + 1 wraps to 0 and the whole name is
  // kept.
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return storage::cp852::upper(storage::cp852::fromUtf8(name));
}

int browse(console::Console& c, std::vector<std::string>& args) {
  const BrowseArguments b = parse(args);
  storage::Runtime rt;
  console::ErrorSystem es(c, rt);
  console::ERRORSYS(es);
  console::registerToolkitFunctions(c, rt);
  rt.variables.setPublic("_EDIT_BLO", storage::Value::character("W/N, N/W, N/N,,,,,W+/N"));
  rt.variables.setPublic("_EKRA_BLO", storage::Value::character("W/N, N/W, N/N"));
  rt.variables.setPublic("_SLOW_BLO", storage::Value::character("W/N, N/W, N/N,,,,,W+/N"));
  c.screenColour = "W/N, N/W, N/N";
  browse::BrowseContext ctx(c, rt);
  rt.workspace.select(0);
  // With --edit the table opens in mode "S", otherwise in mode "R"; nothing is open yet, so a
  // failure just returns.
  if (!console::USE_(c, rt, storage::cp852::fromUtf8(b.table), b.edit ? "S" : "R")) {
    std::fprintf(stderr, "dbtool: cannot open table: %s\n", b.table.c_str());
    return 1;
  }
  // Kept so the browsed area can be selected again after the dictionaries open into other areas.
  const int browsed = rt.workspace.selected();
  for (const auto& d : b.opened) {
    rt.workspace.select(0);
    if (!console::USE_(c, rt, storage::cp852::fromUtf8(d.table), "R")) {
      std::fprintf(stderr, "dbtool: cannot open table: %s\n", d.table.c_str());
      rt.workspace.closeAll();
      return 1;
    }
    for (const std::string& index : d.indexes) rt.workspace.openIndex(storage::cp852::fromUtf8(index));
    if (!d.indexes.empty()) rt.workspace.current()->setOrder(1);
  }
  rt.workspace.select(browsed);
  browse::BrowseOptions o;
  for (const std::string& index : b.indexes) {
    rt.workspace.openIndex(storage::cp852::fromUtf8(index));
    // Each index adds one order, in the order given, so order 1 is the first --index file.
    o.orders.push_back({orderName(index), {}, {}, 0});
  }
  if (!b.indexes.empty()) {
    // As opening a table with its indexes does: the first of the order.
    rt.workspace.current()->setOrder(1);
    rt.workspace.current()->goTop();
  }
  browse::allowChanges(o, b.edit);
  o.view = storage::cp852::fromUtf8(b.view);
  std::shared_ptr<browse::Window> w;
  if (b.set) {
    o.set = storage::cp852::fromUtf8(*b.set);
    w = browse::CLASSEDIT(ctx, o);
    // When CLASSEDIT gives no window, all areas are closed and the exit status is 1.
    if (!w) {
      rt.workspace.closeAll();
      return 1;
    }
  } else {
    w = browse::windowFromFields(ctx, o);
  }
  browse::DOEDIT(ctx, w);
  rt.workspace.closeAll();
  return 0;
}

}  // namespace

// Skips --keys and --frames with their values, in both the separate and the "=" forms; the first
// other word decides. So "dbtool --keys s browse T" is true, and "dbtool info browse" is false.
bool isBrowseCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keys" || a == "--frames") {
      ++i;
      continue;
    }
    if (a.rfind("--keys=", 0) == 0 || a.rfind("--frames=", 0) == 0) continue;
    return a == "browse";
  }
  return false;
}

int runBrowse(int argc, char** argv) { return console::runProgram(argc, argv, browse); }

}  // namespace dbtool
