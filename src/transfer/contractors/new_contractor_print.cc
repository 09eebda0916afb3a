/*
 * Prints the new-contractor list FIR from its first record through WYDRUK, calling it again while
 * its result asks to continue; when FIR cannot be selected nothing is printed.
 */
#include "transfer/contractors/new_contractor_print.h"

#include "report/wydruk.h"
#include "storage/codepage.h"

namespace transfer::contractors {

using namespace storage::literals;

void printNewContractors(console::Console& c, storage::Runtime& rt) {
  if (!rt.workspace.select("FIR")) return;
  rt.workspace.current()->goTop();
  report::WydrukRequest request;
  request.set = "FIR";
  request.view = "V1";
  request.variant = 1;
  request.title = "Wydruk danych o nowych kontrahentach "_cp;
  bool continueLoop = true, aborted = false;
  while (continueLoop) {
    const report::WydrukResult r = report::WYDRUK(c, rt, request, continueLoop, aborted);
    continueLoop = r.continueLoop;
    aborted = r.aborted;
    // FIR is selected again after each pass, so the next WYDRUK call starts from FIR's area
    // whatever the last one left selected.
    rt.workspace.select("FIR");
  }
}

}  // namespace transfer::contractors
