// What every whole-program test of this folder checks on an installation
// after it ran, was killed or ran beside another station: the tables of
// the books read cleanly, the indexes pass the check (or are reported and
// repaired), and the journal agrees with its postings. Also running the real
// program over an installation with the write trap preloaded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "transfer/demo_fixture.h"
#include "transfer/run_fixture.h"

namespace books_check {

using demo_test::readRows;
using demo_test::trimmed;
using testing_support::shellQuoted;

namespace fs = std::filesystem;
using demo_test::readRows;
using demo_test::trimmed;
using testing_support::shellQuoted;

// Answers every question of the demo's run with the offered values; the
// run posts every kind the demo switches on.
inline const std::string kRunKeys = run_test::everyKindAnswered();

struct Transfer {
  int status = 0;
  std::string output;
};

// `firstKeys` come before the run's answers (a start-up message to close).
// A run ended by a signal gives 128 + the signal's number.
inline Transfer runTransfer(const std::string& root, const std::string& environment,
                            const std::string& firstKeys = "") {
  const std::string keys = root + "/keys.txt";
  testing_support::writeFile(keys, firstKeys + kRunKeys);
  Transfer r;
  r.status = testing_support::runCommand(
      "cd " + shellQuoted(root + "/PROGRAM") + " && " + environment +
          " POBRANIE_TONES=0 POBRANIE_NOW=2026-05-14 LD_PRELOAD=" + shellQuoted(WRITE_TRAP_PATH) + " " +
          shellQuoted(POBRANIE_PATH) + " --keys " + shellQuoted(keys) + " --frames " +
          shellQuoted(root + "/frames.txt") + " DEMO 2>&1; exit $?",
      &r.output);
  return r;
}

inline std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

inline bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::vector<fs::path> filesEnding(const std::string& root, const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && endsWith(e.path().filename().string(), extension)) out.push_back(e.path());
  return out;
}

// Every table of the books (the work directory's tables are rebuilt by each
// run) agrees with its size: the records its header counts are all there,
// and any bytes after them are an unfinished append that no reader sees and
// the next append overwrites.
inline void expectTablesRead(const std::string& root) {
  std::vector<fs::path> tables = filesEnding(root + "/LEDGO", ".DBF");
  for (const fs::path& t : filesEnding(root + "/PROGRAM", ".DBF")) tables.push_back(t);
  for (const fs::path& table : tables) {
    SCOPED_TRACE(table.string());
    const std::string bytes = testing_support::readFile(table.string());
    ASSERT_GE(bytes.size(), 32u);
    const std::uint64_t count = le(bytes, 4, 4), header = le(bytes, 8, 2), record = le(bytes, 10, 2);
    const std::uint64_t expected = header + count * record;
    EXPECT_GE(bytes.size(), expected);
    std::string out;
    EXPECT_EQ(testing_support::runCommand(
                  std::string(DBTOOL_PATH) + " dump --all " + shellQuoted(table.string()) + " >/dev/null 2>&1", &out),
              0);
  }
}

// The table of an index: the longest name before an underscore that names
// a table in the same directory (DKR_05_N -> DKR_05, FIRMY_NR -> FIRMY).
inline std::string tableOf(const fs::path& index) {
  std::string stem = index.stem().string();
  while (true) {
    const fs::path table = index.parent_path() / (stem + ".DBF");
    if (fs::exists(table)) return table.string();
    const auto cut = stem.rfind('_');
    if (cut == std::string::npos) return {};
    stem.resize(cut);
  }
}

inline int check(const std::string& table, const std::string& index, std::string* out) {
  return testing_support::runCommand(
      std::string(DBTOOL_PATH) + " check " + shellQuoted(table) + " " + shellQuoted(index) + " 2>&1", out);
}

// Indexes of the ledger and the program: each passes the check, or the
// check reports it and a rebuild repairs it. Returns how many were rebuilt.
inline int expectIndexesSoundOrRepaired(const std::string& root) {
  int rebuilt = 0;
  for (const std::string dir : {"/LEDGO", "/PROGRAM"}) {
    for (const fs::path& index : filesEnding(root + dir, ".NTX")) {
      SCOPED_TRACE(index.string());
      const std::string table = tableOf(index);
      if (table.empty()) continue;
      std::string out;
      if (check(table, index.string(), &out) == 0) continue;
      EXPECT_NE(out.find(index.filename().string()), std::string::npos) << "reported without naming it: " << out;
      ++rebuilt;
      std::string rebuild;
      EXPECT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " reindex " + shellQuoted(table) + " " +
                                                shellQuoted(index.string()) + " 2>&1",
                                            &rebuild),
                0)
          << rebuild;
      EXPECT_EQ(check(table, index.string(), &out), 0) << out;
    }
  }
  return rebuilt;
}

// Every posting belongs to a journal document, no journal document claims
// more postings, or other turnovers, than the posting table holds for it,
// and a journal (symbol) holds each day once.
inline void expectJournalAgrees(const std::string& ledger) {
  struct Held {
    int count = 0;
    double debit = 0, credit = 0;
  };
  std::map<std::string, Held> held;
  for (const auto& p : readRows(ledger + "DKR_05.DBF")) {
    Held& h = held[p["SYM_DOK"].text()];
    ++h.count;
    if (!trimmed(p["WN"]).empty()) h.debit += p["KWOTA"].num();
    if (!trimmed(p["MA"]).empty()) h.credit += p["KWOTA"].num();
  }
  std::set<std::string> days, documents;
  for (const auto& d : readRows(ledger + "DOK_05.DBF")) documents.insert(d["SYM_DOK"].text());
  for (const auto& [number, h] : held)
    EXPECT_TRUE(documents.count(number)) << number << ": postings without their journal document";
  for (const auto& d : readRows(ledger + "DOK_05.DBF")) {
    const std::string number = d["SYM_DOK"].text();
    SCOPED_TRACE(number);
    const Held& h = held[number];
    EXPECT_LE(d["LICZBA_DKR"].num(), h.count);
    if (d["LICZBA_DKR"].num() == h.count && h.count > 0) {
      EXPECT_NEAR(d["OBROTY_WN"].num(), h.debit, 0.005);
      EXPECT_NEAR(d["OBROTY_MA"].num(), h.credit, 0.005);
    }
    const std::string symbol = number.substr(0, number.find('/'));
    EXPECT_TRUE(days.insert(symbol + " " + d["DATA_DOK"].dateValue().dtos()).second) << "day written twice";
  }
}

inline std::string pristineDemo(const testing_support::TempDir& dir) {
  const std::string root = dir.file("pristine");
  std::string out;
  EXPECT_EQ(testing_support::runCommand(
                std::string(DEMO_INSTALL_PATH) + " " + shellQuoted(root) + " --date 2026-05-14 2>&1", &out),
            0)
      << out;
  return root;
}

// A copy of the installation that ran the whole transfer; the number of
// writes the run made.
inline int writesOfWholeRun(const std::string& pristine, const std::string& scratch) {
  fs::copy(pristine, scratch, fs::copy_options::recursive);
  const std::string counted = scratch + "/writes.txt";
  const Transfer r = runTransfer(scratch, "WRITE_COUNT_FILE=" + shellQuoted(counted));
  EXPECT_EQ(r.status, 0) << r.output;
  return std::stoi(testing_support::readFile(counted));
}

}  // namespace books_check
