/*
 * Holds the frame that pobranie and kartoteka share around their work. programMain parses the
 * arguments first without a console, so help, version and usage errors are answered early. It then
 * hands the full argv to runProgram, whose callback parses the remaining arguments again, enters
 * --dir and calls the work. ProgramRuntime, which a work builds first, wires the error system and
 * registers the shared functions on its runtime.
 */
#include "program_main.h"

#include <cstdio>

#include "console/desk_calculator.h"
#include "console/program.h"
#include "console/toolkit_functions.h"
#include "report/report_functions.h"
#include "storage/platform/file.h"

namespace app {

// errors is built from rt, which is sound because rt is declared before errors in the struct and
// so is constructed first.
ProgramRuntime::ProgramRuntime(console::Console& c) : errors(c, rt) {
  console::ERRORSYS(errors);
  console::registerToolkitFunctions(c, rt);
  console::bindCalculatorKey(c);
  report::registerReportFunctions(c, rt);
}

ProgramArguments parseProgramArguments(const ProgramDescription& d, const std::vector<std::string>& args) {
  ProgramArguments a;
  a.label = d.defaultLabel;
  bool haveLabel = false;
  // "--dir DIR" and "--dir=DIR" are equivalent, and the last one given wins.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--help" || s == "-h")
      a.help = true;
    else if (s == "--version")
      a.version = true;
    else if (s == "--dir") {
      if (++i >= args.size()) throw console::UsageError("--dir needs a directory");
      a.dir = args[i];
    } else if (s.rfind("--dir=", 0) == 0)
      a.dir = s.substr(6);
    else if (s.size() > 1 && s[0] == '-')
      throw console::UsageError("unknown option " + s);
    else if (haveLabel)
      throw console::UsageError("one run label only");
    else {
      a.label = s;
      haveLabel = true;
    }
  }
  // --help or --version excuse a missing label; otherwise a required label must be present.
  if (d.labelRequired && !a.help && !a.version && !haveLabel) throw console::UsageError("the run label is missing");
  return a;
}

int programMain(const ProgramDescription& d, int argc, char** argv, const ProgramWork& work,
                const console::BackendMaker& backend) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // The console's own options are removed first, so that the parse below sees only the program's
    // arguments.
    console::takeConsoleOptions(args);
    const ProgramArguments a = parseProgramArguments(d, args);
    if (a.help) {
      std::fputs(d.usage, stdout);
      std::fputs(d.about, stdout);
      return 0;
    }
    if (a.version) {
      std::printf("%s %s\n", d.name, POBRANIE_VERSION);
      return 0;
    }
  } catch (const console::UsageError& e) {
    std::fprintf(stderr, "%s: %s\n%s", d.name, e.what(), d.usage);
    return 2;
  }
  return console::runProgram(
      argc, argv,
      [&](console::Console& c, std::vector<std::string>& rest) {
        const ProgramArguments a = parseProgramArguments(d, rest);
        // A directory that cannot be entered ends the run with status 1 before the work starts.
        if (!a.dir.empty() && storage::platform::changeDirectory(a.dir) != 0) {
          std::fprintf(stderr, "%s: cannot enter %s\n", d.name, a.dir.c_str());
          return 1;
        }
        return work(c, a);
      },
      backend);
}

}  // namespace app
