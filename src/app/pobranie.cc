// pobranie: the program the office runs every month. Transfers the chosen
// month's documents of the source system into the ledger as postings.
//   pobranie [--keys SCRIPT [--frames FILE]] [--dir DIR] LABEL
// runs in the program's working directory (the current one, or DIR).
#include <string>

#include "console/error_handler.h"
#include "console/program.h"
#include "program_main.h"
#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/runtime.h"
#include "transfer/contractors/contractor_update.h"
#include "transfer/generators/built_generators.h"
#include "transfer/startup.h"

namespace {

const app::ProgramDescription kProgram = {"pobranie",
                                          "usage: pobranie [--keys SCRIPT [--frames FILE]] [--dir DIR] LABEL\n",
                                          "Transfers one month of documents from Fakturo into FK LEDGO as postings.\n"
                                          "  --dir DIR   the program's working directory (CONFIPO, EDIT, POBDEK)\n"
                                          "  --keys SCRIPT, --frames FILE   headless run from a key script\n",
                                          true};

int run(console::Console& c, const app::ProgramArguments& a) {
  app::ProgramRuntime program(c);
  storage::Runtime& rt = program.rt;
  console::ErrorSystem& es = program.errors;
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

// Help, version and usage errors are answered before any console exists.
int main(int argc, char** argv) { return app::programMain(kProgram, argc, argv, run); }
