/*
 * Builds the run's fixed table of document-kind steps and drives it. standardSteps makes the table
 * with empty generators, attachGenerator fills them in by kind letter, and runSteps walks the
 * table in order: for each offered step it asks the question, runs the pre-check and then runs the
 * generator with arguments taken from public variables. ask, stopKind and runGenerator all consult
 * the current batch plan and run report, so an unattended run answers from its plan and every
 * refusal or stop is recorded. With several cash registers, one step loops over the registers,
 * each with its own question, file check and code letter.
 */
#include "transfer/run_steps.h"

#include "console/boxes.h"
#include "console/unattended.h"
#include "storage/codepage.h"
#include "transfer/batch/batch_plan.h"
#include "transfer/report/run_report.h"
#include "transfer/run_helpers.h"

namespace transfer {

using namespace storage::literals;
using storage::Runtime;

namespace {

// The lambdas keep raw char pointers, so the names passed in must outlive the steps; string
// literals do.
auto is(const char* var, const char* literal) {
  return [var, literal](Runtime& rt) { return varIs(rt, var, literal); };
}
// An empty variable never matches; otherwise only its first character is looked up in digits.
auto oneOf(const char* var, std::string_view digits) {
  return [var, digits](Runtime& rt) {
    const std::string v = varText(rt, var);
    return !v.empty() && digits.find(v[0]) != std::string_view::npos;
  };
}
auto fixed(std::string text) {
  return [text](Runtime&) { return text; };
}
// The value is shown trimmed: RODZ_RW is loaded untrimmed, and its blanks
// would push the question out of its box.
auto withVar(std::string before, const char* var, std::string after = " ?") {
  return [before, var, after](Runtime& rt) { return before + storage::trimmed(varText(rt, var)) + after; };
}

// Copies the code-page literal into a std::string so it can be joined with other text.
std::string q(std::string_view cp852) { return std::string(cp852); }

}  // namespace

std::vector<Step> standardSteps() {
  const std::string ask = q("Wytworzyć dekrety dot. "_cp);
  const std::string askSales = ask + q("sprzedaży  - "_cp);
  const std::string askMag = ask + "dok. mag. ";
  const std::string askPay = ask + q("zapłat - "_cp);
  // Example: with _SPR holding "3", steps 9 ("1234"), 10 ("234") and 11 ("34") are offered and
  // step 12 is not. Steps 13 and 14 share kind 'K' and exclude each other through _WIELE_KAS. An
  // argument written "=X" is passed as the literal text "X".
  std::vector<Step> s = {
      {1,
       'Z',
       oneOf("_ILE_ZAK", "12"),
       fixed(ask + q("zakupu towarów  ?"_cp)),
       PreCheck::None,
       {"=Z", "_NAZWA1_Z"},
       {}},
      {2, 'Y', is("_ILE_ZAK", "2"), fixed(ask + q("zakupu usług ?"_cp)), PreCheck::None, {"=Y", "_NAZWA2_Z"}, {}},
      {3,
       'Q',
       is("_PZ_POZ", "T"),
       fixed(askMag + "PZ wg pozycji ?"),
       PreCheck::Warehouse,
       {"_MAG_POZ", "_OPROCZ_POZ"},
       {}},
      {4,
       'P',
       is("_DOK_PZ", "T"),
       fixed(ask + q("dokumentów magazynowych PZ ?"_cp)),
       PreCheck::Warehouse,
       {"_MAG_PZ", "_OPROCZ_PZ"},
       {}},
      {5,
       'M',
       is("_DOK1_MM", "T"),
       fixed(ask + q("dokumentów magazynowych MM-ki ?"_cp)),
       PreCheck::Warehouse,
       {"=M", "_RODZ1_DOK", "_MAG1_MM", "_OPROCZ1_MM"},
       {}},
      {6,
       'N',
       is("_DOK2_DOK", "T"),
       withVar(askMag, "_RODZ2_DOK"),
       PreCheck::Warehouse,
       {"=N", "_RODZ2_DOK", "_MAG2_DOK", "_OPROCZ2_DOK"},
       {}},
      {7,
       'F',
       is("_DOK3_DOK", "T"),
       withVar(askMag, "_RODZ3_DOK"),
       PreCheck::Warehouse,
       {"=F", "_RODZ3_DOK", "_MAG3_DOK", "_OPROCZ3_DOK", "_OPROCZ3_GRU"},
       {}},
      {8,
       'X',
       is("_RW", "T"),
       withVar(q("Wytworzyć dekrety zbiorcze dot. dok. mag. "_cp), "_RODZ_RW"),
       PreCheck::Warehouse,
       {"=X", "_RODZ_RW"},
       {}},
      {9,
       'S',
       oneOf("_SPR", "1234"),
       withVar(ask + q("sprzedaży - "_cp), "_NAZ1_SPR"),
       PreCheck::None,
       {"=S", "_NAZ1_SPR", "_SERIE1", "_SUMY1_SPR", "_RO_DOK1", "_OSOB_S1"},
       {}},
      {10,
       'G',
       oneOf("_SPR", "234"),
       withVar(askSales, "_NAZ2_SPR"),
       PreCheck::None,
       {"=G", "_NAZ2_SPR", "_SERIE2", "_SUMY2_SPR", "_RO_DOK2", "_OSOB_S2"},
       {}},
      {11,
       'R',
       oneOf("_SPR", "34"),
       withVar(askSales, "_NAZ3_SPR"),
       PreCheck::None,
       {"=R", "_NAZ3_SPR", "_SERIE3", "_SUMY3_SPR", "_RO_DOK3", "_OSOB_S3"},
       {}},
      {12,
       'H',
       is("_SPR", "4"),
       withVar(askSales, "_NAZ4_SPR"),
       PreCheck::None,
       {"=H", "_NAZ4_SPR", "_SERIE4", "_SUMY4_SPR", "_RO_DOK4", "_OSOB_S4"},
       {}},
      {13,
       'K',
       [](Runtime& rt) { return varIs(rt, "_KASA", "T") && varIs(rt, "_WIELE_KAS", "T"); },
       fixed(ask + q("raportów kasowych ?"_cp)),
       PreCheck::CashRegisters,
       {},
       {}},
      {14,
       'K',
       [](Runtime& rt) { return varIs(rt, "_KASA", "T") && !varIs(rt, "_WIELE_KAS", "T"); },
       fixed(ask + q("raportów kasowych ?"_cp)),
       PreCheck::CashSingle,
       {},
       {}},
      {15,
       'A',
       [](Runtime& rt) { return !varIs(rt, "_WYCIAG", " ") && !varText(rt, "_WYCIAG").empty(); },
       withVar(askPay, "_NAZ1_WYC"),
       PreCheck::Bank,
       {"=A", "_NAZ1_WYC", "_NR_B1", "_BANK1"},
       {}},
      {16,
       'B',
       oneOf("_WYCIAG", "23"),
       withVar(askPay, "_NAZ2_WYC"),
       PreCheck::Bank,
       {"=B", "_NAZ2_WYC", "_NR_B2", "_BANK2"},
       {}},
      {17,
       'C',
       is("_WYCIAG", "3"),
       withVar(askPay, "_NAZ3_WYC"),
       PreCheck::Bank,
       {"=C", "_NAZ3_WYC", "_NR_B3", "_BANK3"},
       {}},
      {18,
       'J',
       is("_KOMPEN", "T"),
       withVar(ask + q("zapłat "_cp), "_NAZ_KOMP"),
       PreCheck::None,
       {"=J", "_NAZ_KOMP"},
       {}},
  };
  return s;
}

// Every matching step gets the generator, so one call with 'K' serves steps 13 and 14; a later
// call for the same letter replaces the earlier generator.
void attachGenerator(std::vector<Step>& steps, char kind, Generator generator) {
  for (auto& s : steps)
    if (s.kind == kind) s.generator = generator;
}

// A step whose enabled function is empty is not offered either.
bool offered(const Step& step, Runtime& rt) { return step.generator && step.enabled && step.enabled(rt); }

std::string registerCode(int n) {
  static const char kCodes[] = "123456789HIJKLMNO";
  // Example: n = 10 gives kCodes[9], "H"; n = 17 gives "O"; n = 0 or 18 gives an empty string.
  if (n < 1 || n > 17) return {};
  return std::string(1, kCodes[n - 1]);
}

namespace {

// Each name is appended to dir with no separator added, and the check stops at the first table
// missing.
bool allExist(Runtime& rt, const std::string& dir, std::initializer_list<std::string> names) {
  for (const auto& n : names)
    if (!fileExists(rt, dir + n)) return false;
  return true;
}

std::vector<storage::Value> arguments(Runtime& rt, const Step& step) {
  std::vector<storage::Value> out;
  for (const auto& a : step.args) {
    // A variable that is not found still yields an empty Value, so each argument keeps its
    // position in the list the generator reads.
    if (!a.empty() && a[0] == '=') {
      out.push_back(storage::Value::character(a.substr(1)));
    } else {
      const storage::Value* v = rt.variables.find(a);
      out.push_back(v ? *v : storage::Value());
    }
  }
  return out;
}

// Shows why a kind (or a cash register) is left out and notes it in the
// run report.
void stopKind(console::Console& c, char kind, const std::string& message) {
  console::QKE(c, message);
  // When no run report is active, the message is still shown but nothing is recorded.
  if (RunReport* report = currentRunReport()) report->refusals.push_back({kind, message});
}

// A question of the run: an unattended run answers it from its plan.
bool ask(console::Console& c, char kind, const std::string& question) {
  const BatchPlan* plan = currentBatchPlan();
  // Without a plan, or with a plan that is not a batch, the operator answers. A cash register's
  // question passes step.kind 'K', so the plan gives the same answer for every register.
  if (!plan || !plan->batch) return console::QTN(c, question);
  const bool yes = plan->chooses(kind);
  console::logUnattended(c, question + (yes ? " (T/N) T" : " (T/N) N"));
  return yes;
}

// Runs a generator; one that stops notes in the run report why (the message
// it showed, when it showed one). Unattended, a question nobody can answer
// stops it as Esc would; whatever its day had staged is dropped.
bool runGenerator(const Step& step, RunContext& ctx) {
  RunReport* report = currentRunReport();
  // Cleared first so that only a reason recorded during this generator's call is reported.
  if (report) report->pendingReason.clear();
  bool ok = false;
  try {
    ok = step.generator(ctx);
  } catch (const console::UnattendedStop& stop) {
    if (report) report->pendingReason = "Bez odpowiedzi operatora: "_cp + storage::cp852::fromUtf8(stop.what());
  }
  if (!ok && report) {
    // When the generator recorded no reason of its own, the fixed word is used.
    const std::string reason = report->pendingReason.empty() ? std::string("przerwany") : report->pendingReason;
    report->refusals.push_back({ctx.kind, reason});
    report->pendingReason.clear();
    console::logUnattended(ctx.c, "Rodzaj " + std::string(1, ctx.kind) + " przerwany: " + reason);
  }
  return ok;
}

// Several cash registers: each behind its own question and pre-check; a
// generator failure ends the cash step.
void cashRegisters(console::Console& c, Runtime& rt, const Step& step, RunContext& ctx) {
  const std::string work = varText(rt, "_SCIEZKA");
  // The count is truncated to int; a zero or negative count skips the loop entirely.
  const int count = static_cast<int>(varNumber(rt, "_ILE_KAS"));
  for (int n = 1; n <= count; ++n) {
    clearRows(c, 4, 24);
    c.screen().setCursor(4, 0);
    const std::string nr = varText(rt, "_NRN_KAS" + std::to_string(n));
    const std::string code = registerCode(n);
    if (code.empty()) {
      // Borrowing another register's code would post this register's cash
      // with that register's rules (its cash account): it is left out.
      stopKind(c, step.kind, q("Brak kodu dekretów dla KASY nr "_cp) + nr + " (tylko 17 pierwszych kas) !");
      continue;
    }
    // Declining one register moves on to the next register.
    if (!ask(c, step.kind, q("Wytworzyć dekrety dot. raportów kasowych dla KASY nr "_cp) + nr + " ?")) continue;
    if (!allExist(rt, work,
                  {"KP" + nr + "_N", "KP" + nr + "_P", "KW" + nr + "_N", "KW" + nr + "_P", "RAPKAS" + nr, "SPR_N",
                   "DOS_N"}) ||
        !fileExists(rt, "QPZAP")) {
      // This refusal is recorded under the register's code letter, while the missing-code refusal
      // above uses the step's 'K'.
      stopKind(c, code[0], q("W podanym katalogu brak plików z danymi dot.raportów - KASA Nr "_cp) + nr + " !");
      continue;
    }
    // The generator and the run report see the register's letter, not 'K'. The step's own args
    // (empty for 'K') are replaced by the register number and its code.
    ctx.kind = code[0];
    ctx.args = {storage::Value::character(nr), storage::Value::character(code)};
    const bool ok = runGenerator(step, ctx);
    rt.workspace.closeAll();
    // Tables are closed after each register; a failed generator skips every remaining register.
    if (!ok) return;
  }
}

// True when the step may run; otherwise its message has been shown.
bool preCheck(console::Console& c, Runtime& rt, PreCheck check, char kind) {
  const std::string work = varText(rt, "_SCIEZKA");
  switch (check) {
    case PreCheck::None:
    case PreCheck::CashRegisters:
      // The several-register case passes here because each register is checked inside
      // cashRegisters.
      return true;
    case PreCheck::Warehouse:
      // This name carries its extension; the bare names elsewhere get ".DBF" added by fileExists.
      if (fileExists(rt, work + "SL_MAG.DBF")) return true;
      stopKind(c, kind, "W podanym katalogu brak pliku ze słownikiem magazynów !"_cp);
      return false;
    case PreCheck::CashSingle:
      if (allExist(rt, work, {"KP_N", "KW_N", "KP_P", "KW_P", "RAP_KAS"}) && fileExists(rt, "QPZAP")) return true;
      stopKind(c, kind, "W podanym katalogu brak plików z danymi dot.raportów !"_cp);
      return false;
    case PreCheck::Bank:
      if (allExist(rt, work, {"ZAP.DBF", "SPR_N", "DOS_N"})) return true;
      stopKind(c, kind, "W podanym katalogu brak plików z danymi dot. zapłat przelewem !"_cp);
      return false;
  }
  // Reached only for a value outside the listed enumerators.
  return false;
}

}  // namespace

void runSteps(console::Console& c, Runtime& rt, const std::vector<Step>& steps, const GeneratorPeriod& period) {
  for (const Step& step : steps) {
    if (!offered(step, rt)) continue;
    // The frame is labelled with 100 + step number (step 9 gives 109) and lasts for the whole
    // iteration, generator included.
    storage::Variables::Frame frame(rt.variables, "POBRANIE", 100 + step.number);
    clearRows(c, 4, 24);
    c.screen().setCursor(4, 0);
    // The question is built at this moment, so it shows the variables' current values.
    if (!ask(c, step.kind, step.question(rt))) continue;
    const bool passed = preCheck(c, rt, step.check, step.kind);
    if (!passed) {
      rt.workspace.closeAll();
      continue;
    }
    // Arguments are read only after the question and the pre-check have passed.
    RunContext ctx{c, rt, step.kind, period, arguments(rt, step)};
    if (step.check == PreCheck::CashRegisters)
      cashRegisters(c, rt, step, ctx);
    else
      runGenerator(step, ctx);
    rt.workspace.closeAll();
  }
}

}  // namespace transfer
