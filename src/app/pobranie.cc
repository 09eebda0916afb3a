// pobranie: the program the office runs every month. Transfers the chosen
// month's documents of the source system into the ledger as postings.
//   pobranie [--keys SCRIPT [--frames FILE]] [--dir DIR] LABEL
// runs in the program's working directory (the current one, or DIR).
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/desk_calculator.h"
#include "console/error_handler.h"
#include "console/program.h"
#include "console/toolkit_functions.h"
#include "report/report_functions.h"
#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/runtime.h"
#include "transfer/contractors/contractor_update.h"
#include "transfer/generators/built_generators.h"
#include "transfer/startup.h"

namespace {

constexpr const char* kUsage = "usage: pobranie [--keys SCRIPT [--frames FILE]] [--dir DIR] LABEL\n";

struct Arguments {
  std::string label, dir;
  bool help = false, version = false;
};

// The program's own arguments (console options already taken out).
Arguments parse(const std::vector<std::string>& args) {
  Arguments a;
  bool haveLabel = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--help" || s == "-h") {
      a.help = true;
    } else if (s == "--version") {
      a.version = true;
    } else if (s == "--dir") {
      if (++i >= args.size()) throw console::UsageError("--dir needs a directory");
      a.dir = args[i];
    } else if (s.rfind("--dir=", 0) == 0) {
      a.dir = s.substr(6);
    } else if (s.size() > 1 && s[0] == '-') {
      throw console::UsageError("unknown option " + s);
    } else if (haveLabel) {
      throw console::UsageError("one run label only");
    } else {
      a.label = s;
      haveLabel = true;
    }
  }
  if (!a.help && !a.version && !haveLabel) throw console::UsageError("the run label is missing");
  return a;
}

int run(console::Console& c, std::vector<std::string>& args) {
  const Arguments a = parse(args);
  if (!a.dir.empty() && chdir(a.dir.c_str()) != 0) {
    std::fprintf(stderr, "pobranie: cannot enter %s\n", a.dir.c_str());
    return 1;
  }
  storage::Runtime rt;
  console::ErrorSystem es(c, rt);
  console::ERRORSYS(es);
  console::registerToolkitFunctions(c, rt);
  console::bindCalculatorKey(c);
  report::registerReportFunctions(c, rt);
  transfer::RunOptions options;
  transfer::attachBuiltGenerators(options.steps);
  options.contractorUpdate = transfer::contractors::contractorUpdateStep;
  try {
    const transfer::StartupResult start = transfer::POBRANIE(es, storage::cp852::fromUtf8(a.label), options);
    if (!start.started) {
      rt.workspace.closeAll();
      throw console::ProgramExit{1, start.refusal.empty()
                                        ? std::string("EDIT could not be opened for exclusive use; nothing was done")
                                        : storage::cp852::toUtf8(start.refusal)};
    }
  } catch (const storage::Error& e) {
    // A table failure that no routine could recover from reaches the
    // operator as the error alert; going on is no longer possible here, so
    // the alert offers Quit, which writes the error report.
    storage::ErrorDescription d = e.description();
    d.canRetry = d.canDefault = d.canSubstitute = false;
    // The routines it was raised in are gone by now; the report names
    // them as they stood when it was raised.
    es.callFrames = [chain = console::callersOf(rt.variables.callStackAtFailure())] { return chain; };
    es.handle(d);
    throw;
  }
  rt.workspace.closeAll();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help, version and usage errors are answered before any console exists.
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    console::takeConsoleOptions(args);
    const Arguments a = parse(args);
    if (a.help) {
      std::fputs(kUsage, stdout);
      std::fputs("Transfers one month of documents from Fakturo into FK LEDGO as postings.\n"
                 "  --dir DIR   the program's working directory (CONFIPO, EDIT, POBDEK)\n"
                 "  --keys SCRIPT, --frames FILE   headless run from a key script\n",
                 stdout);
      return 0;
    }
    if (a.version) {
      std::printf("pobranie %s\n", POBRANIE_VERSION);
      return 0;
    }
  } catch (const console::UsageError& e) {
    std::fprintf(stderr, "pobranie: %s\n%s", e.what(), kUsage);
    return 2;
  }
  return console::runProgram(argc, argv, run);
}
