/*
 * Runs one transfer for a chosen period: it draws the title, takes the period from the batch plan
 * or from the dialog, takes private copies of the ledger tables when the workspace keeps them,
 * copies the source tables in network mode, runs the optional contractor update and the advance
 * values, then the kind steps, and ends with the report and a closing message. The public
 * variables _TMIES, _BLAD and _MM are set for the steps that follow, and _BLAD chooses the closing
 * warning. The RunOutcome flags record how far the run got, so an Esc in the period dialog can be
 * told apart from a later stop.
 */
#include "transfer/transfer_run.h"

#include <cstdio>
#include <fstream>

#include "console/boxes.h"
#include "console/clock.h"
#include "console/unattended.h"
#include "storage/codepage.h"
#include "storage/private_copies.h"
#include "transfer/advance_values.h"
#include "transfer/batch/batch_plan.h"
#include "transfer/day_writes.h"
#include "transfer/network_copy.h"
#include "transfer/period_dialog.h"
#include "transfer/report/run_report.h"
#include "transfer/report/run_report_print.h"
#include "transfer/run_helpers.h"

namespace transfer {

using namespace storage::literals;
using storage::Value;

// The label is put between the two converted halves as it is, with no code page conversion of its
// own.
std::string titleLine(std::string_view label) {
  return "█▓▓▒▒░░ POBRANIE DEKRETÓW z fakturo-u "_cp + std::string(label) + " do FK LEDGO  ░░▒▒▓▓█"_cp;
}

namespace {

// The run report beside the station's other files, one file a run:
// RAPORT_2026-05-14_103000.TXT. False when it could not be written.
bool writeRunReport(storage::Runtime& rt, const RunReport& report) {
  const console::LocalTime now = console::localNow();
  char name[64];
  // Every field is zero-padded, so the names of one day sort in time order.
  std::snprintf(name, sizeof name, "RAPORT_%04d-%02d-%02d_%02d%02d%02d.TXT", now.date.year(), now.date.month(),
                now.date.day(), now.hour, now.minute, now.second);
  // With ios::trunc, an existing file of the same name is replaced.
  std::ofstream out(stationDirectory(rt) + name, std::ios::binary | std::ios::trunc);
  out << report.text();
  // flush() returns the stream, and it tests false if the open or any write failed, because a
  // failed open sets failbit and later writes do nothing.
  return static_cast<bool>(out.flush());
}

// A dry run's copies of the ledger tables the month's run writes, each
// with its indexes, taken together before anything is posted (other
// stations may go on writing the real ones meanwhile).
void copyLedgerNow(storage::Runtime& rt, const Period& period) {
  storage::PrivateCopies* copies = rt.workspace.privateCopies();
  // A null pointer means no private copies are kept, so there is nothing to copy.
  if (!copies) return;
  const std::string mm = period.monthText;
  // An empty directory resolves as the current one; a directory that does not resolve gives an
  // empty optional, and its copy is skipped.
  auto real = [&](const std::string& dir) {
    return storage::resolvePath(dir.empty() ? "." : dir, rt.workspace.drives());
  };
  if (auto dir = real(varText(rt, "_SCIE_FK")))
    copies->copyNow(*dir, {"DKR_" + mm, "DOK_" + mm, "REJ_" + mm, "OBROTY", "ROZLICZ", "KONTA", "PLAN"});
  if (auto dir = real(varText(rt, "_SCIE_FIR"))) copies->copyNow(*dir, {"FIRMY"});
  if (auto dir = real("")) copies->copyNow(*dir, {"DKR_" + mm, "DOK_" + mm, "FIRMY", "KONTA"});
}

// Kinds asked for that the configuration does not switch on are noted as
// refused: the run did not do what it was asked.
void noteKindsNotOffered(console::Console& c, storage::Runtime& rt, const RunOptions& options, RunReport& report) {
  if (!options.plan || !options.plan->kinds) return;
  for (char kind : *options.plan->kinds) {
    bool isOffered = false;
    // A kind counts as offered if any step of that kind is offered. For example, with kinds "AB"
    // and only A's step offered, B alone is logged and added to the refusals.
    for (const Step& step : options.steps) isOffered = isOffered || (step.kind == kind && offered(step, rt));
    if (isOffered) continue;
    const std::string reason = "Rodzaj nie jest włączony w konfiguracji (CONFIPO)"_cp;
    console::logUnattended(c, std::string(1, kind) + ": " + reason);
    report.refusals.push_back({kind, reason});
  }
}

}  // namespace

RunOutcome transferRun(console::Console& c, storage::Runtime& rt, std::string_view label, const RunOptions& options) {
  storage::Variables::Frame frame(rt.variables, "POBRANIE", 1);
  RunOutcome outcome;
  RunReport& report = outcome.report;
  BatchPlanScope planned(options.plan);
  auto& vars = rt.variables;
  // _TMIES is emptied before the dialog, so a run left at the dialog never shows an earlier run's
  // month.
  vars.setPublic("_TMIES", Value::character(""));
  vars.setPublic("_BLAD", Value::logical(false));
  vars.setPublic("_MM", Value::character(std::string(label)));
  c.screen().clear(c.standard());
  c.screen().write(0, 0, titleLine(label), c.standard());

  frame.setLine(2);
  const bool batch = options.plan && options.plan->batch;
  // A batch run uses the plan's period without the dialog. An empty result (Esc) returns the
  // outcome with periodChosen still false and an empty report.
  const auto period = batch ? std::optional<Period>(options.plan->period) : askPeriod(c, rt, console::localNow().date);
  if (!period) return outcome;
  outcome.periodChosen = true;
  vars.setPublic("_TMIES", Value::character(period->monthText));
  report.label = std::string(label);
  report.from = period->from;
  report.to = period->to;
  report.dryRun = options.plan && options.plan->dryRun;
  RunReportScope reporting(report);
  console::logUnattended(c, "Okres: " + reportDate(period->from) + " - " + reportDate(period->to));
  // The copies are taken before anything is posted.
  copyLedgerNow(rt, *period);

  frame.setLine(5);
  console::QPC(c, 1);
  // In network mode a failed copy ends the run. QPC is set back to 0 on both paths.
  if (varIs(rt, "_SIEC", "T") && !copySourceTables(c, rt)) {
    console::QPC(c, 0);
    return outcome;
  }
  console::QPC(c, 0);
  clearRows(c, 4, 24);

  const GeneratorPeriod chosen{period->monthText, period->from, period->to, {}};
  RunContext ctx{c, rt, ' ', chosen, {}};
  // The update runs only when one is given and _WSP_FIR is not "T".
  if (options.contractorUpdate && !varIs(rt, "_WSP_FIR", "T")) {
    frame.setLine(8);
    bool goOn = false;
    try {
      goOn = options.contractorUpdate(ctx);
    } catch (const console::UnattendedStop& stop) {
      console::logUnattended(
          c, "Aktualizacja słownika kontrahentów przerwana: "_cp + storage::cp852::fromUtf8(stop.what()));
    }
    rt.workspace.closeAll();
    if (!goOn) return outcome;
    clearRows(c, 4, 24);
  }

  frame.setLine(9);
  if (varIs(rt, "_SPR_Z_ZAL", "T")) prepareAdvanceValues(c, rt);
  rt.workspace.closeAll();

  frame.setLine(10);
  outcome.kindsReached = true;
  // Refusals are noted before the steps run, so they come first in the report.
  noteKindsNotOffered(c, rt, options, report);
  runSteps(c, rt, options.steps, chosen);

  frame.setLine(11);
  if (c.qpcBox) console::QPC(c, 0);
  clearRows(c, 5, 24);
  c.tone(880, 5);
  // A run with a plan hands its report to the caller; a dry run's report
  // never goes into the station directory.
  if (!options.plan) {
    if (!writeRunReport(rt, report))
      console::QKE(c, "Nie udało się zapisać raportu pobrania w katalogu stanowiska !"_cp);
    if (!report.documents.empty() || !report.refusals.empty()) offerRunReportPrint(c, rt, report);
  }
  // The wrong-account warning in _BLAD wins over the dry-run note; otherwise the second line is
  // empty.
  console::QKE(c, "KONIEC dołączanie dekretów !"_cp,
               varLogical(rt, "_BLAD") ? std::string("UWAGA! Wystąpiły konta o błędnej strukturze !"_cp)
               : report.dryRun         ? std::string("Przebieg próbny: w księgach nic nie zapisano."_cp)
                                       : "");
  rt.workspace.closeAll();
  return outcome;
}

}  // namespace transfer
