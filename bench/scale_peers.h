// The peers the scale benchmark measures the run against: SQLite doing the
// run's ledger writes (the same rows, the same indexes, the same look-ups
// and total updates, one transaction per journal document), and the floor
// of writing the same number of bytes with plain pwrite.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace scale_bench {

// A table's records as raw field texts (trailing blanks removed).
struct RawTable {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;
  int column(const std::string& name) const;
};

RawTable readRaw(const std::string& dbfPath);

// The ledger before the run: what SQLite is loaded with (untimed).
struct LedgerBefore {
  RawTable turnovers, settlements, accounts;
  std::set<std::string> settledSynthetics;  // PLAN's accounts with ROZLICZANE
};

LedgerBefore readLedgerBefore(const std::string& ledgerDir);

// What the run wrote into the month's tables.
struct RunOutput {
  RawTable postings, journals, registers;
};

struct SqliteResult {
  double seconds = 0;
  std::uint64_t postings = 0, journals = 0, registers = 0, turnoverInserts = 0, settlementInserts = 0;
};

// Loads `before` into a new database at `path`, then times replaying
// `out`: per journal document one transaction with its journal row, its
// postings (three indexes), the account look-ups, turnover and settlement
// updates (insert when missing), its register rows and the journal's totals.
SqliteResult sqliteReplay(const std::string& path, const LedgerBefore& before, const RunOutput& out,
                          const std::string& month);

// Seconds to write `bytes` into a new file at `path` with pwrite in 64 KiB
// pieces (then closed; nothing forced to disk, as neither contender does).
double pwriteFloor(const std::string& path, std::uint64_t bytes);

// Sizes of the regular files of a directory, by name.
std::map<std::string, std::uint64_t> fileSizes(const std::string& dir);
// Bytes the files grew by (new files count whole).
std::uint64_t growth(const std::map<std::string, std::uint64_t>& before,
                     const std::map<std::string, std::uint64_t>& after);

}  // namespace scale_bench
