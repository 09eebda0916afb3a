/*
 * Reads the benchmark's DBF tables as plain field texts, replays a run's ledger writes into
 * SQLite, times a bare pwrite of a given size, and measures how much a directory's files grew.
 * readRaw turns any table into trimmed texts. readLedgerBefore uses readRaw for the turnover,
 * settlement and account tables, and collects the settled synthetic accounts from PLAN.
 * sqliteReplay loads that ledger without timing it, then times the run's postings document by
 * document through the small Statement wrapper, keeping turnovers and settlements current as it
 * goes. growth compares two snapshots taken with fileSizes.
 */
#include "scale_peers.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "storage/runtime.h"

namespace scale_bench {

namespace {

using Clock = std::chrono::steady_clock;

// Uses a steady clock, so an adjustment of the system clock during a measurement cannot skew it;
// the result is in seconds.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Drops only trailing spaces, the padding of fixed-width DBF fields; leading blanks and other
// whitespace stay, e.g. "  12 " becomes "  12".
std::string trimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

// SQLITE_DONE and SQLITE_ROW count as success so the same check can wrap sqlite3_step; any other
// code throws with the connection's message and `what`, which is the SQL text or a step name.
void check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const std::string& sql) {
  check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// Owns one prepared statement and finalizes it on destruction; the setters return *this so binds
// chain into run(). Each statement is prepared once and reused for every row; its bindings stay
// between runs until the next binds overwrite them.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr), sql.c_str());
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& text(int i, const std::string& s) {
    // SQLITE_STATIC makes SQLite read the caller's bytes at step time without copying, so `s` must
    // stay alive until run(); the callers bind strings held by rows, by `month` or by a local that
    // outlives the step.
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    return *this;
  }
  Statement& real(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
  }
  // Runs to the end; true when a row came back.
  bool run() {
    // Steps once. That completes an INSERT or UPDATE and, for the look-up SELECT, tells whether a
    // first row exists. The reset right after lets the statement run again with new bindings.
    const int rc = sqlite3_step(stmt_);
    check(db_, rc, "step");
    sqlite3_reset(stmt_);
    return rc == SQLITE_ROW;
  }
  // sqlite3_changes reports the most recent INSERT/UPDATE/DELETE on the whole connection, so it
  // has to be read right after this statement's run() and before any other write.
  int changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Inserts every row of `t` into table `name`, taking `columns` from the raw table by field name in
// the order the SQL table declares them. `numeric` runs parallel to `columns` and marks the values
// bound as REAL through atof, so a blank number becomes 0. An unknown column name throws from
// RawTable::column before any row goes in.
void loadTable(sqlite3* db, const std::string& name, const RawTable& t, const std::vector<std::string>& columns,
               const std::vector<bool>& numeric) {
  std::string insert = "INSERT INTO " + name + " VALUES(";
  for (std::size_t i = 0; i < columns.size(); ++i) insert += i ? ",?" : "?";
  Statement st(db, insert + ")");
  std::vector<int> at;
  for (const auto& c : columns) at.push_back(t.column(c));
  for (const auto& row : t.rows) {
    for (std::size_t i = 0; i < at.size(); ++i) {
      if (numeric[i])
        st.real(static_cast<int>(i + 1), std::atof(row[at[i]].c_str()));
      else
        st.text(static_cast<int>(i + 1), row[at[i]]);
    }
    st.run();
  }
}

}  // namespace

// Linear search by exact name; the first matching field wins, and a missing field throws rather
// than returning a sentinel.
int RawTable::column(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == name) return static_cast<int>(i);
  throw std::runtime_error("no field " + name);
}

// Opens the table in a private runtime and copies every record it visits as texts. Trailing blanks
// are cut from each field, and numeric ('N') fields, stored right-aligned, also lose their leading
// blanks, so "   12.50" reads as "12.50" and an all-blank number as an empty string.
RawTable readRaw(const std::string& dbfPath) {
  storage::Runtime rt{storage::DriveMap{}};
  if (rt.workspace.use(dbfPath, storage::OpenOptions{false, true}) != storage::OpenStatus::Ok)
    throw std::runtime_error("cannot open " + dbfPath);
  storage::WorkArea& a = *rt.workspace.current();
  RawTable t;
  for (int f = 1; f <= a.fieldCount(); ++f) t.fields.push_back(a.field(f).name);
  t.rows.reserve(a.lastRec());
  for (a.goTop(); !a.eof(); a.skip()) {
    std::vector<std::string> row;
    row.reserve(t.fields.size());
    for (int f = 1; f <= a.fieldCount(); ++f) {
      std::string v = trimRight(a.rawField(f));
      const std::size_t b = v.find_first_not_of(' ');
      if (a.field(f).type == 'N' && b != std::string::npos) v.erase(0, b);
      row.push_back(std::move(v));
    }
    t.rows.push_back(std::move(row));
  }
  // The returned rows hold copies, so the table can be closed before the runtime goes out of
  // scope.
  rt.workspace.closeAll();
  return t;
}

LedgerBefore readLedgerBefore(const std::string& dir) {
  // The fourth member, the settled synthetics, starts empty and is filled from PLAN below.
  LedgerBefore b{readRaw(dir + "OBROTY.DBF"), readRaw(dir + "ROZLICZ.DBF"), readRaw(dir + "KONTA.DBF"), {}};
  const RawTable plan = readRaw(dir + "PLAN.DBF");
  const int syn = plan.column("KONTO_SYN"), flag = plan.column("ROZLICZANE");
  // A synthetic account counts as settled when its ROZLICZANE flag is T in either case; any other
  // value, blank included, leaves it out.
  for (const auto& row : plan.rows)
    if (row[flag] == "T" || row[flag] == "t") b.settledSynthetics.insert(row[syn]);
  return b;
}

SqliteResult sqliteReplay(const std::string& path, const LedgerBefore& before, const RunOutput& out,
                          const std::string& month) {
  // The database file is removed first so each call starts from an empty schema.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  check(db, sqlite3_open(path.c_str(), &db), "open");
  SqliteResult r;
  try {
    // Loading the ledger is not timed, so durability is off for it; the replay below switches to
    // FULL.
    exec(db, "PRAGMA synchronous=OFF");
    exec(db,
         "CREATE TABLE dkr(sym_dok TEXT, poz_dkr TEXT, tresc_dkr TEXT, kwota REAL, wn TEXT, ma TEXT, wyroznik TEXT,"
         " termin TEXT, data TEXT, kod_ope TEXT, uwagi TEXT);"
         "CREATE INDEX dkr_n ON dkr(sym_dok, poz_dkr); CREATE INDEX dkr_w ON dkr(wn, sym_dok);"
         "CREATE INDEX dkr_m ON dkr(ma, sym_dok);"
         "CREATE TABLE dok(sym_dok TEXT, data_dok TEXT, tresc_dok TEXT, liczba_dkr REAL, obroty_wn REAL,"
         " obroty_ma REAL); CREATE INDEX dok_n ON dok(sym_dok);"
         "CREATE TABLE rej(sym_dok TEXT, poz_dkr TEXT, nr_rej TEXT, nr_zro TEXT, data_zro TEXT, data_vat TEXT,"
         " termin TEXT, nr_kon TEXT, nazwa_kon TEXT, miasto TEXT, adres TEXT, id_kon TEXT);"
         "CREATE INDEX rej_n ON rej(sym_dok, poz_dkr); CREATE INDEX rej_z ON rej(nr_rej, nr_zro);"
         "CREATE TABLE obroty(konto TEXT, miesiac TEXT, obroty_wn REAL, obroty_ma REAL);"
         "CREATE INDEX obroty_k ON obroty(konto, miesiac);"
         "CREATE TABLE rozlicz(konto TEXT, wyroznik TEXT, saldo REAL);"
         "CREATE INDEX rozlicz_k ON rozlicz(konto, wyroznik);"
         "CREATE TABLE konta(konto TEXT, nazwa TEXT); CREATE INDEX konta_k ON konta(konto);");
    // The whole ledger from before the run goes in as one transaction.
    exec(db, "BEGIN");
    loadTable(db, "obroty", before.turnovers, {"KONTO", "MIESIAC", "OBROTY_WN", "OBROTY_MA"},
              {false, false, true, true});
    loadTable(db, "rozlicz", before.settlements, {"KONTO", "WYROZNIK", "SALDO"}, {false, false, true});
    loadTable(db, "konta", before.accounts, {"KONTO", "NAZWA"}, {false, false});
    exec(db, "COMMIT");

    const RawTable& p = out.postings;
    // Column positions are looked up by name once, outside the timed loop; a missing field throws
    // here.
    const int pSym = p.column("SYM_DOK"), pAmount = p.column("KWOTA"), pWn = p.column("WN"), pMa = p.column("MA"),
              pDist = p.column("WYROZNIK");
    const RawTable& j = out.journals;
    const int jSym = j.column("SYM_DOK"), jDate = j.column("DATA_DOK"), jText = j.column("TRESC_DOK");
    // Maps each journal symbol to its row; when a symbol repeats, the last row wins. The pointers
    // refer into `out`, which is not changed during the replay.
    std::unordered_map<std::string, const std::vector<std::string>*> journalOf;
    for (const auto& row : j.rows) journalOf[row[jSym]] = &row;
    std::unordered_map<std::string, std::vector<const std::vector<std::string>*>> registersOf;
    // An empty register table may have no fields, so column() is asked only when rows exist.
    const int rSym = out.registers.rows.empty() ? 0 : out.registers.column("SYM_DOK");
    for (const auto& row : out.registers.rows) registersOf[row[rSym]].push_back(&row);

    Statement insertDkr(db, "INSERT INTO dkr VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    Statement insertDok(db, "INSERT INTO dok VALUES(?,?,?,0,0,0)");
    Statement totalDok(db, "UPDATE dok SET liczba_dkr=?, obroty_wn=?, obroty_ma=? WHERE sym_dok=?");
    Statement insertRej(db, "INSERT INTO rej VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement findAccount(db, "SELECT 1 FROM konta WHERE konto=?");
    Statement addAccount(db, "INSERT INTO konta VALUES(?, '')");
    Statement debit(db, "UPDATE obroty SET obroty_wn=obroty_wn+? WHERE konto=? AND miesiac=?");
    Statement credit(db, "UPDATE obroty SET obroty_ma=obroty_ma+? WHERE konto=? AND miesiac=?");
    Statement addTurnover(db, "INSERT INTO obroty VALUES(?,?,?,?)");
    Statement settle(db, "UPDATE rozlicz SET saldo=saldo+? WHERE konto=? AND wyroznik=?");
    Statement addSettlement(db, "INSERT INTO rozlicz VALUES(?,?,?)");
    const std::string empty;

    // Applies one side of a posting. An empty account is skipped, and an account missing from
    // konta is added with a blank name. The month's turnover is raised, or inserted when no row
    // matched. The settlement moves only when the posting has a distinguisher and the account's
    // first three characters name a settled synthetic: a debit adds and a credit subtracts, e.g. a
    // credit of 100 on 201-2-15 with distinguisher A takes 100 off that row or inserts it at -100.
    auto side = [&](const std::string& account, double amount, bool isDebit, const std::string& distinguisher) {
      if (account.empty()) return;
      if (!findAccount.text(1, account).run()) addAccount.text(1, account).run();
      Statement& update = isDebit ? debit : credit;
      update.real(1, amount).text(2, account).text(3, month).run();
      // Zero changed rows means the account had no turnover row for this month yet.
      if (update.changes() == 0) {
        addTurnover.text(1, account).text(2, month).real(3, isDebit ? amount : 0).real(4, isDebit ? 0 : amount).run();
        ++r.turnoverInserts;
      }
      if (distinguisher.empty() || !before.settledSynthetics.count(account.substr(0, 3))) return;
      const double signedAmount = isDebit ? amount : -amount;
      settle.real(1, signedAmount).text(2, account).text(3, distinguisher).run();
      if (settle.changes() == 0) {
        addSettlement.text(1, account).text(2, distinguisher).real(3, signedAmount).run();
        ++r.settlementInserts;
      }
    };

    // Each journal document is a transaction forced to disk, as each of the
    // program's days is.
    exec(db, "PRAGMA synchronous=FULL");
    const auto start = Clock::now();
    // Postings must be grouped by SYM_DOK. The inner loop takes the run of adjacent rows with the
    // same symbol as one document and one transaction, and only the inner loop advances `i`.
    for (std::size_t i = 0; i < p.rows.size();) {
      const std::string& sym = p.rows[i][pSym];
      const auto jt = journalOf.find(sym);
      exec(db, "BEGIN");
      // The journal row goes in with zero totals and is updated after its postings; a symbol
      // without a journal row still gets one, with an empty date and text.
      insertDok.text(1, sym)
          .text(2, jt == journalOf.end() ? empty : (*jt->second)[jDate])
          .text(3, jt == journalOf.end() ? empty : (*jt->second)[jText])
          .run();
      double debits = 0, credits = 0;
      int count = 0;
      for (; i < p.rows.size() && p.rows[i][pSym] == sym; ++i, ++count) {
        const auto& row = p.rows[i];
        // The first eleven posting fields are bound by position to dkr's eleven columns, so the
        // postings table must keep dkr's column order; only KWOTA is bound as a number.
        for (int f = 0; f < 11; ++f) {
          if (f == pAmount)
            insertDkr.real(f + 1, std::atof(row[f].c_str()));
          else
            insertDkr.text(f + 1, row[f]);
        }
        insertDkr.run();
        const double amount = std::atof(row[pAmount].c_str());
        // A posting adds to the debit total only when it has a WN account, and to the credit total
        // only when it has an MA account; one with both adds to both.
        if (!row[pWn].empty()) debits += amount;
        if (!row[pMa].empty()) credits += amount;
        side(row[pWn], amount, true, row[pDist]);
        side(row[pMa], amount, false, row[pDist]);
        ++r.postings;
      }
      // operator[] yields an empty list for a document without register rows; each register row's
      // first twelve fields are bound by position as text.
      for (const auto* reg : registersOf[sym]) {
        for (int f = 0; f < 12; ++f) insertRej.text(f + 1, (*reg)[f]);
        insertRej.run();
        ++r.registers;
      }
      totalDok.real(1, count).real(2, debits).real(3, credits).text(4, sym).run();
      ++r.journals;
      exec(db, "COMMIT");
    }
    r.seconds = secondsSince(start);
  } catch (...) {
    // On any failure the connection is closed before the exception is rethrown.
    sqlite3_close(db);
    throw;
  }
  check(db, sqlite3_close(db), "close");
  return r;
}

// Timing covers the open, the writes and the close; the file is deleted after the clock stops.
// Example: 150,000 bytes go as 65,536, 65,536 and 18,928. A short write throws after closing the
// descriptor.
double pwriteFloor(const std::string& path, std::uint64_t bytes) {
  std::vector<char> block(64 * 1024, 'x');
  const auto start = Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  for (std::uint64_t at = 0; at < bytes;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), bytes - at));
    if (::pwrite(fd, block.data(), n, static_cast<off_t>(at)) != static_cast<ssize_t>(n)) {
      ::close(fd);
      throw std::runtime_error("cannot write " + path);
    }
    at += n;
  }
  ::close(fd);
  const double s = secondsSince(start);
  std::filesystem::remove(path);
  return s;
}

std::map<std::string, std::uint64_t> fileSizes(const std::string& dir) {
  std::map<std::string, std::uint64_t> out;
  // Lists only the directory's own regular files, not the contents of subdirectories, with their
  // sizes at the moment of listing.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = e.file_size();
  return out;
}

// Sums only growth: a file that shrank or vanished adds nothing, and a new file adds its whole
// size. Example: before {A: 100}, after {A: 150, B: 40} gives 90.
std::uint64_t growth(const std::map<std::string, std::uint64_t>& before,
                     const std::map<std::string, std::uint64_t>& after) {
  std::uint64_t n = 0;
  for (const auto& [name, size] : after) {
    const auto b = before.find(name);
    const std::uint64_t was = b == before.end() ? 0 : b->second;
    if (size > was) n += size - was;
  }
  return n;
}

}  // namespace scale_bench
