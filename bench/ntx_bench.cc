// Appends a million postings while keeping three indexes, seeks accounts in
// one of them reading every matching record, and builds the three indexes
// from scratch; each against SQLite and against writing the same bytes
// sequentially, measured in the same run.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/dbf_table.h"
#include "storage/ntx/ntx_cursor.h"
#include "storage/ntx/ntx_index.h"
#include "storage/platform/file.h"

using namespace storage;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kRecords = 1'000'000;
constexpr int kSeeks = 10'000;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Row {
  std::string sym, poz, tresc, kwota, wn, ma, wyr, termin, data, kod;
};

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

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
  const std::uint32_t perDay = (kRecords + 29) / 30;
  int doc = 1;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    std::uint32_t day = i / perDay + 1, inDay = i % perDay;
    if (inDay == 0 && i > 0) ++doc;
    else if (inDay > 0 && inDay % 9999 == 0) ++doc;
    int pos = static_cast<int>(inDay % 9999) + 1;
    char buf[64];
    Row r;
    std::snprintf(buf, sizeof buf, "DZ%05d", doc);
    r.sym = buf;
    std::snprintf(buf, sizeof buf, "%4d", pos);
    r.poz = buf;
    r.tresc = pad("Dokument " + std::to_string(doc) + " pozycja " + std::to_string(pos), 40);
    std::snprintf(buf, sizeof buf, "%12.2f", static_cast<double>(rng() % 10'000'000) / 100.0);
    r.kwota = buf;
    r.wn = pool[rng() % pool.size()];
    r.ma = pool[rng() % pool.size()];
    r.wyr = pad("W" + std::to_string(rng() % 100), 10);
    std::snprintf(buf, sizeof buf, "202403%02u", day);
    r.data = buf;
    r.termin = buf;
    r.kod = "K" + std::to_string(rng() % 10) + std::to_string(rng() % 10);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string recordBytes(const Row& r) {
  return " " + r.sym + r.poz + r.tresc + r.kwota + r.wn + r.ma + r.wyr + r.termin + r.data + r.kod;
}

const Structure kStructure = {{"SYM_DOK", 'C', 7, 0},   {"POZ_DKR", 'C', 4, 0}, {"TRESC_DKR", 'C', 40, 0},
                              {"KWOTA", 'N', 12, 2},    {"WN", 'C', 15, 0},     {"MA", 'C', 15, 0},
                              {"WYROZNIK", 'C', 10, 0}, {"TERMIN", 'D', 8, 0},  {"DATA", 'D', 8, 0},
                              {"KOD_OPE", 'C', 3, 0}};
// Offsets inside a record (after the flag byte) of the key fields.
constexpr int kSymAt = 1, kWnAt = 1 + 7 + 4 + 40 + 12, kMaAt = kWnAt + 15;

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

sqlite3* openSqlite(const std::string& path, bool indexes) {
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
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* st;
  check(sqlite3_prepare_v2(db, "INSERT INTO dkr VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr), db);
  for (const Row& r : rows) {
    const std::string* cols[] = {&r.sym, &r.poz, &r.tresc, nullptr, &r.wn, &r.ma, &r.wyr, &r.termin, &r.data, &r.kod};
    for (int c = 0; c < 10; ++c) {
      if (c == 3) sqlite3_bind_double(st, 4, std::atof(r.kwota.c_str()));
      else sqlite3_bind_text(st, c + 1, cols[c]->data(), static_cast<int>(cols[c]->size()), SQLITE_STATIC);
    }
    check(sqlite3_step(st), db);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

}  // namespace

int main() {
  const std::string dir = (std::filesystem::temp_directory_path() / ("ntx_bench_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  auto pool = accountPool();
  auto rows = makeRows(pool);
  std::vector<std::string> seekAccounts;
  std::mt19937 rng(3);
  for (int i = 0; i < kSeeks; ++i) seekAccounts.push_back(pool[rng() % pool.size()]);

  // Floor: the same record bytes written sequentially.
  auto t = Clock::now();
  {
    platform::File f;
    platform::File::create(dir + "/FLOOR.BIN", &f);
    std::string buf;
    std::uint64_t at = 0;
    for (const Row& r : rows) {
      buf += recordBytes(r);
      if (buf.size() > (1 << 20)) { f.writeAt(at, buf.data(), buf.size()); at += buf.size(); buf.clear(); }
    }
    f.writeAt(at, buf.data(), buf.size());
  }
  double floorTime = since(t);

  // Ours: appends with three indexes maintained.
  t = Clock::now();
  std::uint64_t matched = 0;
  double oursAppend, oursSeek, oursBuild;
  {
    auto table = DbfTable::create(dir + "/DKR.DBF", kStructure);
    auto i1 = ntx::NtxIndex::create(dir + "/DKR1.NTX", {"SYM_DOK+POZ_DKR", "", 11, 0, false}, ntx::NtxKeyList(11));
    auto i2 = ntx::NtxIndex::create(dir + "/DKR2.NTX", {"WN", "", 15, 0, false}, ntx::NtxKeyList(15));
    auto i3 = ntx::NtxIndex::create(dir + "/DKR3.NTX", {"MA", "", 15, 0, false}, ntx::NtxKeyList(15));
    for (const Row& r : rows) {
      std::string rec = recordBytes(r);
      std::uint32_t recno = table->appendRecord(rec.data());
      i1->insert(std::string_view(rec).substr(kSymAt, 11), recno);
      i2->insert(std::string_view(rec).substr(kWnAt, 15), recno);
      i3->insert(std::string_view(rec).substr(kMaAt, 15), recno);
    }
    table->flush();
    i1->flush();
    i2->flush();
    i3->flush();
    oursAppend = since(t);

    t = Clock::now();
    auto c = i2->cursor();
    std::vector<char> rec(static_cast<std::size_t>(table->recordLength()));
    for (const std::string& acct : seekAccounts) {
      for (bool ok = c->seek(acct, false); ok && c->key() == acct; ok = c->next()) {
        table->readRecord(c->recno(), rec.data());
        ++matched;
      }
    }
    oursSeek = since(t);

    t = Clock::now();
    std::uint32_t n = table->recordCount();
    ntx::NtxKeyList k1(11), k2(15), k3(15);
    k1.reserve(n), k2.reserve(n), k3.reserve(n);
    for (std::uint32_t recno = 1; recno <= n; ++recno) {
      table->readRecord(recno, rec.data(), true);
      k1.add({rec.data() + kSymAt, 11}, recno);
      k2.add({rec.data() + kWnAt, 15}, recno);
      k3.add({rec.data() + kMaAt, 15}, recno);
    }
    ntx::NtxIndex::create(dir + "/B1.NTX", {"SYM_DOK+POZ_DKR", "", 11, 0, false}, std::move(k1));
    ntx::NtxIndex::create(dir + "/B2.NTX", {"WN", "", 15, 0, false}, std::move(k2));
    ntx::NtxIndex::create(dir + "/B3.NTX", {"MA", "", 15, 0, false}, std::move(k3));
    oursBuild = since(t);
  }

  // SQLite: same rows, same three indexes, one transaction.
  double sqlAppend, sqlSeek, sqlBuild;
  std::uint64_t sqlMatched = 0;
  {
    sqlite3* db = openSqlite(dir + "/dkr.sqlite", true);
    t = Clock::now();
    sqliteInsert(db, rows);
    sqlAppend = since(t);
    t = Clock::now();
    sqlite3_stmt* st;
    check(sqlite3_prepare_v2(db, "SELECT * FROM dkr WHERE wn = ?", -1, &st, nullptr), db);
    for (const std::string& acct : seekAccounts) {
      sqlite3_bind_text(st, 1, acct.data(), static_cast<int>(acct.size()), SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) {
        for (int col = 0; col < 10; ++col) sqlite3_column_text(st, col);
        ++sqlMatched;
      }
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlSeek = since(t);
    sqlite3_close(db);
  }
  {
    sqlite3* db = openSqlite(dir + "/dkr2.sqlite", false);
    sqliteInsert(db, rows);
    t = Clock::now();
    check(sqlite3_exec(db,
                       "CREATE INDEX i1 ON dkr(sym_dok, poz_dkr); CREATE INDEX i2 ON dkr(wn);"
                       " CREATE INDEX i3 ON dkr(ma)",
                       nullptr, nullptr, nullptr),
          db);
    sqlBuild = since(t);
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
  std::printf("build 3 indexes: ours %8.3f s  sqlite %8.3f s  ours/sqlite %.2f  ours/floor %.1f\n", oursBuild,
              sqlBuild, oursBuild / sqlBuild, oursBuild / floorTime);
  return matched == sqlMatched ? 0 : 1;
}
