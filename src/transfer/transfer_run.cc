#include "transfer/transfer_run.h"

#include <cstdio>
#include <fstream>

#include "console/boxes.h"
#include "console/clock.h"
#include "storage/codepage.h"
#include "transfer/advance_values.h"
#include "transfer/network_copy.h"
#include "transfer/period_dialog.h"
#include "transfer/day_writes.h"
#include "transfer/report/run_report.h"
#include "transfer/run_helpers.h"

namespace transfer {

using namespace storage::literals;
using storage::Value;

std::string titleLine(std::string_view label) {
  return "█▓▓▒▒░░ POBRANIE DEKRETÓW z fakturo-u "_cp + std::string(label) + " do FK LEDGO  ░░▒▒▓▓█"_cp;
}

namespace {

// The run report beside the station's other files, one file a run:
// RAPORT_2026-05-14_103000.TXT. False when it could not be written.
bool writeRunReport(storage::Runtime& rt, const RunReport& report) {
  const console::LocalTime now = console::localNow();
  char name[64];
  std::snprintf(name, sizeof name, "RAPORT_%04d-%02d-%02d_%02d%02d%02d.TXT", now.date.year(), now.date.month(),
                now.date.day(), now.hour, now.minute, now.second);
  std::ofstream out(stationDirectory(rt) + name, std::ios::binary | std::ios::trunc);
  out << report.text();
  return static_cast<bool>(out.flush());
}

}  // namespace

void transferRun(console::Console& c, storage::Runtime& rt, std::string_view label, const RunOptions& options) {
  storage::Variables::Frame frame(rt.variables, "POBRANIE", 1);
  auto& vars = rt.variables;
  vars.setPublic("_TMIES", Value::character(""));
  vars.setPublic("_BLAD", Value::logical(false));
  vars.setPublic("_MM", Value::character(std::string(label)));
  c.screen().clear(c.standard());
  c.screen().write(0, 0, titleLine(label), c.standard());

  frame.setLine(2);
  const auto period = askPeriod(c, rt, console::localNow().date);
  if (!period) return;
  vars.setPublic("_TMIES", Value::character(period->monthText));
  RunReport report;
  report.label = std::string(label);
  report.from = period->from;
  report.to = period->to;
  RunReportScope reporting(report);

  frame.setLine(5);
  console::QPC(c, 1);
  if (varIs(rt, "_SIEC", "T") && !copySourceTables(c, rt)) {
    console::QPC(c, 0);
    return;
  }
  console::QPC(c, 0);
  clearRows(c, 4, 24);

  const GeneratorPeriod chosen{period->monthText, period->from, period->to, {}};
  RunContext ctx{c, rt, ' ', chosen, {}};
  if (options.contractorUpdate && !varIs(rt, "_WSP_FIR", "T")) {
    frame.setLine(8);
    const bool goOn = options.contractorUpdate(ctx);
    rt.workspace.closeAll();
    if (!goOn) return;
    clearRows(c, 4, 24);
  }

  frame.setLine(9);
  if (varIs(rt, "_SPR_Z_ZAL", "T")) prepareAdvanceValues(c, rt);
  rt.workspace.closeAll();

  frame.setLine(10);
  runSteps(c, rt, options.steps, chosen);

  frame.setLine(11);
  if (c.qpcBox) console::QPC(c, 0);
  clearRows(c, 5, 24);
  c.tone(880, 5);
  if (!writeRunReport(rt, report)) console::QKE(c, "Nie udało się zapisać raportu pobrania w katalogu stanowiska !"_cp);
  console::QKE(c, "KONIEC dołączanie dekretów !"_cp,
               varLogical(rt, "_BLAD") ? std::string("UWAGA! Wystąpiły konta o błędnej strukturze !"_cp) : "");
  rt.workspace.closeAll();
}

}  // namespace transfer
