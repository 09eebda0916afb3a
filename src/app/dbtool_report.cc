// dbtool [--keys SCRIPT [--frames FILE]] report TABLE --set SET --view VIEW
//        [--variant N] [--title TEXT] [--station DIR]
// Prints the table at once (mode 0) with variant N (default 1) of the
// PARADRUK in DIR (the station directory, default the current one), the
// columns from EDIT in the current directory. Texts arrive in UTF-8.
#include "dbtool_report.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/boxes.h"
#include "console/error_handler.h"
#include "console/program.h"
#include "console/table_open.h"
#include "report/report_functions.h"
#include "report/wydruk.h"
#include "storage/codepage.h"
#include "storage/runtime.h"

namespace dbtool {

namespace {

using storage::Value;
using storage::cp852::fromUtf8;

struct ReportArgs {
  std::string table, set, view, title, station;
  int variant = 1;
};

ReportArgs parse(const std::vector<std::string>& args) {
  ReportArgs r;
  bool haveTable = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) {
      if (++i >= args.size()) throw console::UsageError(std::string(name) + " needs a value");
      return args[i];
    };
    if (a == "--set")
      r.set = value("--set");
    else if (a == "--view")
      r.view = value("--view");
    else if (a == "--title")
      r.title = value("--title");
    else if (a == "--station")
      r.station = value("--station");
    else if (a == "--variant") {
      const std::string n = value("--variant");
      char* end = nullptr;
      const long v = std::strtol(n.c_str(), &end, 10);
      if (*end != '\0' || v < 0 || v > 999) throw console::UsageError("--variant needs a number 0 to 999");
      r.variant = static_cast<int>(v);
    } else if (!a.empty() && a[0] == '-') {
      throw console::UsageError("unknown option " + a);
    } else if (!haveTable) {
      r.table = a;
      haveTable = true;
    } else {
      throw console::UsageError("report takes one table");
    }
  }
  if (!haveTable) throw console::UsageError("report needs a table");
  if (r.set.empty() || r.view.empty()) throw console::UsageError("report needs --set and --view");
  return r;
}

int report(console::Console& c, std::vector<std::string>& args) {
  const ReportArgs a = parse(args);
  storage::Runtime rt;
  rt.settings.dates.century = false;
  rt.settings.dates.epoch = 1950;
  rt.settings.deletedHidden = true;
  console::ErrorSystem es(c, rt);
  console::ERRORSYS(es);
  report::registerReportFunctions(c, rt);

  std::string station = fromUtf8(a.station);
  // _SC ends with a separator, of the kind the path already uses (a DOS
  // path's backslash shows in the messages that name files there).
  if (!station.empty() && station.back() != '/' && station.back() != '\\')
    station += station.find('\\') != std::string::npos && station.find('/') == std::string::npos ? '\\' : '/';
  auto& v = rt.variables;
  v.setPublic("_SC", Value::character(station));
  es.station.stationDir = station;
  v.setPublic("_FIRMA", Value::character("***"));
  v.setPublic("_OPERATOR", Value::character("COM"));
  v.setPublic("APOLAVR", Value::array(std::make_shared<storage::Array>()));

  rt.workspace.select(0);
  if (!console::USE_(c, rt, fromUtf8(a.table), "S")) {
    std::fprintf(stderr, "dbtool: cannot open %s\n", a.table.c_str());
    return 1;
  }
  rt.workspace.current()->goTop();
  report::WydrukRequest q;
  q.set = fromUtf8(a.set);
  q.view = fromUtf8(a.view);
  q.variant = a.variant;
  q.title = fromUtf8(a.title);
  q.mode = 0;
  const report::WydrukResult r = report::WYDRUK(c, rt, q, true, false);
  rt.workspace.closeAll();
  return r.delivered ? 0 : 1;
}

}  // namespace

bool isReportCommand(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    console::takeConsoleOptions(args);
  } catch (const console::UsageError&) {
    return false;
  }
  return !args.empty() && args[0] == "report";
}

int runReportCommand(int argc, char** argv) { return console::runProgram(argc, argv, report); }

}  // namespace dbtool
