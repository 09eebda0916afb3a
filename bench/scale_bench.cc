// The whole headless run of the sales, purchase and bank kinds on a large
// installation, measured against SQLite doing the same ledger writes and
// against the floor of writing the same bytes, in the same run.
//
//   bench_scale [--scale F] [--repeat R] [--dir DIR] [--keep] [--pobranie PATH] [--journal-cost]
//
// The installation (built first, timed separately) is the demo's for
// December with a month of 200,000 sales documents, 50,000 purchases and
// 20,000 bank transfers over 30 days, and a ledger already holding eleven
// months of postings of the same size; --scale F multiplies the three
// counts (e.g. 0.05 for a quick look). The real program runs in headless
// mode with every question answered T, so it copies the source tables
// (network mode), updates the contractors and posts the eight kinds.
// With --repeat R each contender runs R times (the program each time on a
// fresh copy of the installation) and the best time counts.
// The SQLite peer writes each journal document in a transaction of its own
// with synchronous=FULL, the durability the program gives each day.
// --journal-cost also runs the program with its rollback journal switched
// off (POBRANIE_BENCH_NO_JOURNAL=1, a switch for this measurement only) on
// another copy, and prints what the journal costs.
// The program's peak memory is its own (see program_launcher.h).
// Afterwards the run's output is checked (every journal document agrees
// with its postings) and replayed into SQLite. Exits 1 when the run fails
// or its output does not add up, 2 on bad usage.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "program_launcher.h"
#include "scale_install.h"
#include "scale_peers.h"

namespace {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Options {
  double scale = 1.0;
  std::string dir;
  bool keep = false;
  std::string pobranie = POBRANIE_PATH;
  int repeat = 1;
  bool journalCost = false;
};

int usage() {
  std::fprintf(stderr,
               "usage: bench_scale [--scale F] [--repeat R] [--dir DIR] [--keep] [--pobranie PATH] [--journal-cost]\n");
  return 2;
}

// Every kind's question answered T; the Enters accept the period, the
// contractor update's lists and the offered journal numbers; N declines
// printing the new contractors.
std::string keyScript() {
  std::string keys = "{Enter}{Enter}{Enter}{Enter}{Enter}N";
  for (int question = 0; question < 25; ++question) keys += "T{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";
  return keys;
}

using RunMeasure = bench_support::ProgramMeasure;

RunMeasure runProgram(bench_support::ProgramLauncher& launcher, const Options& o, const std::string& programDir,
                      const std::string& keysFile, const std::string& today, bool journal = true) {
  std::vector<std::string> environment = {"POBRANIE_NOW=" + today, "POBRANIE_TONES=0"};
  if (!journal) environment.push_back("POBRANIE_BENCH_NO_JOURNAL=1");
  return launcher.run(programDir, {o.pobranie, "--keys", keysFile, "SCALE"}, environment);
}

// Every journal document's count and totals agree with its postings.
bool journalsAgree(const scale_bench::RunOutput& out, std::string* why) {
  std::map<std::string, std::pair<int, std::pair<double, double>>> sums;
  const auto& p = out.postings;
  const int sym = p.column("SYM_DOK"), amount = p.column("KWOTA"), wn = p.column("WN"), ma = p.column("MA");
  for (const auto& row : p.rows) {
    auto& s = sums[row[sym]];
    ++s.first;
    if (!row[wn].empty()) s.second.first += std::atof(row[amount].c_str());
    if (!row[ma].empty()) s.second.second += std::atof(row[amount].c_str());
  }
  const auto& j = out.journals;
  const int jSym = j.column("SYM_DOK"), count = j.column("LICZBA_DKR"), debit = j.column("OBROTY_WN"),
            credit = j.column("OBROTY_MA");
  std::size_t seen = 0;
  for (const auto& row : j.rows) {
    const auto s = sums.find(row[jSym]);
    const int n = s == sums.end() ? 0 : s->second.first;
    if (n == 0) continue;  // a journal document of a day without postings
    ++seen;
    if (std::atoi(row[count].c_str()) != n ||
        std::fabs(std::atof(row[debit].c_str()) - s->second.second.first) > 0.005 ||
        std::fabs(std::atof(row[credit].c_str()) - s->second.second.second) > 0.005) {
      *why = "journal document " + row[jSym] + " does not agree with its postings";
      return false;
    }
  }
  if (seen != sums.size()) {
    *why = "postings under a journal number that DOK does not hold";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bench_support::ProgramLauncher launcher;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scale" && i + 1 < argc) {
      o.scale = std::atof(argv[++i]);
      if (!(o.scale > 0)) return usage();
    } else if (a == "--dir" && i + 1 < argc) {
      o.dir = argv[++i];
    } else if (a == "--journal-cost") {
      o.journalCost = true;
    } else if (a == "--pobranie" && i + 1 < argc) {
      o.pobranie = argv[++i];
    } else if (a == "--repeat" && i + 1 < argc) {
      o.repeat = std::atoi(argv[++i]);
      if (o.repeat < 1) return usage();
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      return usage();
    }
  }
  try {
    namespace fs = std::filesystem;
    const bool ownDir = o.dir.empty();
    if (ownDir) {
      std::string pattern = (fs::temp_directory_path() / "bench_scale.XXXXXX").string();
      if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory from " + pattern);
      o.dir = pattern;
    }
    const std::string root = o.dir + "/install";
    const storage::Date today = storage::Date::fromYmd(2026, 12, 15);
    const auto volume = scale_bench::Volume::scaled(o.scale);

    auto t = Clock::now();
    const auto inst = scale_bench::installLarge(root, today, volume);
    const double installSeconds = secondsSince(t);
    std::printf(
        "installation: %d sales, %d purchases, %d bank transfers over %d days; ledger history %llu postings"
        " in %d months, %llu settlements (built in %.1f s) in %s\n",
        volume.sales, volume.purchases, volume.payments, volume.days,
        static_cast<unsigned long long>(inst.historyPostings), volume.historyMonths,
        static_cast<unsigned long long>(inst.settlements), installSeconds, root.c_str());

    // The installation's gigabytes would otherwise still be going out to
    // disk while the program runs, and its writes would wait for them.
    t = Clock::now();
    ::sync();
    std::printf("written out to disk in %.1f s before the run\n", secondsSince(t));

    const auto before = scale_bench::readLedgerBefore(inst.layout.ledger);
    const std::string keys = o.dir + "/keys.txt";
    std::ofstream(keys) << keyScript();

    // Repeated runs each start from a copy of the untouched installation.
    const std::string runRoot = o.repeat > 1 || o.journalCost ? o.dir + "/run" : root;
    const transfer::demo::DemoLayout l(runRoot);
    RunMeasure run;
    std::map<std::string, std::uint64_t> ledgerBefore, workBefore;
    for (int r = 0; r < o.repeat; ++r) {
      if (runRoot != root) {
        fs::remove_all(runRoot);
        fs::copy(root, runRoot, fs::copy_options::recursive);
        ::sync();
      }
      ledgerBefore = scale_bench::fileSizes(l.ledger);
      workBefore = scale_bench::fileSizes(l.work);
      const RunMeasure m = runProgram(launcher, o, l.program, keys, "2026-12-15");
      if (m.status != 0) {
        std::fprintf(stderr, "FAIL: pobranie ended with status %d\n", m.status);
        return 1;
      }
      if (r == 0 || m.seconds < run.seconds) run = m;
    }
    RunMeasure withoutJournal;
    if (o.journalCost) {
      const std::string otherRoot = o.dir + "/nojournal";
      const transfer::demo::DemoLayout other(otherRoot);
      for (int r = 0; r < o.repeat; ++r) {
        fs::remove_all(otherRoot);
        fs::copy(root, otherRoot, fs::copy_options::recursive);
        ::sync();
        const RunMeasure m = runProgram(launcher, o, other.program, keys, "2026-12-15", false);
        if (m.status != 0) {
          std::fprintf(stderr, "FAIL: pobranie without its journal ended with status %d\n", m.status);
          return 1;
        }
        if (r == 0 || m.seconds < withoutJournal.seconds) withoutJournal = m;
      }
      fs::remove_all(otherRoot);
    }
    const std::uint64_t ledgerBytes = scale_bench::growth(ledgerBefore, scale_bench::fileSizes(l.ledger));
    const std::uint64_t workBytes = scale_bench::growth(workBefore, scale_bench::fileSizes(l.work));

    scale_bench::RunOutput out{scale_bench::readRaw(l.ledger + "DKR_12.DBF"),
                               scale_bench::readRaw(l.ledger + "DOK_12.DBF"),
                               scale_bench::readRaw(l.ledger + "REJ_12.DBF")};
    std::string why;
    if (out.postings.rows.empty() || !journalsAgree(out, &why)) {
      std::fprintf(stderr, "FAIL: %s\n", out.postings.rows.empty() ? "the run wrote no postings" : why.c_str());
      return 1;
    }
    const double postings = static_cast<double>(out.postings.rows.size());

    scale_bench::SqliteResult sqlite;
    double floorLedger = 0, floorAll = 0;
    // Each peer, like the program, starts with nothing left to write out.
    for (int r = 0; r < o.repeat; ++r) {
      ::sync();
      const auto s = scale_bench::sqliteReplay(o.dir + "/peer.sqlite", before, out, "12");
      if (r == 0 || s.seconds < sqlite.seconds) sqlite = s;
      ::sync();
      const double f = scale_bench::pwriteFloor(o.dir + "/floor.bin", ledgerBytes);
      floorLedger = r == 0 ? f : std::min(floorLedger, f);
      ::sync();
      const double g = scale_bench::pwriteFloor(o.dir + "/floor.bin", ledgerBytes + workBytes);
      floorAll = r == 0 ? g : std::min(floorAll, g);
    }
    std::filesystem::remove(o.dir + "/peer.sqlite");

    if (o.repeat > 1) std::printf("best of %d runs of each contender\n", o.repeat);
    std::printf("run: %zu postings in %zu journal documents, %zu register entries; exit %d\n", out.postings.rows.size(),
                out.journals.rows.size(), out.registers.rows.size(), run.status);
    std::printf("bytes written: ledger %.1f MiB, work copies %.1f MiB\n", ledgerBytes / 1048576.0,
                workBytes / 1048576.0);
    std::printf("%-34s %10s %12s %10s\n", "contender", "time (s)", "postings/s", "ours/it");
    std::printf("%-34s %10.2f %12.0f %10s\n", "pobranie, whole headless run", run.seconds, postings / run.seconds, "");
    std::printf("%-34s %10.2f %12.0f %10.1f\n", "sqlite, same ledger writes", sqlite.seconds, postings / sqlite.seconds,
                run.seconds / sqlite.seconds);
    std::printf("%-34s %10.2f %12.0f %10.1f\n", "floor, ledger bytes by pwrite", floorLedger, postings / floorLedger,
                run.seconds / floorLedger);
    std::printf("%-34s %10.2f %12.0f %10.1f\n", "floor, ledger + work copies", floorAll, postings / floorAll,
                run.seconds / floorAll);
    std::printf("pobranie: user %.2f s, system %.2f s, peak memory %.1f MiB\n", run.userSeconds, run.systemSeconds,
                run.maxRssKiB / 1024.0);
    if (o.journalCost)
      std::printf("pobranie without its rollback journal: %.2f s; with it / without: %.2f\n", withoutJournal.seconds,
                  run.seconds / withoutJournal.seconds);
    struct rusage self {};
    ::getrusage(RUSAGE_SELF, &self);
    std::printf("bench process (generation, peers): peak memory %.1f MiB\n", self.ru_maxrss / 1024.0);
    std::printf("sqlite: %llu postings, %llu journals, %llu register rows, %llu new turnovers, %llu new settlements\n",
                static_cast<unsigned long long>(sqlite.postings), static_cast<unsigned long long>(sqlite.journals),
                static_cast<unsigned long long>(sqlite.registers),
                static_cast<unsigned long long>(sqlite.turnoverInserts),
                static_cast<unsigned long long>(sqlite.settlementInserts));
    if (!o.keep && ownDir)
      fs::remove_all(o.dir);
    else
      std::printf("kept %s\n", o.dir.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FAIL: %s\n", e.what());
    return 1;
  }
  return 0;
}
