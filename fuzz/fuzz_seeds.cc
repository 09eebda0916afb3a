// Writes the seed corpora of the fuzz targets from tables and indexes made
// by our own writer, the way the test fixtures make them:
//   fuzz_seeds DIR   ->  DIR/dbf/*, DIR/ntx/*, DIR/expr/*
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "storage/ntx/ntx_index.h"
#include "storage/runtime.h"

namespace fs = std::filesystem;
using storage::Value;

namespace {

// A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeSeed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// deleteSome marks every even-numbered row deleted after its fields are written.
struct TableSeed {
  const char* name;
  storage::Structure structure;
  int rows;
  bool deleteSome;
};

void tableSeeds(const fs::path& work, const fs::path& out) {
  // The seeds cover an empty table, character, numeric, date and logical fields, memos, and a
  // 300-character field.
  const TableSeed seeds[] = {
      {"empty", {{"NAZWA", 'C', 10, 0}}, 0, false},
      {"text", {{"NAZWA", 'C', 12, 0}, {"KOD", 'C', 3, 0}}, 4, false},
      {"numbers", {{"KWOTA", 'N', 12, 2}, {"ILE", 'N', 5, 0}, {"KURS", 'N', 10, 4}}, 5, true},
      {"dates", {{"DATA", 'D', 8, 0}, {"JEST", 'L', 1, 0}}, 3, true},
      {"memo", {{"NAZWA", 'C', 8, 0}, {"OPIS", 'M', 10, 0}}, 3, false},
      {"wide", {{"TRESC", 'C', 300, 0}, {"KWOTA", 'N', 19, 4}}, 2, false},
      {"mixed",
       {{"NR", 'N', 6, 0}, {"DATA", 'D', 8, 0}, {"NAZWA", 'C', 20, 0}, {"OK", 'L', 1, 0}, {"UWAGI", 'M', 10, 0}},
       6,
       true},
  };
  for (const auto& s : seeds) {
    fs::path dbf = work / (std::string(s.name) + ".DBF");
    fs::path dbt = work / (std::string(s.name) + ".DBT");
    // Each table gets its own runtime and is closed before its files are read back.
    storage::Runtime rt{storage::DriveMap{}};
    rt.workspace.create(dbf.string(), s.structure);
    rt.workspace.use(dbf.string(), storage::OpenOptions{true, false});
    storage::WorkArea& area = *rt.workspace.current();
    for (int r = 1; r <= s.rows; ++r) {
      area.append();
      for (int f = 1; f <= area.fieldCount(); ++f) {
        const auto& field = area.field(f);
        switch (field.type) {
          case 'C':
            area.put(f, Value::character("wiersz " + std::to_string(r)));
            break;
          case 'M':
            // Memo length grows with the row, 200 bytes per row: row 3 holds 600.
            area.put(f, Value::character(std::string(static_cast<std::size_t>(r) * 200, 'm')));
            break;
          case 'N':
          case 'F':
            // Row 1 gives -7.5 and row 2 gives 5, so both signs appear, within the field's length
            // and decimals.
            area.put(f, Value::number(r * 12.5 - 20, field.length, field.decimals));
            break;
          case 'D':
            // Row 3 gives 2024-04-03; with at most 6 rows every day is valid.
            area.put(f, Value::date(storage::Date::fromYmd(2024, 1 + r % 12, r)));
            break;
          case 'L':
            area.put(f, Value::logical(r % 2 == 1));
            break;
        }
      }
      if (s.deleteSome && r % 2 == 0) area.deleteRecord();
    }
    rt.workspace.closeAll();
    // Tables without a memo field have no .dbt; the empty memo string then packs a table with
    // nothing after it, and the reader removes F.DBT.
    std::string memo = fs::exists(dbt) ? readAll(dbt) : std::string();
    writeSeed(out / "dbf", s.name, storage_fuzz::packTable(readAll(dbf), memo));
  }
}

// A nonzero decimals value switches the key expression to KWOTA.
struct IndexSeed {
  const char* name;
  int keyLength;
  int entries;
  bool unique;
  int decimals;
};

void indexSeeds(const fs::path& work, const fs::path& out) {
  const IndexSeed seeds[] = {
      {"empty", 10, 0, false, 0},  {"one", 8, 1, false, 0},       {"small", 10, 20, false, 0},
      {"dups", 4, 60, false, 0},   {"unique", 6, 60, true, 0},    {"levels", 12, 400, false, 0},
      {"long", 100, 40, false, 0}, {"numeric", 10, 50, false, 2},
  };
  for (const auto& s : seeds) {
    namespace ntx = storage::ntx;
    fs::path path = work / (std::string(s.name) + ".NTX");
    ntx::NtxDefinition def;
    def.keyExpression = s.decimals ? "KWOTA" : "NAZWA";
    def.keyLength = s.keyLength;
    def.decimals = s.decimals;
    def.unique = s.unique;
    ntx::NtxKeyList keys(s.keyLength);
    for (int i = 1; i <= s.entries; ++i) {
      // For "dups" the modulus is 60 / 3 + 1 = 21, so values 0 to 20 each come up about three
      // times; for "one" it is 1, giving "0".
      std::string key = std::to_string((i * 37) % (s.entries / 3 + 1));
      // Left-padded with spaces to the key length: with length 4, "17" becomes "  17". max(0, ...)
      // keeps the pad from going negative.
      key.insert(0, static_cast<std::size_t>(std::max(0, s.keyLength - static_cast<int>(key.size()))), ' ');
      keys.add(key, static_cast<std::uint32_t>(i));
    }
    // reset() destroys the returned handle so the file is written out before readAll.
    ntx::NtxIndex::create(path.string(), def, std::move(keys)).reset();
    writeSeed(out / "ntx", s.name, readAll(path));
  }
}

// Files are named e1, e2, ... in order. The texts use the E table's fields and the X and S
// variables that evaluateText sets.
void expressionSeeds(const fs::path& out) {
  const char* texts[] = {
      "12",
      ".5",
      ".T.",
      "NIL",
      "{}",
      "{1, 'a', {2}}",
      "{|x| x}",
      "1 + 2 * 3",
      "(1 + 2) * 3",
      "2 ** 3 ** 2",
      "-2 ^ 2",
      "10 % 3",
      "- - 3",
      "(1, 2, 3)",
      "'ab' + 'cd'",
      "'A' - 'B  '",
      "'bc' $ 'abcd'",
      "'ABC' == 'ABC '",
      "'ABC' <> 'X'",
      "'Ą' > 'Z'",
      "DATA + 1",
      "DATA - STOD('20240101')",
      "EMPTY(STOD('') + 5)",
      ".F. < .T.",
      "{1} == {1}",
      ".T. .AND. .F.",
      ".NOT. .T.",
      "!.F.",
      ".T. .OR. 1/0 = 0",
      "iif(.T., 1, UNDEFINED_X)",
      "IIF(.F., 1/0, 'b')",
      "iif(.F., 1,)",
      "{1, {2, 3}}[2][1]",
      "{1, {2, 3}}[2, 2]",
      "X := X + 1, X * 2",
      "X++",
      "--X",
      "X += 3",
      "S := 0, AEVAL({1, 2, 3}, {|x, i| S := S + i}, 2), S",
      "eval({|x| x := x * 2, x + 1}, 4)",
      "&S",
      "&(S) + '!'",
      "E->NAZWA",
      "M->X",
      "NAZWA + 'x'",
      "KWOTA * 2",
      "UPPER(TRIM(NAZWA))",
      "SUBSTR(NAZWA, 2, 3)",
      "STR(KWOTA, 12, 2)",
      "STRZERO(X, 5)",
      "TRANSFORM(KWOTA, '@Z 999,999.99')",
      "TRANSFORM(NAZWA, '@!')",
      "PADL(S, 20, '*')",
      "REPLICATE('ab', 3)",
      "DTOS(DATE())",
      "CTOD('12.03.24')",
      "ZAOKR(1.005, 2)",
      "VAL('1.25') * 2",
      "LEN(ARRAY(2, 4)[2])",
      "ASCAN({1, 2}, 2)",
      "ACLONE({1, {2}})",
      "DBSEEK('beta')",
      "FOUND()",
      "RECNO()",
      "EOF()",
      "INDEXKEY(1)",
      "FIELDNAME(2)",
      "FIELDGET(1)",
      "FIELDBLOCK('NAZWA')",
      "EVAL(FIELDBLOCK('KWOTA'))",
      "TYPE('NAZWA')",
      "VALTYPE(OPIS)",
      "OPIS",
      "LEN(OPIS)",
      "SELECT('E')",
      "ORDKEY(1)",
      "STRTRAN(S, 'e', 'E')",
      "AT('k', S)",
      "STUFF(S, 2, 1, 'XY')",
      "ROUND(X / 3, 2)",
      "MAX(DATA, STOD('20200101'))",
      "LAT_MAZ(S)",
      "E->(RECNO())",
  };
  int n = 0;
  for (const char* t : texts) writeSeed(out / "expr", "e" + std::to_string(++n), t);
}

}  // namespace

// Raw reports as the report generator writes them (page setup, double
// width, underline, page breaks) and emulation files.
void emulationSeeds(const fs::path& out) {
  // Lengths are given explicitly; two of these strings contain zero bytes, which the const char*
  // constructor alone would stop at.
  const std::string setup("\x1b@\x1bl\x03\x12\x1bM", 8);
  const std::string wide("\x1bW\x01TYTUL\x1bW\x00", 11);
  const std::string under("\x1b-\x01 1  pozycja \x1b-\x00", 17);
  const std::string seeds[] = {
      setup + "\r\nFirma   " + wide + "\r\n-----\r\n" + under + "\r\n\x0c\r" + setup + "\r\n- koniec -",
      "\x1b"
      "Bgruby\x1b"
      "b \x1bIpochyly\x1bi \x1bUpodkr\x1bu \x1bSprzekr\x1bs\r\n\x1b\x0c\x1b\x14\x1b\x08x\rY\r\n",
      "1234567890123FAKTURA VAT Nr 1/24\r\n1234567890123DUPLIKAT Data wyst. 01.01.24\r\n",
      std::string(1500, 'x') + "\r\n\x1b",
  };
  int n = 0;
  for (const std::string& seed : seeds) writeSeed(out / "emulation", "seed" + std::to_string(++n), seed);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  fs::path out = argv[1];
  fs::path work = out / "work";
  // Cleared first so files from an earlier run are not packed into seeds, and removed again at the
  // end.
  fs::remove_all(work);
  fs::create_directories(work);
  tableSeeds(work, out);
  indexSeeds(work, out);
  expressionSeeds(out);
  emulationSeeds(out);
  fs::remove_all(work);
  return 0;
}
