// pobranie: the program the office runs every month. Transfers the chosen
// month's documents of the source system into the ledger as postings.
//   pobranie [--keys SCRIPT [--frames FILE]] [--dry-run [--report FILE]] [--dir DIR] LABEL
//   pobranie --batch --period YYYY-MM [--days FROM-TO] [--kinds LIST|all]
//            [--start SYMBOL=NUMBER ...] [--wait SECONDS] [--report FILE]
//            [--dry-run] [--dir DIR] LABEL
// runs in the program's working directory (the current one, or DIR).
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/run_log.h"
#include "console/error_handler.h"
#include "console/program.h"
#include "console/unattended.h"
#include "program_main.h"
#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/platform/file.h"
#include "storage/private_copies.h"
#include "storage/runtime.h"
#include "transfer/batch/batch_plan.h"
#include "transfer/contractors/contractor_update.h"
#include "transfer/generators/built_generators.h"
#include "transfer/startup.h"

namespace {

const app::ProgramDescription kProgram = {
    "pobranie",
    "usage: pobranie [--keys SCRIPT [--frames FILE]] [--dry-run [--report FILE]] [--dir DIR] LABEL\n"
    "       pobranie --batch --period YYYY-MM [--days FROM-TO] [--kinds LIST|all] [--start SYMBOL=NUMBER ...]\n"
    "                [--wait SECONDS] [--report FILE] [--dry-run] [--dir DIR] LABEL\n",
    "Transfers one month of documents from Fakturo into FK LEDGO as postings.\n"
    "  --dir DIR   the program's working directory (CONFIPO, EDIT, POBDEK)\n"
    "  --keys SCRIPT, --frames FILE   headless run from a key script\n"
    "  --batch     the whole run without a terminal and without a question; the log\n"
    "              goes to standard error, one line per event\n"
    "  --period YYYY-MM, --days FROM-TO   the month and its days (default: all)\n"
    "  --kinds LIST|all   the kind letters to post (default: every kind CONFIPO\n"
    "              switches on); the kinds: ZYQPMNFXSGRHKABCJ\n"
    "  --start SYMBOL=NUMBER   the journal's first number for a symbol (default: the\n"
    "              number offered)\n"
    "  --wait SECONDS   how long a lock held by another station is waited for (60)\n"
    "  --dry-run   work on private copies: nothing in the ledger is written; the\n"
    "              report shows what would be posted\n"
    "  --report FILE   the run report (default: standard output)\n"
    "Exit status: 0 every chosen kind posted, 4 a kind stopped (the log says why),\n"
    "1 a run-time error, 2 a usage error.\n",
    true};

constexpr int kKindStopped = 4;

// The report of a run with a plan, written once the console has given the
// terminal back.
std::optional<std::string> g_report;

// The private directory of a dry run, removed when the run ends.
class PrivateDirectory {
 public:
  PrivateDirectory() {
    path_ = storage::platform::makeUniqueDirectory(storage::platform::temporaryDirectory(), "pobranie-proba-");
    if (path_.empty()) throw console::ProgramExit{1, "cannot make the dry run's private directory"};
  }
  ~PrivateDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(storage::platform::fsPath(path_), ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int statusOf(const transfer::StartupResult& start) {
  if (!start.started) return start.later ? kKindStopped : 1;
  const transfer::RunOutcome& run = start.run;
  return run.kindsReached && run.report.refusals.empty() ? 0 : kKindStopped;
}

int run(console::Console& c, const app::ProgramArguments& a, const transfer::BatchPlan& plan) {
  // Declared first, removed last: the runtime's files are closed by then.
  std::optional<PrivateDirectory> copies;
  if (plan.dryRun) copies.emplace();
  console::Unattended unattended;
  if (plan.batch) {
    unattended.log = app::logRunEvent;
    unattended.lockWaitSeconds = plan.waitSeconds;
    c.unattended = &unattended;
  }
  app::ProgramRuntime program(c);
  storage::Runtime& rt = program.rt;
  console::ErrorSystem& es = program.errors;
  if (copies) rt.workspace.setPrivateCopies(std::make_shared<storage::PrivateCopies>(copies->path()));
  transfer::RunOptions options;
  transfer::attachBuiltGenerators(options.steps);
  options.contractorUpdate = transfer::contractors::contractorUpdateStep;
  if (plan.batch || plan.dryRun) options.plan = &plan;
  int status = 0;
  try {
    const transfer::StartupResult start = transfer::POBRANIE(es, storage::cp852::fromUtf8(a.label), options);
    if (!start.started) {
      rt.workspace.closeAll();
      const std::string why = start.refusal.empty()
                                  ? std::string("EDIT could not be opened for exclusive use; nothing was done")
                                  : storage::cp852::toUtf8(start.refusal);
      if (plan.batch) app::logRunEvent(why);
      throw console::ProgramExit{statusOf(start), plan.batch ? std::string() : why};
    }
    if (options.plan && start.run.periodChosen) g_report = start.run.report.text();
    status = plan.batch ? statusOf(start) : 0;
  } catch (const console::UnattendedStop& stop) {
    // A wait nobody could end, outside any kind: the run stops here.
    app::logRunEvent(std::string("Bez odpowiedzi operatora: ") + stop.what());
    rt.workspace.closeAll();
    return kKindStopped;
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
  return status;
}

// The report of a run with a plan: into --report FILE, else standard output.
int writeReport(const transfer::BatchPlan& plan, int status) {
  if (!g_report) return status;
  if (plan.reportPath.empty()) {
    std::fputs(g_report->c_str(), stdout);
    return std::fflush(stdout) == 0 ? status : 1;
  }
  std::ofstream out(plan.reportPath, std::ios::binary | std::ios::trunc);
  out << *g_report;
  if (out.flush()) return status;
  std::fprintf(stderr, "pobranie: cannot write the report to %s\n", plan.reportPath.c_str());
  return 1;
}

}  // namespace

// Help, version and usage errors are answered before any console exists.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  transfer::BatchPlan plan;
  try {
    plan = transfer::takeBatchOptions(args, storage::Date::today());
    if (plan.batch)
      for (const std::string& arg : args)
        if (arg == "--keys" || arg.rfind("--keys=", 0) == 0 || arg == "--frames" || arg.rfind("--frames=", 0) == 0)
          throw console::UsageError("--batch reads no keys");
  } catch (const console::UsageError& e) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram.name, e.what(), kProgram.usage);
    return 2;
  }
  std::vector<char*> rest{argv[0]};
  for (std::string& arg : args) rest.push_back(arg.data());
  rest.push_back(nullptr);
  if (plan.batch) app::logRunEvent("Start: pobranie" + std::string(plan.dryRun ? " (przebieg próbny)" : ""));
  const console::BackendMaker unattended = [] { return std::make_unique<console::UnattendedBackend>(); };
  int status = app::programMain(
      kProgram, static_cast<int>(rest.size() - 1), rest.data(),
      [&plan](console::Console& c, const app::ProgramArguments& a) { return run(c, a, plan); },
      plan.batch ? unattended : console::BackendMaker{});
  status = writeReport(plan, status);
  if (plan.batch) app::logRunEvent("Koniec: status " + std::to_string(status));
  return status;
}
