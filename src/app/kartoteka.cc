// kartoteka: the operator's console over the ledger's dictionaries and the
// program's settings. Signs the operator in, then runs the main menu kept
// in the MENU table until "KONIEC PRACY".
//   kartoteka [--keys SCRIPT [--frames FILE]] [--dir DIR] [LABEL]
// runs in the program's working directory (the current one, or DIR), like
// pobranie; LABEL names the transfer run started from the menu.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browse/browse_context.h"
#include "console/desk_calculator.h"
#include "console/error_handler.h"
#include "console/main_menu.h"
#include "console/operators.h"
#include "console/program.h"
#include "console/toolkit_functions.h"
#include "kartoteka_options.h"
#include "report/report_functions.h"
#include "storage/codepage.h"
#include "storage/runtime.h"
#include "transfer/startup.h"

namespace {

constexpr const char* kUsage = "usage: kartoteka [--keys SCRIPT [--frames FILE]] [--dir DIR] [LABEL]\n";

struct Arguments {
  std::string label = "KARTOTEKA", dir;
  bool help = false, version = false;
};

Arguments parse(const std::vector<std::string>& args) {
  Arguments a;
  bool haveLabel = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--help" || s == "-h") a.help = true;
    else if (s == "--version") a.version = true;
    else if (s == "--dir") {
      if (++i >= args.size()) throw console::UsageError("--dir needs a directory");
      a.dir = args[i];
    } else if (s.rfind("--dir=", 0) == 0) a.dir = s.substr(6);
    else if (s.size() > 1 && s[0] == '-') throw console::UsageError("unknown option " + s);
    else if (haveLabel) throw console::UsageError("one run label only");
    else {
      a.label = s;
      haveLabel = true;
    }
  }
  return a;
}

int run(console::Console& c, std::vector<std::string>& args) {
  const Arguments a = parse(args);
  if (!a.dir.empty() && chdir(a.dir.c_str()) != 0) {
    std::fprintf(stderr, "kartoteka: cannot enter %s\n", a.dir.c_str());
    return 1;
  }
  storage::Runtime rt;
  console::ErrorSystem es(c, rt);
  console::ERRORSYS(es);
  console::registerToolkitFunctions(c, rt);
  console::bindCalculatorKey(c);
  report::registerReportFunctions(c, rt);
  browse::BrowseContext ctx(c, rt);
  kartoteka::registerOptionRoutines(c, rt, ctx, storage::cp852::fromUtf8(a.label));

  const transfer::StartupResult start = transfer::STARTUP(es);
  if (!start.started) {
    rt.workspace.closeAll();
    throw console::ProgramExit{1, start.refusal.empty() ? std::string("EDIT could not be opened for exclusive use")
                                                        : storage::cp852::toUtf8(start.refusal)};
  }
  rt.workspace.closeAll();
  console::ensureOperatorPublics(c, rt);
  // The idle screen and the sign-in until an operator is in; ten seconds
  // without a key at the sign-in end the program there.
  while (!console::NOWY_OPE(c, rt)) {
  }

  console::MenuSession m(c, rt, "KARTOTEKA");
  m.info = "Kartoteka - " + storage::cp852::fromUtf8(a.label);
  m.station = es.station.workstation;
  m.changeOperator = [&rt](console::Console& con) { console::ZMIANA_OPE(con, rt); };
  console::registerMenuFunctions(m);
  console::MENU(m, 0);
  rt.workspace.closeAll();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    console::takeConsoleOptions(args);
    const Arguments a = parse(args);
    if (a.help) {
      std::fputs(kUsage, stdout);
      std::fputs("The operator's console: sign-in, then the main menu of the MENU table.\n"
                 "  --dir DIR   the program's working directory (CONFIPO, EDIT, MENU, SL_OPE)\n"
                 "  --keys SCRIPT, --frames FILE   headless run from a key script\n",
                 stdout);
      return 0;
    }
    if (a.version) {
      std::printf("kartoteka %s\n", POBRANIE_VERSION);
      return 0;
    }
  } catch (const console::UsageError& e) {
    std::fprintf(stderr, "kartoteka: %s\n%s", e.what(), kUsage);
    return 2;
  }
  return console::runProgram(argc, argv, run);
}
