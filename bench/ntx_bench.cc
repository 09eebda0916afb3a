// Appends a million postings while keeping three indexes, seeks accounts in
// one of them reading every matching record, and builds the three indexes
// from scratch; each against SQLite and against writing the same bytes
// sequentially, measured in the same run. Our side goes the way the program
// goes: an exclusive work area, field by field puts and gets, seeks and
// skips in the controlling order, INDEX ON over the loaded table.
//   bench_ntx [RECORDS] [--ours-only]
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/ntx/ntx_verify.h"
#include "storage/platform/file.h"
#include "storage/runtime.h"

using namespace storage;
using Clock = std::chrono::steady_clock;

// Processor-time counterparts of each wall-clock figure. They are filled in as each phase runs and
// printed at the end.
struct CpuTimes {
  double floorTime, oursAppend, oursSeek, oursBuild, sqlAppend, sqlSeek, sqlBuild;
} cpu{};

namespace {

// The default record count, replaced by any positive number on the command line. It is read by
// makeRows and by the index check, which expects this many entries.
std::uint32_t kRecords = 1'000'000;
// Number of account lookups. The same list of accounts drives both our seeks and SQLite's.
constexpr int kSeeks = 10'000;

// Wall-clock seconds elapsed since t.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Processor time of this process (user + system): on a loaded machine the
// wall clock also counts the time other programs had the processors.
double cpuNow() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  // Combines whole seconds and nanoseconds into one fractional number of seconds.
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// One record held as text already formatted to the field widths, so the same strings feed the
// puts, the SQLite binds and the floor bytes.
struct Row {
  std::string sym, poz, tresc, kwota, wn, ma, wyr, termin, data, kod;
};

std::string pad(std::string s, std::size_t n) {
  // Pads short strings with spaces and cuts longer ones down to n characters.
  s.resize(n, ' ');
  return s;
}

// 500 accounts drawn from a generator with a fixed seed, so the pool is the same on every run.
// Each account is a number from 200 to 899, a hyphen and a number from 1000 to 9999, padded to 15
// characters to match WN and MA.
std::vector<std::string> accountPool() {
  std::vector<std::string> pool;
  std::mt19937 rng(1);
  for (int i = 0; i < 500; ++i)
    pool.push_back(pad(std::to_string(200 + rng() % 700) + "-" + std::to_string(1000 + rng() % 9000), 15));
  return pool;
}

// One journal document per day of one month, positions up to 9999, then the
// next document number.
std::vector<Row> makeRows(const std::vector<std::string>& pool) {
  std::vector<Row> rows;
  rows.reserve(kRecords);
  std::mt19937 rng(2);
  // perDay is kRecords / 30 rounded up. For 1,000,000 records that is 33,334, so day = i / perDay
  // + 1 runs from 1 to 30.
  const std::uint32_t perDay = (kRecords + 29) / 30;
  int doc = 1;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    std::uint32_t day = i / perDay + 1, inDay = i % perDay;
    // A new document starts at the first record of each day after the first, and again every 9999
    // positions within a day. For example, inDay = 9999 moves to the next document with pos = 1.
    if (inDay == 0 && i > 0)
      ++doc;
    else if (inDay > 0 && inDay % 9999 == 0)
      ++doc;
    int pos = static_cast<int>(inDay % 9999) + 1;
    char buf[64];
    Row r;
    std::snprintf(buf, sizeof buf, "DZ%05d", doc);
    r.sym = buf;
    std::snprintf(buf, sizeof buf, "%4d", pos);
    r.poz = buf;
    r.tresc = pad("Dokument " + std::to_string(doc) + " pozycja " + std::to_string(pos), 40);
    // The amount is between 0.00 and 99999.99, right-aligned in 12 characters with two decimals.
    std::snprintf(buf, sizeof buf, "%12.2f", static_cast<double>(rng() % 10'000'000) / 100.0);
    r.kwota = buf;
    r.wn = pool[rng() % pool.size()];
    r.ma = pool[rng() % pool.size()];
    r.wyr = pad("W" + std::to_string(rng() % 100), 10);
    // Year-month-day text for a single month with the day from 1 to 30. The same text is used for
    // both TERMIN and DATA.
    std::snprintf(buf, sizeof buf, "202403%02u", day);
    r.data = buf;
    r.termin = buf;
    // A K followed by two digits, which fills the 3 characters of KOD_OPE.
    r.kod = "K" + std::to_string(rng() % 10) + std::to_string(rng() % 10);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string recordBytes(const Row& r) {
  // The leading space is the dBASE deleted-flag byte. The fields follow in structure order, for 1
  // + 122 = 123 bytes per record.
  return " " + r.sym + r.poz + r.tresc + r.kwota + r.wn + r.ma + r.wyr + r.termin + r.data + r.kod;
}

// Name, type, width and decimals for each field. The order fixes the 1-based positions used by put
// in main.
const Structure kStructure = {{"SYM_DOK", 'C', 7, 0},   {"POZ_DKR", 'C', 4, 0}, {"TRESC_DKR", 'C', 40, 0},
                              {"KWOTA", 'N', 12, 2},    {"WN", 'C', 15, 0},     {"MA", 'C', 15, 0},
                              {"WYROZNIK", 'C', 10, 0}, {"TERMIN", 'D', 8, 0},  {"DATA", 'D', 8, 0},
                              {"KOD_OPE", 'C', 3, 0}};
void check(int rc, sqlite3* db) {
  // SQLITE_OK, SQLITE_DONE and SQLITE_ROW all count as success. Any other code prints SQLite's
  // message and ends the process.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

sqlite3* openSqlite(const std::string& path, bool indexes) {
  // Removes any earlier file, so each database starts empty. The indexes are optional, so the
  // build phase can add them after loading.
  std::filesystem::remove(path);
  sqlite3* db;
  check(sqlite3_open(path.c_str(), &db), db);
  check(sqlite3_exec(db,
                     "CREATE TABLE dkr(sym_dok TEXT, poz_dkr TEXT, tresc_dkr TEXT, kwota REAL, wn TEXT, ma TEXT,"
                     " wyroznik TEXT, termin TEXT, data TEXT, kod_ope TEXT)",
                     nullptr, nullptr, nullptr),
        db);
  if (indexes)
    check(sqlite3_exec(db,
                       "CREATE INDEX i1 ON dkr(sym_dok, poz_dkr); CREATE INDEX i2 ON dkr(wn);"
                       " CREATE INDEX i3 ON dkr(ma)",
                       nullptr, nullptr, nullptr),
          db);
  return db;
}

void sqliteInsert(sqlite3* db, const std::vector<Row>& rows) {
  // All rows go in one transaction through one prepared statement, which is reset after each step.
  // KWOTA is bound as a double; the other nine columns are bound as text.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* st;
  check(sqlite3_prepare_v2(db, "INSERT INTO dkr VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr), db);
  for (const Row& r : rows) {
    const std::string* cols[] = {&r.sym, &r.poz, &r.tresc, nullptr, &r.wn, &r.ma, &r.wyr, &r.termin, &r.data, &r.kod};
    for (int c = 0; c < 10; ++c) {
      if (c == 3)
        sqlite3_bind_double(st, 4, std::atof(r.kwota.c_str()));
      else
        sqlite3_bind_text(st, c + 1, cols[c]->data(), static_cast<int>(cols[c]->size()), SQLITE_STATIC);
    }
    check(sqlite3_step(st), db);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

}  // namespace

// Reports the problem on stderr and returns 1, which main passes on as its exit status.
int fail(const std::string& what) {
  std::fprintf(stderr, "bench_ntx: %s\n", what.c_str());
  return 1;
}

int main(int argc, char** argv) {
  bool oursOnly = false;
  // --ours-only skips the SQLite phases. A positive number sets the record count. Any other
  // argument is ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ours-only") == 0)
      oursOnly = true;
    else if (std::atol(argv[i]) > 0)
      kRecords = static_cast<std::uint32_t>(std::atol(argv[i]));
  }
  const std::string dir = (std::filesystem::temp_directory_path() / ("ntx_bench_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  auto pool = accountPool();
  auto rows = makeRows(pool);
  std::vector<std::string> seekAccounts;
  std::mt19937 rng(3);
  // The accounts are drawn from the same pool the rows use, with their own fixed seed.
  for (int i = 0; i < kSeeks; ++i) seekAccounts.push_back(pool[rng() % pool.size()]);

  // Floor: the same record bytes written sequentially.
  auto t = Clock::now();
  double c = cpuNow();
  {
    platform::File f;
    platform::File::create(dir + "/FLOOR.BIN", &f);
    std::string buf;
    std::uint64_t at = 0;
    for (const Row& r : rows) {
      buf += recordBytes(r);
      // The buffer is written out whenever it passes 1 MiB; the final write after the loop flushes
      // whatever remains.
      if (buf.size() > (1 << 20)) {
        f.writeAt(at, buf.data(), buf.size());
        at += buf.size();
        buf.clear();
      }
    }
    f.writeAt(at, buf.data(), buf.size());
  }
  double floorTime = since(t);
  cpu.floorTime = cpuNow() - c;

  // Ours: appends with three indexes maintained.
  const std::string table = dir + "/DKR.DBF";
  // Each pair is an index file name and its key expression. The first key joins document and
  // position.
  const char* const kIndexes[][2] = {{"DKR1.NTX", "SYM_DOK+POZ_DKR"}, {"DKR2.NTX", "WN"}, {"DKR3.NTX", "MA"}};
  double oursAppend, oursSeek, oursBuild;
  std::uint64_t matched = 0;
  {
    t = Clock::now();
    c = cpuNow();
    Runtime rt{DriveMap{}};
    Workspace& ws = rt.workspace;
    ws.create(table, kStructure);
    if (ws.use(table, OpenOptions{true, false}) != OpenStatus::Ok) return fail("cannot open " + table);
    WorkArea& a = *ws.current();
    for (const auto& index : kIndexes) ws.createIndex(dir + "/" + index[0], index[1]);
    a.clearOrders();
    // The three index files are opened as orders before the appends, so they are kept up to date
    // while the rows go in.
    for (const auto& index : kIndexes) ws.openIndex(dir + "/" + index[0]);
    for (const Row& r : rows) {
      if (!a.append()) return fail("append refused");
      // Positions 1 to 10 follow kStructure.
      a.put(1, Value::character(r.sym));
      a.put(2, Value::character(r.poz));
      a.put(3, Value::character(r.tresc));
      a.put(4, Value::number(std::atof(r.kwota.c_str()), 12, 2));
      a.put(5, Value::character(r.wn));
      a.put(6, Value::character(r.ma));
      a.put(7, Value::character(r.wyr));
      // Dates are built from the yyyymmdd text with Date::fromDtos.
      a.put(8, Value::date(Date::fromDtos(r.termin)));
      a.put(9, Value::date(Date::fromDtos(r.data)));
      a.put(10, Value::character(r.kod));
    }
    // Closing happens inside the timed block, so the final writes count toward the append time.
    ws.closeAll();
    oursAppend = since(t);
    cpu.oursAppend = cpuNow() - c;
  }
  {
    Runtime rt{DriveMap{}};
    Workspace& ws = rt.workspace;
    if (ws.use(table, OpenOptions{true, false}) != OpenStatus::Ok) return fail("cannot open " + table);
    WorkArea& a = *ws.current();
    // Only the WN index is opened, so the seeks below run in that order.
    ws.openIndex(dir + "/DKR2.NTX");
    const int wn = a.fieldPos("WN");
    t = Clock::now();
    c = cpuNow();
    for (const std::string& acct : seekAccounts) {
      // Seeks each account, then skips forward while the raw WN field still equals the
      // 15-character padded account. Every field of each matching record is read with get.
      for (a.seek(Value::character(acct), false); !a.eof() && a.rawField(wn) == acct; a.skip(1)) {
        for (int f = 1; f <= a.fieldCount(); ++f) a.get(f);
        ++matched;
      }
    }
    oursSeek = since(t);
    cpu.oursSeek = cpuNow() - c;
    a.clearOrders();
    t = Clock::now();
    c = cpuNow();
    // The three builds run over the loaded table with the orders cleared. Closing is again
    // included in the time.
    ws.createIndex(dir + "/B1.NTX", "SYM_DOK+POZ_DKR");
    ws.createIndex(dir + "/B2.NTX", "WN");
    ws.createIndex(dir + "/B3.NTX", "MA");
    ws.closeAll();
    oursBuild = since(t);
    cpu.oursBuild = cpuNow() - c;
  }
  // What was maintained and what was built must both be sound.
  for (const char* name : {"DKR1.NTX", "DKR2.NTX", "DKR3.NTX", "B1.NTX", "B2.NTX", "B3.NTX"}) {
    auto r = ntx::verifyNtx(dir + "/" + name, {true, {}});
    if (!r.ok() || r.entries != kRecords) return fail(std::string(name) + ": " + r.problem);
  }
  if (oursOnly) {
    std::filesystem::remove_all(dir);
    std::printf("records %u, seeks %d, rows read %llu\n", kRecords, kSeeks, static_cast<unsigned long long>(matched));
    std::printf("append + 3 indexes %8.3f s   seeks with row reads %8.3f s   build 3 indexes %8.3f s\n", oursAppend,
                oursSeek, oursBuild);
    std::printf("processor time:    %8.3f s                         %8.3f s                    %8.3f s\n",
                cpu.oursAppend, cpu.oursSeek, cpu.oursBuild);
    return 0;
  }

  // SQLite: same rows, same three indexes, one transaction.
  double sqlAppend, sqlSeek, sqlBuild;
  std::uint64_t sqlMatched = 0;
  {
    // The table is created with its three indexes before the timed insert, matching our appends
    // with three indexes maintained.
    sqlite3* db = openSqlite(dir + "/dkr.sqlite", true);
    t = Clock::now();
    c = cpuNow();
    sqliteInsert(db, rows);
    sqlAppend = since(t);
    cpu.sqlAppend = cpuNow() - c;
    t = Clock::now();
    c = cpuNow();
    sqlite3_stmt* st;
    check(sqlite3_prepare_v2(db, "SELECT * FROM dkr WHERE wn = ?", -1, &st, nullptr), db);
    for (const std::string& acct : seekAccounts) {
      sqlite3_bind_text(st, 1, acct.data(), static_cast<int>(acct.size()), SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) {
        // Fetches every column as text, mirroring our read of every field.
        for (int col = 0; col < 10; ++col) sqlite3_column_text(st, col);
        ++sqlMatched;
      }
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlSeek = since(t);
    cpu.sqlSeek = cpuNow() - c;
    sqlite3_close(db);
  }
  {
    // A separate database without indexes. The insert is not timed, so only CREATE INDEX is
    // measured.
    sqlite3* db = openSqlite(dir + "/dkr2.sqlite", false);
    sqliteInsert(db, rows);
    t = Clock::now();
    c = cpuNow();
    check(sqlite3_exec(db,
                       "CREATE INDEX i1 ON dkr(sym_dok, poz_dkr); CREATE INDEX i2 ON dkr(wn);"
                       " CREATE INDEX i3 ON dkr(ma)",
                       nullptr, nullptr, nullptr),
          db);
    sqlBuild = since(t);
    cpu.sqlBuild = cpuNow() - c;
    sqlite3_close(db);
  }
  std::filesystem::remove_all(dir);

  std::printf("records %u, seeks %d (rows read: ours %llu, sqlite %llu)\n", kRecords, kSeeks,
              static_cast<unsigned long long>(matched), static_cast<unsigned long long>(sqlMatched));
  std::printf("floor: sequential write of the record bytes      %8.3f s\n", floorTime);
  std::printf("append + 3 indexes: ours %8.3f s  sqlite %8.3f s  ours/sqlite %.2f  ours/floor %.1f\n", oursAppend,
              sqlAppend, oursAppend / sqlAppend, oursAppend / floorTime);
  std::printf("seeks with row reads: ours %8.3f s  sqlite %8.3f s  ours/sqlite %.2f\n", oursSeek, sqlSeek,
              oursSeek / sqlSeek);
  std::printf("build 3 indexes: ours %8.3f s  sqlite %8.3f s  ours/sqlite %.2f  ours/floor %.1f\n", oursBuild, sqlBuild,
              oursBuild / sqlBuild, oursBuild / floorTime);
  std::printf("processor time (user + system), same order:\n");
  std::printf("floor %8.3f s\n", cpu.floorTime);
  std::printf("append + 3 indexes: ours %8.3f s  sqlite %8.3f s  ours/sqlite %.2f  ours/floor %.1f\n", cpu.oursAppend,
              cpu.sqlAppend, cpu.oursAppend / cpu.sqlAppend, cpu.oursAppend / cpu.floorTime);
  std::printf("seeks with row reads: ours %8.3f s  sqlite %8.3f s  ours/sqlite %.2f\n", cpu.oursSeek, cpu.sqlSeek,
              cpu.oursSeek / cpu.sqlSeek);
  std::printf("build 3 indexes: ours %8.3f s  sqlite %8.3f s  ours/sqlite %.2f  ours/floor %.1f\n", cpu.oursBuild,
              cpu.sqlBuild, cpu.oursBuild / cpu.sqlBuild, cpu.oursBuild / cpu.floorTime);
  // Exits with 1 when the two engines read different numbers of rows.
  return matched == sqlMatched ? 0 : 1;
}
