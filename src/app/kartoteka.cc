// kartoteka: the operator's console over the ledger's dictionaries and the
// program's settings. Signs the operator in, then runs the main menu kept
// in the MENU table until "KONIEC PRACY".
//   kartoteka [--keys SCRIPT [--frames FILE]] [--dir DIR] [LABEL]
// runs in the program's working directory (the current one, or DIR), like
// pobranie; LABEL names the transfer run started from the menu.
#include <string>

#include "browse/browse_context.h"
#include "console/error_handler.h"
#include "console/main_menu.h"
#include "console/operators.h"
#include "console/program.h"
#include "kartoteka_options.h"
#include "program_main.h"
#include "storage/codepage.h"
#include "storage/runtime.h"
#include "transfer/startup.h"

namespace {

const app::ProgramDescription kProgram = {
    "kartoteka", "usage: kartoteka [--keys SCRIPT [--frames FILE]] [--dir DIR] [LABEL]\n",
    "The operator's console: sign-in, then the main menu of the MENU table.\n"
    "  --dir DIR   the program's working directory (CONFIPO, EDIT, MENU, SL_OPE)\n"
    "  --keys SCRIPT, --frames FILE   headless run from a key script\n",
    false, "KARTOTEKA"};

int run(console::Console& c, const app::ProgramArguments& a) {
  app::ProgramRuntime program(c);
  storage::Runtime& rt = program.rt;
  console::ErrorSystem& es = program.errors;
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

int main(int argc, char** argv) { return app::programMain(kProgram, argc, argv, run); }
