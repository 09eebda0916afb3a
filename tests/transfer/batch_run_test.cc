// pobranie --batch and --dry-run on the demo installation: the unattended
// run posts what an operator's run posts, a dry run writes nothing and
// reports what the real run then posts, and the exit statuses tell a
// scheduler what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "run_fixture.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using run_test::count;

// The one date of every install and run here: installDemo passes it as --date and runBatch as
// POBRANIE_NOW, which is why the report file below is named RAPORT_2026-05-14_000000 and each log
// line starts with "2026-05-14 00:00:00 pobranie: ".
constexpr const char* kToday = "2026-05-14";

// What one batch run left behind; status stays -1 only if it is never set.
struct BatchResult {
  int status = -1;
  std::string report;  // standard output
  std::string log;     // standard error
};

// The demo installation for 14 May 2026 in dir/name.
std::string installDemo(const testing_support::TempDir& dir, const std::string& name = "demo") {
  std::string out;
  // EXPECT rather than ASSERT, so a failed install still returns its path and the test goes on to
  // fail on what it finds there; stderr is joined to `out` so the failure message shows it.
  EXPECT_EQ(testing_support::runCommand(
                std::string(DEMO_INSTALL_PATH) + " " + dir.file(name) + " --date " + kToday + " 2>&1", &out),
            0)
      << out;
  return dir.file(name);
}

// Runs the program from the installation's program directory; `options` is pasted unquoted, so
// each space-separated option becomes its own shell word.
BatchResult runBatch(const std::string& demo, const std::string& options, const std::string& label = "DEMO") {
  testing_support::TempDir io;
  BatchResult r;
  // runCommand captures standard output only, so standard error goes to a file in `io`; `io`
  // outlives the read below because it is destroyed only on return.
  r.status = testing_support::runCommand("cd '" + demo + "/PROGRAM' && POBRANIE_NOW=" + kToday + " " + POBRANIE_PATH +
                                             " --batch " + options + " " + label + " 2>" + io.file("log.txt"),
                                         &r.report);
  r.log = testing_support::readFile(io.file("log.txt"));
  return r;
}

// Every file below `root` with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& root) {
  // Keyed by the path relative to `root`, so two snapshots are equal only when the same files
  // exist with the same bytes: an added, removed or changed file shows.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = testing_support::readFile(entry.path().string());
  return files;
}

// The records of every table of the ledger and of the program's own
// journal, as dbtool shows them.
std::map<std::string, std::string> ledgerRecords(const std::string& demo) {
  std::map<std::string, std::string> records;
  // directory_iterator does not descend, so station subdirectories such as #01 and FIRMY are left
  // out; the extension test is case-sensitive, so only ".DBF" counts.
  for (const char* dir : {"LEDGO", "PROGRAM"})
    for (const auto& entry : fs::directory_iterator(demo + "/" + dir)) {
      if (entry.path().extension() != ".DBF") continue;
      std::string dump;
      EXPECT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + entry.path().string(), &dump), 0);
      records[std::string(dir) + "/" + entry.path().filename().string()] = dump;
    }
  return records;
}

std::string withoutLine(std::string text, const std::string& line) {
  // Removes only the first occurrence, and only when a newline follows it: "A\nB\nC\n" without "B"
  // gives "A\nC\n", while text lacking "B\n" comes back unchanged.
  if (auto at = text.find(line + "\n"); at != std::string::npos) text.erase(at, line.size() + 1);
  return text;
}

TEST(BatchRun, PostsExactlyWhatTheOperatorsRunPosts) {
  testing_support::TempDir dir;
  // Two separate installs of the same demo, so both runs start from identical books.
  const std::string attended = installDemo(dir, "attended"), batch = installDemo(dir, "batch");
  auto interactive = run_test::runPobranie(attended + "/PROGRAM", run_test::everyKindAnswered(), kToday, "DEMO");
  ASSERT_EQ(interactive.status, 0) << interactive.output;
  const BatchResult r = runBatch(batch, "--period 2026-05");
  ASSERT_EQ(r.status, 0) << r.log;

  const auto expected = ledgerRecords(attended), actual = ledgerRecords(batch);
  // The size check comes first so that at() below can only fail on a table whose name differs, not
  // on one that is missing.
  ASSERT_EQ(expected.size(), actual.size());
  for (const auto& [table, records] : expected) EXPECT_EQ(actual.at(table), records) << table;
  std::string check;
  // The maintenance tool checks the month's journal against its three indexes.
  EXPECT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " check " + batch + "/LEDGO/DKR_05.DBF " + batch +
                                            "/LEDGO/DKR_05_N.NTX " + batch + "/LEDGO/DKR_05_W.NTX " + batch +
                                            "/LEDGO/DKR_05_M.NTX 2>&1",
                                        &check),
            0)
      << check;

  // The same report the operator's run left in the station directory,
  // here on standard output; the batch run leaves none there.
  EXPECT_EQ(r.report, testing_support::readFile(attended + "/LEDGO/#01/RAPORT_2026-05-14_000000.TXT"));
  // The batch run prints its report instead of leaving a file in the station directory.
  EXPECT_FALSE(fs::exists(batch + "/LEDGO/#01/RAPORT_2026-05-14_000000.TXT"));
  // One line per event: the questions answered, the numbers taken, every
  // journal document, the end.
  EXPECT_NE(r.log.find("pobranie: Wytworzyć dekrety dot. zakupu towarów ? (T/N) T\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("pobranie: Zapis w dzienniku : Z od pozycji : 00001\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("pobranie: Z 02.05.2026 Z/00001: 3 dekretów, Wn 3 267,78, Ma 3 267,78\n"), std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("pobranie: Koniec: status 0\n"), std::string::npos) << r.log;
  // Every newline in the log is preceded by one timestamped prefix, so every line carries it.
  EXPECT_EQ(count(r.log, "\n"), count(r.log, "2026-05-14 00:00:00 pobranie: ")) << r.log;
}

TEST(BatchRun, ChosenKindsAndStartNumbersAreTaken) {
  testing_support::TempDir dir;
  const std::string demo = installDemo(dir);
  // The kind letters are case-insensitive here: "z" selects purchases as "Z" would.
  const BatchResult r = runBatch(demo, "--kinds z,Y --start Z=41 --days 3-12 --period 2026-05");
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("zakupu usług ? (T/N) T"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("PZ wg pozycji ? (T/N) N"), std::string::npos) << r.log;
  std::string journal;
  ASSERT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + demo + "/LEDGO/DOK_05.DBF", &journal), 0);
  // Purchases of 4 and 6 May only, numbered from 41; services from 1.
  EXPECT_EQ(count(journal, "\nZ/"), 2) << journal;
  EXPECT_NE(journal.find("\nZ/00041|20260504|"), std::string::npos) << journal;
  EXPECT_NE(journal.find("\nZ/00042|20260506|"), std::string::npos) << journal;
  EXPECT_NE(journal.find("\nY/00001|20260508|"), std::string::npos) << journal;
  EXPECT_EQ(count(journal, "\nY/"), 2) << journal;
  EXPECT_EQ(count(journal, "\nQ/"), 0) << journal;
  EXPECT_NE(r.report.find("Okres: 03.05.2026 - 12.05.2026\n"), std::string::npos) << r.report;
}

TEST(BatchRun, DryRunWritesNothingAndReportsWhatTheRealRunPosts) {
  testing_support::TempDir dir;
  const std::string demo = installDemo(dir);
  const auto before = filesBelow(demo);
  const BatchResult dry = runBatch(demo, "--dry-run --report " + dir.file("dry.txt") + " --period 2026-05");
  // With --report the report goes to that file, so standard output stays empty.
  ASSERT_EQ(dry.status, 0) << dry.log;
  EXPECT_TRUE(dry.report.empty()) << dry.report;
  EXPECT_EQ(filesBelow(demo), before);

  // The operator's dry run: the same, and the closing message says so.
  auto attended = run_test::runPobranie(demo + "/PROGRAM", run_test::everyKindAnswered(), kToday,
                                        "--dry-run --report " + dir.file("attended.txt") + " DEMO");
  ASSERT_EQ(attended.status, 0) << attended.output;
  EXPECT_NE(attended.lastFrame().find("Przebieg próbny: w księgach nic nie zapisano."), std::string::npos)
      << attended.lastFrame();
  EXPECT_EQ(filesBelow(demo), before);

  const BatchResult real = runBatch(demo, "--period 2026-05");
  ASSERT_EQ(real.status, 0) << real.log;
  const std::string dryReport = testing_support::readFile(dir.file("dry.txt"));
  EXPECT_NE(dryReport.find("Przebieg próbny: w księgach nic nie zapisano.\n"), std::string::npos) << dryReport;
  // The dry report differs from the real run's only by the dry-run notice.
  EXPECT_EQ(withoutLine(dryReport, "Przebieg próbny: w księgach nic nie zapisano."), real.report);
  EXPECT_EQ(testing_support::readFile(dir.file("attended.txt")), dryReport);
  // More than 60 lines ending " tak", so the equality above is not between two near-empty reports.
  EXPECT_GT(count(real.report, " tak\n"), 60) << real.report;
}

TEST(BatchRun, ExitStatusesTellWhatHappened) {
  testing_support::TempDir dir;
  const std::string demo = installDemo(dir);
  struct Case {
    std::string options;
    int status;
    std::string said;
  } usage[] = {
      {"--period 2026-05 --kinds ZW", 2, "unknown kind letter W in --kinds"},
      {"--kinds Z", 2, "--batch needs --period YYYY-MM"},
      {"--period 2026-13", 2, "--period needs YYYY-MM"},
      {"--period 2024-05", 2, "this year or the last"},
      {"--period 2026-02 --days 5-30", 2, "--days needs FROM-TO within 1-28"},
      {"--period 2026-05 --start Z", 2, "--start needs SYMBOL=NUMBER"},
      {"--period 2026-05 --wait soon", 2, "--wait needs whole seconds"},
      {"--period 2026-05 --keys x", 2, "--batch reads no keys"},
  };
  // Taken once before all usage errors; the check after the loop shows none of them wrote
  // anything.
  const auto before = filesBelow(demo);
  for (const auto& c : usage) {
    const BatchResult r = runBatch(demo, c.options);
    EXPECT_EQ(r.status, c.status) << c.options << "\n" << r.log;
    EXPECT_NE(r.log.find(c.said), std::string::npos) << c.options << "\n" << r.log;
    EXPECT_NE(r.log.find("usage: pobranie"), std::string::npos) << r.log;
  }
  std::string out;
  // --kinds without --batch is refused with the same status 2.
  EXPECT_EQ(testing_support::runCommand("cd '" + demo + "/PROGRAM' && " + POBRANIE_PATH + " --kinds Z DEMO 2>&1", &out),
            2);
  EXPECT_NE(out.find("need --batch"), std::string::npos) << out;
  EXPECT_EQ(filesBelow(demo), before);

  // A day already transferred stops its kind: status 4, the log and the
  // report say which and why.
  ASSERT_EQ(runBatch(demo, "--period 2026-05 --kinds Z").status, 0);
  const BatchResult again = runBatch(demo, "--period 2026-05 --kinds ZY");
  EXPECT_EQ(again.status, 4) << again.log;
  EXPECT_NE(again.log.find("już został przeniesiony do dziennika"), std::string::npos) << again.log;
  EXPECT_NE(again.log.find("Rodzaj Z przerwany: "), std::string::npos) << again.log;
  EXPECT_NE(again.report.find("Rodzaje przerwane lub odmówione:\n  Z: "), std::string::npos) << again.report;
  EXPECT_NE(again.report.find("\nY      08.05.2026 Y/00001 "), std::string::npos) << again.report;

  // A kind the configuration does not switch on cannot be done either.
  testing_support::TempDir other;
  // A separate installation, so switching KOMPEN off leaves the books used above untouched.
  const std::string fresh = installDemo(other);
  {
    storage::Runtime rt{storage::DriveMap{}};
    ASSERT_EQ(rt.workspace.use(fresh + "/PROGRAM/CONFIPO.DBF", storage::OpenOptions{true, false}),
              storage::OpenStatus::Ok);
    rt.workspace.current()->put("KOMPEN", storage::Value::character("N"));
    // The tables are closed at the end of this block, before the run starts.
    rt.workspace.closeAll();
  }
  const BatchResult all = runBatch(fresh, "--period 2026-05 --kinds all --dry-run");
  EXPECT_EQ(all.status, 0) << all.log;
  // With "all", a kind switched off is skipped without its question and the run still ends with
  // status 0.
  EXPECT_EQ(all.log.find("KOMPENSATY ? (T/N)"), std::string::npos) << all.log;
  EXPECT_NE(all.log.find("zakupu towarów ? (T/N) T"), std::string::npos) << all.log;
  // Naming that kind explicitly refuses it with status 4, while Z is still posted.
  const BatchResult off = runBatch(fresh, "--period 2026-05 --kinds JZ");
  EXPECT_EQ(off.status, 4) << off.log;
  EXPECT_NE(off.report.find("  J: Rodzaj nie jest włączony w konfiguracji (CONFIPO)\n"), std::string::npos)
      << off.report;
  EXPECT_NE(off.report.find("\nZ      02.05.2026 Z/00001 "), std::string::npos) << off.report;

  // A damaged ledger table is a run-time error: status 1, said in the log.
  testing_support::TempDir third;
  const std::string damaged = installDemo(third);
  std::string header = testing_support::readFile(damaged + "/LEDGO/OBROTY.DBF");
  // Keeps only the first 20 bytes, so OBROTY's header is cut short.
  header.resize(20);
  testing_support::writeFile(damaged + "/LEDGO/OBROTY.DBF", header);
  const BatchResult broken = runBatch(damaged, "--period 2026-05 --kinds Z");
  EXPECT_EQ(broken.status, 1) << broken.log;
  EXPECT_NE(broken.log.find("OBROTY"), std::string::npos) << broken.log;
  EXPECT_NE(broken.log.find("pobranie: Koniec: status 1\n"), std::string::npos) << broken.log;
}

TEST(BatchRun, LocksHeldPastTheWaitStopTheRunOrTheKind) {
  testing_support::TempDir dir;
  const std::string demo = installDemo(dir);
  // Another station holds the month's journal: the kinds that post into it
  // give up after --wait, the run goes on to the end.
  {
    storage::Runtime other{storage::DriveMap{}};
    // The open table lives only inside this block; when `other` is destroyed the next block starts
    // without it.
    ASSERT_EQ(other.workspace.use(demo + "/LEDGO/DKR_05.DBF", storage::OpenOptions{true, false}),
              storage::OpenStatus::Ok);
    // --wait 1 lets each kind give up after one second rather than wait on.
    const BatchResult r = runBatch(demo, "--period 2026-05 --kinds ZY --wait 1");
    EXPECT_EQ(r.status, 4) << r.log;
    EXPECT_NE(r.log.find("Oczekiwanie na dostęp do danych"), std::string::npos) << r.log;
    EXPECT_NE(r.report.find("  Z: "), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("  Y: "), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("Nie zapisano żadnego dokumentu dziennika."), std::string::npos) << r.report;
  }
  // A second program holding EDIT: the run does not start at all.
  {
    storage::Runtime other{storage::DriveMap{}};
    ASSERT_EQ(other.workspace.use(demo + "/PROGRAM/EDIT.DBF", storage::OpenOptions{true, false}),
              storage::OpenStatus::Ok);
    // With EDIT held the run stops before any kind, so no report is printed.
    const BatchResult r = runBatch(demo, "--period 2026-05 --wait 0");
    EXPECT_EQ(r.status, 4) << r.log;
    EXPECT_NE(r.log.find("EDIT"), std::string::npos) << r.log;
    EXPECT_TRUE(r.report.empty()) << r.report;
  }
  std::string journal;
  ASSERT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + demo + "/LEDGO/DOK_05.DBF", &journal), 0);
  // One line only, the dump's header: neither run wrote a journal document.
  EXPECT_EQ(count(journal, "\n"), 1) << journal;
}

// The lines of a dump in sorted order: two runs at once may append in
// another order.
std::string sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string out;
  // Each line gets a newline, so a last line without one still compares equal.
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(BatchRun, TwoRunsAtOnceBehaveLikeTwoStations) {
  testing_support::TempDir dir;
  const std::string shared = installDemo(dir, "shared"), single = installDemo(dir, "single");
  ASSERT_EQ(runBatch(single, "--period 2026-05").status, 0);
  // Each subshell discards the program's output and prints only its exit status.
  const std::string run = "(cd '" + shared + "/PROGRAM' && POBRANIE_NOW=" + kToday + " " + POBRANIE_PATH +
                          " --batch --period 2026-05 DEMO >/dev/null 2>&1; echo $?)";
  std::string statuses;
  // Both run in the background at once; sorting fixes the order of the two statuses.
  ASSERT_EQ(testing_support::runCommand("{ " + run + " & " + run + " & wait; } | sort", &statuses), 0);
  // Each kind is posted by one of them; the other finds its days taken.
  EXPECT_TRUE(statuses == "0\n4\n" || statuses == "4\n4\n") << statuses;
  const auto expected = ledgerRecords(single), actual = ledgerRecords(shared);
  // Compared line by line after sorting, since the two runs may append records in either order.
  for (const auto& [table, records] : expected) EXPECT_EQ(sortedLines(actual.at(table)), sortedLines(records)) << table;
}

TEST(BatchRun, UnbalancedJournalDocumentIsFlagged) {
  testing_support::TempDir dir;
  const std::string demo = installDemo(dir);
  // The purchases' credit rule is gone: their documents post Wn only.
  {
    storage::Runtime rt{storage::DriveMap{}};
    ASSERT_EQ(rt.workspace.use(demo + "/PROGRAM/POBDEK.DBF", storage::OpenOptions{true, false}),
              storage::OpenStatus::Ok);
    // The assert confirms record 4 is the credit rule for account 202 before it is deleted, so a
    // changed demo fails here instead of losing another rule.
    rt.workspace.current()->goTo(4);
    ASSERT_EQ(rt.workspace.current()->get("MA").text().substr(0, 6), "\"202-\"");
    rt.workspace.current()->deleteRecord();
    rt.workspace.closeAll();
  }
  const BatchResult r = runBatch(demo, "--period 2026-05 --kinds Z");
  // An unbalanced document is only flagged: the exit status stays 0.
  EXPECT_EQ(r.status, 0) << r.log;
  // Two postings instead of three: Wn 3 267,78 against Ma 0,00, marked NIE.
  EXPECT_NE(r.report.find("Z      02.05.2026 Z/00001          2            3 267,78                0,00  NIE\n"),
            std::string::npos)
      << r.report;
  // Six purchase documents lose their credit side.
  EXPECT_NE(r.report.find("Dokumenty, których obroty Wn i Ma się nie równają: 6\n"), std::string::npos) << r.report;
  EXPECT_NE(r.log.find("Z/00001: 2 dekretów, Wn 3 267,78, Ma 0,00 - NIE BILANSUJE SIĘ\n"), std::string::npos) << r.log;
}

}  // namespace
