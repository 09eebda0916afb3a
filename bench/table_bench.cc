// Appends and scans a table of ledger postings through the work-area API, and
// measures the same work done by the floor (plain sequential file I/O of the
// very same bytes) and by SQLite, in the same run and the same temp directory.
//
//   bench_table [N] [--repeat R] [--dir DIR] [--ours-only]
//
// N records (default 1,000,000) of 120 bytes are generated up front from a
// fixed seed, so every contender gets identical rows and generation is not
// timed. Each measurement is repeated R times (default 3) and the best time
// is shown. Everything reads from the page cache; no contender forces data
// to disk (SQLite runs with synchronous=OFF to match). The run checks that
// every contender wrote and read back the same rows (count, sum of KWOTA and
// digests of every field), and that the floor's file is byte for byte the
// table our API wrote; it exits 1 when anything disagrees, 2 on bad usage.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "storage/codepage.h"
#include "storage/dbf_header.h"
#include "storage/error.h"
#include "storage/runtime.h"

namespace {

using namespace storage::literals;
using storage::Value;

// ---------------------------------------------------------------- the rows

struct FieldDef {
  const char* name;
  char type;
  int length;
  int decimals;
};

// A journal posting line; NR_DOK brings the record to 120 bytes with the
// deleted flag.
constexpr FieldDef kFields[] = {
    {"SYM_DOK", 'C', 7, 0}, {"POZ", 'C', 4, 0},  {"TRESC", 'C', 40, 0}, {"KWOTA", 'N', 12, 2},  {"WN", 'C', 15, 0},
    {"MA", 'C', 15, 0},     {"DATA", 'D', 8, 0}, {"KOD", 'C', 3, 0},    {"NR_DOK", 'C', 15, 0},
};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];
// One byte for the deleted flag plus the field widths: 1 + 7 + 4 + 40 + 12 + 15 + 15 + 8 + 3 + 15
// = 120. The static_assert pins this, so any change to kFields must keep the record length.
constexpr int kRecordLength = [] {
  int n = 1;
  for (const auto& f : kFields) n += f.length;
  return n;
}();
static_assert(kRecordLength == 120);

// The widths of all 'C' fields together, 7 + 4 + 40 + 15 + 15 + 3 + 15 = 99 bytes, which is the
// size of Row::text.
constexpr int kTextBytes = [] {
  int n = 0;
  for (const auto& f : kFields) n += f.type == 'C' ? f.length : 0;
  return n;
}();
// Seven text fields; the other two fields are the amount and the date.
constexpr int kTextFields = [] {
  int n = 0;
  for (const auto& f : kFields) n += f.type == 'C';
  return n;
}();

// The text fields of a row side by side at their field widths, with their
// lengths (no trailing blanks, never empty), then the date and the amount.
struct Row {
  // Each text field sits at its field width, blank-padded, at the offset TextSlots gives.
  char text[kTextBytes];
  // Trimmed lengths of at most 40, so one byte each is enough; indexed by text-field index, not by
  // field number.
  std::uint8_t textLength[kTextFields];
  // The date as its eight DTOS characters, kept so the floor and SQLite can write it without
  // formatting.
  char dtos[8];
  storage::Date date;
  std::int64_t cents;
};

// Where each field's text starts inside Row::text, and its index among the
// text fields (-1 for other types).
struct TextSlots {
  std::array<int, kFieldCount> offset{};
  std::array<int, kFieldCount> index{};
  // Example: SYM_DOK starts at 0, POZ at 7, TRESC at 11, WN at 51, MA at 66, KOD at 81 and NR_DOK
  // at 84; KWOTA and DATA get index -1 and do not advance the offset.
  TextSlots() {
    int off = 0, idx = 0;
    for (int i = 0; i < kFieldCount; ++i) {
      index[i] = kFields[i].type == 'C' ? idx++ : -1;
      offset[i] = off;
      if (kFields[i].type == 'C') off += kFields[i].length;
    }
  }
  // Valid only for 'C' fields: for the others the index is -1, which is not a position in
  // textLength.
  std::string_view text(const Row& r, int field) const { return {r.text + offset[field], r.textLength[index[field]]}; }
};
const TextSlots kSlots;

// What a reader saw: enough to tell that every field of every row came back.
struct Digest {
  std::uint64_t count = 0;
  std::int64_t cents = 0;       // sum of KWOTA in grosze
  std::uint64_t textBytes = 0;  // sum of text lengths without trailing blanks
  std::uint64_t textSum = 0;    // sum over text fields of (first byte + 256 * last byte)
  std::int64_t days = 0;        // sum of the dates' day numbers

  bool operator==(const Digest&) const = default;
  // Trailing blanks are cut before counting, so a padded DBF field and SQLite's unpadded text give
  // the same digest; an all-blank field adds nothing to textSum.
  void addText(std::string_view padded) {
    std::size_t n = padded.size();
    while (n > 0 && padded[n - 1] == ' ') --n;
    textBytes += n;
    if (n) textSum += static_cast<unsigned char>(padded[0]) + 256u * static_cast<unsigned char>(padded[n - 1]);
  }
};

// Amounts print as a whole part and a cent part, with llabs keeping the cents positive, e.g. -1234
// grosze shows as -12.34.
std::string describe(const Digest& d) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "count=%llu kwota=%lld.%02lld text=%llu/%llu days=%lld",
                static_cast<unsigned long long>(d.count), static_cast<long long>(d.cents / 100),
                static_cast<long long>(std::llabs(d.cents % 100)), static_cast<unsigned long long>(d.textBytes),
                static_cast<unsigned long long>(d.textSum), static_cast<long long>(d.days));
  return buf;
}

std::vector<Row> generateRows(std::size_t n) {
  // std::mt19937_64's sequence is fixed by the standard; distributions are
  // not, so values are taken from it directly.
  std::mt19937_64 rng(20240301);
  // Modulo on the raw 64-bit output gives the same values with every standard library. The order
  // of the pick calls below fixes each row, so inserting or reordering a call changes all the
  // data.
  auto pick = [&](std::uint64_t k) { return static_cast<std::size_t>(rng() % k); };
  const std::vector<std::string> symbols = {"FVS", "FZK", "WZ", "PZ", "KP", "KW", "RK", "PK"};
  const std::vector<std::string> what = {"Sprzedaż towarów"_cp, "Zakup materiałów"_cp,   "Usługa transportowa"_cp,
                                         "Opłata za najem"_cp,  "Zapłata należności"_cp, "Wpłata gotówki"_cp,
                                         "Korekta faktury"_cp,  "Przeksięgowanie"_cp};
  const std::vector<std::string> who = {"PHU Jeżyk s.c."_cp,          "Łódzkie Zakłady Mięsne"_cp,
                                        "Spółdzielnia Ogrodnicza"_cp, "Zakład Ślusarski Kowalczyk"_cp,
                                        "Hurtownia Żabka"_cp,         "Przedsiębiorstwo Budowlane Gęś"_cp};
  const std::vector<std::string> accounts = {"201-2-", "202-1-", "221-1", "131-1", "100", "401-05", "731-1-01", "300"};
  const std::vector<std::string> kinds = {"A", "B", "VAT", "K1", "ZW", "NP"};

  std::vector<Row> rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    Row& r = rows[i];
    std::memset(r.text, ' ', sizeof r.text);
    std::string values[kTextFields];
    // The same number goes into SYM_DOK and NR_DOK, e.g. 42 gives FVS42 and FV/42/03/2024; the
    // longest, 9999, fills both widths exactly.
    std::string number = std::to_string(1 + pick(9999));
    values[kSlots.index[0]] = symbols[pick(symbols.size())] + number;
    // POZ cycles from 1 to 40 and is right-aligned, e.g. row 0 gets "   1"; its leading blanks are
    // data, and only trailing blanks are trimmed.
    std::string line = std::to_string(i % 40 + 1);
    values[kSlots.index[1]] = std::string(4 - line.size(), ' ') + line;  // as STR(n, 4) gives it
    values[kSlots.index[2]] = what[pick(what.size())] + " " + who[pick(who.size())];
    // Half the time a number of up to four digits follows the account prefix, e.g. "731-1-01" plus
    // "9999" is 12 characters, within WN's 15.
    values[kSlots.index[4]] = accounts[pick(accounts.size())] + (pick(2) ? std::to_string(pick(10000)) : "");
    values[kSlots.index[5]] = accounts[pick(accounts.size())] + (pick(2) ? std::to_string(pick(10000)) : "");
    values[kSlots.index[7]] = kinds[pick(kinds.size())];
    values[kSlots.index[8]] = "FV/" + number + "/03/2024";
    for (int f = 0; f < kFieldCount; ++f) {
      if (kFields[f].type != 'C') continue;
      std::string& v = values[kSlots.index[f]];
      // Values are cut to the field width, then trailing blanks are dropped but never the last
      // character, so every stored length is at least one, as Row promises.
      if (v.size() > static_cast<std::size_t>(kFields[f].length)) v.resize(kFields[f].length);
      while (v.size() > 1 && v.back() == ' ') v.pop_back();
      std::memcpy(r.text + kSlots.offset[f], v.data(), v.size());
      r.textLength[kSlots.index[f]] = static_cast<std::uint8_t>(v.size());
    }
    // Days 1 to 31, all valid in March.
    r.date = storage::Date::fromYmd(2024, 3, static_cast<int>(1 + pick(31)));
    std::memcpy(r.dtos, r.date.dtos().data(), 8);
    // Amounts range from 0.01 to 50,000.00 and about one in twenty is negative; the longest text,
    // -50000.00, fits the 12-byte field.
    std::int64_t cents = static_cast<std::int64_t>(1 + pick(5'000'000));
    r.cents = pick(20) == 0 ? -cents : cents;
  }
  return rows;
}

// Computed from the generated rows alone, so each reader is checked against what was generated
// rather than against another reader.
Digest expectedDigest(const std::vector<Row>& rows) {
  Digest d;
  for (const Row& r : rows) {
    ++d.count;
    for (int f = 0; f < kFieldCount; ++f)
      if (kFields[f].type == 'C') d.addText(kSlots.text(r, f));
    d.cents += r.cents;
    d.days += r.date.julian();
  }
  return d;
}

storage::Structure structure() {
  storage::Structure s;
  for (const auto& f : kFields) s.push_back({f.name, f.type, f.length, f.decimals});
  return s;
}

// ---------------------------------------------------------------- timing

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Rounds instead of truncating: 12.35 is not exact as a double, and 12.35 * 100 can land just
// under 1235, which llround still turns into 1235.
std::int64_t toCents(double amount) { return std::llround(amount * 100.0); }

// ---------------------------------------------------------------- ours

double oursAppend(const std::string& path, const std::vector<Row>& rows) {
  // The clock includes building the runtime, creating and opening the table and the final close,
  // so setup costs count as part of the append time.
  auto start = Clock::now();
  storage::Runtime rt(storage::DriveMap{});
  auto& ws = rt.workspace;
  ws.create(path, structure());
  if (ws.use(path, storage::OpenOptions{true, false}) != storage::OpenStatus::Ok)
    throw std::runtime_error("cannot open " + path);
  storage::WorkArea& area = *ws.current();
  // floorWrite, floorRead and sameTableBytes all assume a 120-byte record, so a different layout
  // from the API stops the run here.
  if (area.table().recordLength() != kRecordLength) throw std::runtime_error("unexpected record length");
  // Positions are looked up once, as compiled expressions cache them.
  int pos[kFieldCount];
  for (int f = 0; f < kFieldCount; ++f) pos[f] = area.fieldPos(kFields[f].name);
  for (const Row& r : rows) {
    // A refused append throws; otherwise every field of the new record is set, so no field keeps a
    // default.
    if (!area.append()) throw std::runtime_error("append refused");
    for (int f = 0; f < kFieldCount; ++f) {
      switch (kFields[f].type) {
        case 'C':
          area.put(pos[f], Value::character(std::string(kSlots.text(r, f))));
          break;
        case 'N':
          // The amount goes in as a double with width 12 and 2 decimals, the same N(12,2) layout
          // that formatAmount produces.
          area.put(pos[f], Value::number(static_cast<double>(r.cents) / 100.0, 12, 2));
          break;
        case 'D':
          area.put(pos[f], Value::date(r.date));
          break;
      }
    }
  }
  ws.close();
  return secondsSince(start);
}

// `exclusive` is passed through as the first open option. The digest is stored in *out only after
// the table is closed, and the time covers the open and the close.
double oursScan(const std::string& path, bool exclusive, Digest* out) {
  auto start = Clock::now();
  storage::Runtime rt(storage::DriveMap{});
  auto& ws = rt.workspace;
  if (ws.use(path, storage::OpenOptions{exclusive, false}) != storage::OpenStatus::Ok)
    throw std::runtime_error("cannot open " + path);
  storage::WorkArea& area = *ws.current();
  int pos[kFieldCount];
  for (int f = 0; f < kFieldCount; ++f) pos[f] = area.fieldPos(kFields[f].name);
  Digest d;
  // Visits every record from the top until eof and turns each field into the digest's units: texts
  // trimmed, amounts rounded to grosze, dates as day numbers.
  for (area.goTop(); !area.eof(); area.skip(1)) {
    ++d.count;
    for (int f = 0; f < kFieldCount; ++f) {
      Value v = area.get(pos[f]);
      switch (kFields[f].type) {
        case 'C':
          d.addText(v.text());
          break;
        case 'N':
          d.cents += toCents(v.num());
          break;
        case 'D':
          d.days += v.dateValue().julian();
          break;
      }
    }
  }
  ws.close();
  *out = d;
  return secondsSince(start);
}

// ---------------------------------------------------------------- floor

constexpr std::size_t kFloorBuffer = 1 << 20;

void writeAll(int fd, const char* data, std::size_t n) {
  // Repeats until all n bytes are written, since write may take fewer; a call interrupted by a
  // signal is retried, and any other error throws with errno's text.
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("write: ") + std::strerror(errno));
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Right-aligned "-1234.56" in 12 bytes, as the N(12,2) field holds it.
void formatAmount(std::int64_t cents, char* out) {
  char tmp[24];
  int n = 0;
  // Digits are built backwards (the two cent digits, the point, at least one whole digit, then the
  // sign) and copied right-aligned. Example: -1234 gives "-12.34" after six blanks, and 5 gives
  // "0.05". The caller must keep the text within 12 characters.
  std::uint64_t a = cents < 0 ? static_cast<std::uint64_t>(-cents) : static_cast<std::uint64_t>(cents);
  tmp[n++] = static_cast<char>('0' + a % 10);
  a /= 10;
  tmp[n++] = static_cast<char>('0' + a % 10);
  a /= 10;
  tmp[n++] = '.';
  do {
    tmp[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a);
  if (cents < 0) tmp[n++] = '-';
  std::memset(out, ' ', 12 - n);
  for (int i = 0; i < n; ++i) out[12 - 1 - i] = tmp[i];
}

// Skips blanks, takes an optional minus, then reads digits with a point, stopping at the first
// other character, and scales to grosze by the digits seen after the point: "      -12.34" gives
// -1234, and "12.5" gives 1250.
std::int64_t parseAmount(const char* p, const char* end) {
  while (p < end && *p == ' ') ++p;
  bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::int64_t v = 0;
  int decimals = -1;
  for (; p < end; ++p) {
    if (*p == '.')
      decimals = 0;
    else if (*p >= '0' && *p <= '9') {
      v = v * 10 + (*p - '0');
      if (decimals >= 0) ++decimals;
    } else
      break;
  }
  for (; decimals < 2; ++decimals) v *= 10;
  return negative ? -v : v;
}

// The table's header block as our API writes it for these rows.
std::vector<std::uint8_t> headerBlock(std::uint32_t count) {
  int recordLength = 0;
  auto fields = storage::layoutFields(structure(), &recordLength);
  storage::DbfHeader h;
  // The update date is today's, as the API stamps it. The day can change between this call and the
  // API's write, which is why sameTableBytes skips those three bytes.
  storage::Date today = storage::Date::today();
  h.updateYear = static_cast<std::uint8_t>(today.year() - 1900);
  h.updateMonth = static_cast<std::uint8_t>(today.month());
  h.updateDay = static_cast<std::uint8_t>(today.day());
  h.recordCount = count;
  // The header, one descriptor per field and one more byte; the floor writes its records straight
  // after this, and floorRead seeks past exactly this many bytes.
  h.headerLength =
      static_cast<std::uint16_t>(storage::kDbfHeaderSize + storage::kDbfFieldDescriptorSize * fields.size() + 1);
  h.recordLength = static_cast<std::uint16_t>(recordLength);
  return storage::encodeHeaderBlock(h, fields);
}

// Builds records in a 1 MiB buffer that starts with the header and flushes whenever the next
// 120-byte record would not fit; the time covers everything from open to close.
double floorWrite(const std::string& path, const std::vector<Row>& rows, const std::vector<std::uint8_t>& header) {
  auto start = Clock::now();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  std::vector<char> buf(kFloorBuffer);
  std::size_t used = header.size();
  std::memcpy(buf.data(), header.data(), used);
  for (const Row& r : rows) {
    if (used + kRecordLength > buf.size()) {
      writeAll(fd, buf.data(), used);
      used = 0;
    }
    char* rec = buf.data() + used;
    // Each record starts with the live flag, then the fields in declaration order, with texts
    // blank-padded to their widths.
    rec[0] = storage::kRecordLive;
    char* out = rec + 1;
    for (int f = 0; f < kFieldCount; ++f) {
      switch (kFields[f].type) {
        case 'C': {
          std::string_view t = kSlots.text(r, f);
          std::memcpy(out, t.data(), t.size());
          std::memset(out + t.size(), ' ', kFields[f].length - t.size());
          break;
        }
        case 'N':
          formatAmount(r.cents, out);
          break;
        case 'D':
          std::memcpy(out, r.dtos, 8);
          break;
      }
      out += kFields[f].length;
    }
    used += kRecordLength;
  }
  // A buffer filled to its last byte is flushed first so that the end-of-file mark always has
  // room.
  if (used == buf.size()) {
    writeAll(fd, buf.data(), used);
    used = 0;
  }
  buf[used++] = static_cast<char>(storage::kDbfEofMark);
  writeAll(fd, buf.data(), used);
  ::close(fd);
  return secondsSince(start);
}

double floorRead(const std::string& path, std::size_t headerLength, Digest* out) {
  auto start = Clock::now();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  // Chunks of whole records after the header; the end mark is left over.
  std::vector<char> buf(kFloorBuffer / kRecordLength * kRecordLength);
  // The header is skipped by its known length, not parsed.
  if (::lseek(fd, static_cast<off_t>(headerLength), SEEK_SET) < 0) throw std::runtime_error("seek failed");
  Digest d;
  std::size_t have = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf.data() + have, buf.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("read failed");
    }
    have += static_cast<std::size_t>(n);
    // Only whole records are digested; a partial one is moved to the front and completed by the
    // next read. At end of file the single leftover byte, the end mark, is never read as a record.
    std::size_t whole = have / kRecordLength;
    for (std::size_t i = 0; i < whole; ++i) {
      const char* rec = buf.data() + i * kRecordLength;
      ++d.count;
      const char* p = rec + 1;
      for (int f = 0; f < kFieldCount; ++f) {
        switch (kFields[f].type) {
          case 'C':
            d.addText({p, static_cast<std::size_t>(kFields[f].length)});
            break;
          case 'N':
            d.cents += parseAmount(p, p + kFields[f].length);
            break;
          case 'D':
            d.days += storage::Date::fromDtos({p, 8}).julian();
            break;
        }
        p += kFields[f].length;
      }
    }
    std::size_t rest = have - whole * kRecordLength;
    std::memmove(buf.data(), buf.data() + whole * kRecordLength, rest);
    have = rest;
    // A zero read means end of file; what was left is digested first, then the loop stops.
    if (n == 0) break;
  }
  ::close(fd);
  *out = d;
  return secondsSince(start);
}

// ---------------------------------------------------------------- SQLite

void check(sqlite3* db, int rc, const char* what) {
  // Accepts DONE and ROW as well as OK so that sqlite3_step results can go through it.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const std::string& sql) {
  check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// Creates ksieg with REAL for the amount and TEXT for everything else, the date as its DTOS text,
// and inserts all rows in one transaction with durability off; texts go in trimmed, not padded.
double sqliteInsert(const std::string& path, const std::vector<Row>& rows) {
  auto start = Clock::now();
  sqlite3* db = nullptr;
  check(db, sqlite3_open(path.c_str(), &db), "open");
  exec(db, "PRAGMA synchronous=OFF");
  std::string create = "CREATE TABLE ksieg(", insert = "INSERT INTO ksieg VALUES(";
  for (int f = 0; f < kFieldCount; ++f) {
    create += std::string(f ? ", " : "") + kFields[f].name + (kFields[f].type == 'N' ? " REAL" : " TEXT");
    insert += f ? ", ?" : "?";
  }
  exec(db, create + ")");
  exec(db, "BEGIN");
  sqlite3_stmt* stmt = nullptr;
  check(db, sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &stmt, nullptr), "prepare");
  for (const Row& r : rows) {
    for (int f = 0; f < kFieldCount; ++f) {
      switch (kFields[f].type) {
        case 'C': {
          std::string_view t = kSlots.text(r, f);
          // SQLITE_STATIC leaves the bytes uncopied, which requires them to outlive the step; the
          // rows vector lives through the whole insert.
          sqlite3_bind_text(stmt, f + 1, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
          break;
        }
        case 'N':
          sqlite3_bind_double(stmt, f + 1, static_cast<double>(r.cents) / 100.0);
          break;
        case 'D':
          sqlite3_bind_text(stmt, f + 1, r.dtos, 8, SQLITE_STATIC);
          break;
      }
    }
    check(db, sqlite3_step(stmt), "insert");
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  exec(db, "COMMIT");
  check(db, sqlite3_close(db), "close");
  return secondsSince(start);
}

double sqliteScan(const std::string& path, Digest* out) {
  auto start = Clock::now();
  sqlite3* db = nullptr;
  // Opened read-only. A NULL column reads as an empty text, and sqlite3_column_bytes is asked
  // after sqlite3_column_text so it gives that text's length.
  check(db, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), "open");
  sqlite3_stmt* stmt = nullptr;
  check(db, sqlite3_prepare_v2(db, "SELECT * FROM ksieg", -1, &stmt, nullptr), "prepare");
  Digest d;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++d.count;
    for (int f = 0; f < kFieldCount; ++f) {
      switch (kFields[f].type) {
        case 'C': {
          auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, f));
          d.addText({text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, f))});
          break;
        }
        case 'N':
          d.cents += toCents(sqlite3_column_double(stmt, f));
          break;
        case 'D': {
          auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, f));
          d.days += storage::Date::fromDtos(text ? text : "").julian();
          break;
        }
      }
    }
  }
  // The loop ends on the first code that is not a row; DONE passes the check, and an error throws
  // before the digest is handed back.
  check(db, rc, "select");
  sqlite3_finalize(stmt);
  check(db, sqlite3_close(db), "close");
  *out = d;
  return secondsSince(start);
}

// ---------------------------------------------------------------- checks

std::string readWholeFile(const std::string& path) {
  std::string bytes;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Returns an empty string when the file cannot be opened; a read error simply ends the loop.
  if (fd < 0) return bytes;
  char buf[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

// The floor's file is what a correct table of these rows must be; only the
// update date may differ (the day may have changed between the two writes).
bool sameTableBytes(const std::string& ours, const std::string& floor) {
  std::string a = readWholeFile(ours), b = readWholeFile(floor);
  if (a.size() != b.size()) {
    std::fprintf(stderr, "FAIL: %s has %zu bytes, the floor's file %zu\n", ours.c_str(), a.size(), b.size());
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Bytes 1 to 3 hold the update year, month and day, which headerBlock and the API each take
    // from their own today.
    if (i >= 1 && i <= 3) continue;
    if (a[i] != b[i]) {
      std::fprintf(stderr, "FAIL: %s differs from the floor's file first at byte %zu (record %zu)\n", ours.c_str(), i,
                   i < b.size() ? i / kRecordLength : 0);
      return false;
    }
  }
  return true;
}

bool expectDigest(const char* who, const Digest& got, const Digest& want) {
  if (got == want) return true;
  // Prints both digests on a mismatch so the differing totals are visible.
  std::fprintf(stderr, "FAIL: %s read %s, expected %s\n", who, describe(got).c_str(), describe(want).c_str());
  return false;
}

// ---------------------------------------------------------------- main

struct Best {
  double seconds = 0;
  // Zero stands for no measurement yet, so the first time is taken as it is and later ones keep
  // the minimum; a contender that never ran stays at zero.
  void add(double s) { seconds = seconds == 0 ? s : std::min(seconds, s); }
};

void printRow(const char* op, double ours, double floor, double sqlite, bool peers) {
  if (!peers) {
    std::printf("%-18s %10.3f\n", op, ours);
    return;
  }
  // Ratios above 1 mean ours took longer, e.g. 0.6 s against 0.2 s shows 3.0.
  std::printf("%-18s %10.3f %10.3f %10.3f %11.1f %11.2f\n", op, ours, floor, sqlite, ours / floor, ours / sqlite);
}

int usage() {
  std::fprintf(stderr, "usage: bench_table [N] [--repeat R] [--dir DIR] [--ours-only]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t n = 1'000'000;
  int repeat = 3;
  std::string parent;
  bool peers = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    char* end = nullptr;
    // An option missing its value falls through to the last branch and counts as bad usage.
    if (a == "--repeat" && i + 1 < argc) {
      repeat = static_cast<int>(std::strtol(argv[++i], &end, 10));
      if (*end || repeat < 1) return usage();
    } else if (a == "--dir" && i + 1 < argc) {
      parent = argv[++i];
    } else if (a == "--ours-only") {
      peers = false;
    } else if (!a.empty() && a[0] != '-') {
      unsigned long long v = std::strtoull(argv[i], &end, 10);
      // N must be a whole number from 1 to 100,000,000 with nothing after it, which also keeps the
      // header's 32-bit record count in range.
      if (*end || v == 0 || v > 100'000'000) return usage();
      n = static_cast<std::size_t>(v);
    } else {
      return usage();
    }
  }

  namespace fs = std::filesystem;
  // mkdtemp replaces the XXXXXX in place, so the pattern is copied into a writable, NUL-terminated
  // buffer.
  std::string pattern = (parent.empty() ? fs::temp_directory_path().string() : parent) + "/bench_table.XXXXXX";
  std::vector<char> dirName(pattern.begin(), pattern.end());
  dirName.push_back('\0');
  if (!::mkdtemp(dirName.data())) {
    std::fprintf(stderr, "cannot create a directory from %s\n", pattern.c_str());
    return 2;
  }
  const std::string dir = dirName.data();
  const std::string oursPath = dir + "/KSIEG.DBF", floorPath = dir + "/floor.dat", sqlitePath = dir + "/ksieg.db";

  bool ok = true;
  try {
    std::vector<Row> rows = generateRows(n);
    const Digest want = expectedDigest(rows);
    const auto header = headerBlock(static_cast<std::uint32_t>(n));
    Best append[3], scanExclusive, scanShared, scanFloor, scanSqlite;
    // Repeating stops after the first failed check; each repetition removes the old files so every
    // append starts from an empty table, and each scan reads the file just written.
    for (int rep = 0; rep < repeat && ok; ++rep) {
      fs::remove(oursPath);
      append[0].add(oursAppend(oursPath, rows));
      if (peers) {
        fs::remove(floorPath);
        append[1].add(floorWrite(floorPath, rows, header));
        fs::remove(sqlitePath);
        append[2].add(sqliteInsert(sqlitePath, rows));
      }
      Digest got;
      scanExclusive.add(oursScan(oursPath, true, &got));
      ok &= expectDigest("our exclusive scan", got, want);
      scanShared.add(oursScan(oursPath, false, &got));
      ok &= expectDigest("our shared scan", got, want);
      if (peers) {
        scanFloor.add(floorRead(floorPath, header.size(), &got));
        ok &= expectDigest("the floor's scan", got, want);
        scanSqlite.add(sqliteScan(sqlitePath, &got));
        ok &= expectDigest("SQLite's scan", got, want);
      }
    }
    // The byte comparison runs once, after all repetitions, and only when every digest matched and
    // the floor wrote its file.
    if (ok && peers) ok = sameTableBytes(oursPath, floorPath);

    std::printf("%zu records of %d bytes (%.1f MiB), best of %d, files in %s\n", n, kRecordLength,
                static_cast<double>(n) * kRecordLength / (1 << 20), repeat, dir.c_str());
    if (peers)
      std::printf("%-18s %10s %10s %10s %11s %11s\n", "operation", "ours (s)", "floor (s)", "sqlite (s)", "ours/floor",
                  "ours/sqlite");
    else
      std::printf("%-18s %10s\n", "operation", "ours (s)");
    printRow("append", append[0].seconds, append[1].seconds, append[2].seconds, peers);
    printRow("scan (exclusive)", scanExclusive.seconds, scanFloor.seconds, scanSqlite.seconds, peers);
    printRow("scan (shared)", scanShared.seconds, scanFloor.seconds, scanSqlite.seconds, peers);
    std::printf("checks: %s (%s)\n", ok ? "passed" : "FAILED", describe(want).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FAIL: %s\n", e.what());
    ok = false;
  }
  std::error_code ignored;
  // Cleanup takes an error_code so a failed removal does not throw, and the exit code still
  // reflects the checks.
  fs::remove_all(dir, ignored);
  return ok ? 0 : 1;
}
