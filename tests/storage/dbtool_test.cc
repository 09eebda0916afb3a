// The dbtool program: output formats and exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using namespace storage::literals;
using storage::Date;
using testing_support::Outcome;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::shellQuoted;
using testing_support::TempDir;

namespace {

class DbTool : public testing::Test {
 protected:
  // Runs dbtool with already quoted arguments.
  Outcome run(const std::string& args) { return testing_support::runProgram(DBTOOL_PATH, args, dir.path()); }
  // Writes three rows: a full row, a row with empty text and date, and a row with only NAZWA set;
  // record 2, the one named in the last argument, is the one that dump --all marks deleted.
  void writeSample() {
    writeTable(
        table,
        {{"NAZWA", 'C', 12, 0}, {"KWOTA", 'N', 10, 2}, {"DATA", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"OPIS", 'M', 10, 0}},
        {{text("Żółw"_cp), num(12.5), Value::date(Date::fromYmd(2024, 3, 15)), Value::logical(true),
          text("notatka ą"_cp)},
         {text("usunięty"_cp), num(-3), Value::date(Date{}), Value::logical(false), text("")},
         {text("  spacja")}},
        {2});
  }
  TempDir dir;
  // Declared after `dir`, so the path is built from an existing temp dir.
  std::string table = dir.file("PROBA.DBF");
};

TEST_F(DbTool, DumpShowsLiveRecordsAsUtf8Text) {
  writeSample();
  const std::string before = readFile(table);
  Outcome r = run("dump " + shellQuoted(table));
  EXPECT_EQ(r.status, 0) << r.err;
  // The deleted record 2 is left out; the third row's unset fields come out as 0.00, an empty
  // date, F and an empty memo.
  EXPECT_EQ(r.out,
            "NAZWA|KWOTA|DATA|OK|OPIS\n"
            "Żółw|12.50|20240315|T|notatka ą\n"
            "  spacja|0.00||F|\n");
  EXPECT_EQ(r.err, "");
  // dump only reads: the table's bytes stay the same.
  EXPECT_EQ(readFile(table), before);
}

TEST_F(DbTool, DumpAllMarksDeletedRecords) {
  writeSample();
  // --all is accepted both before and after the path.
  for (const std::string& args : {"dump --all " + shellQuoted(table), "dump " + shellQuoted(table) + " --all"}) {
    SCOPED_TRACE(args);
    Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "*|NAZWA|KWOTA|DATA|OK|OPIS\n"
              " |Żółw|12.50|20240315|T|notatka ą\n"
              "*|usunięty|-3.00||F|\n"
              " |  spacja|0.00||F|\n");
  }
}

TEST_F(DbTool, DumpOfAnEmptyTableIsTheHeaderLine) {
  writeTable(table, {{"A", 'C', 3, 0}, {"B", 'N', 5, 0}}, {});
  Outcome r = run("dump " + shellQuoted(table));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "A|B\n");
}

TEST_F(DbTool, InfoListsStructureAndCount) {
  writeSample();
  Outcome r = run("info " + shellQuoted(table));
  EXPECT_EQ(r.status, 0) << r.err;
  // 193 is a 32-byte file header plus 5 × 32-byte field descriptors plus 1 terminator byte; 42 is
  // 1 deletion-flag byte plus 12 + 10 + 8 + 1 + 10.
  for (const std::string& line :
       {"table: " + table, std::string("version: 0x83"), std::string("records: 3"), std::string("header length: 193"),
        std::string("record length: 42"), std::string("fields: 5"), std::string("  1 NAZWA      C    12  0"),
        std::string("  2 KWOTA      N    10  2"), std::string("  3 DATA       D     8  0"),
        std::string("  4 OK         L     1  0"), std::string("  5 OPIS       M    10  0")})
    EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << "missing '" << line << "' in\n" << r.out;
}

TEST_F(DbTool, CreateBuildsTheTableFromItsDescription) {
  Outcome r =
      run("create " + shellQuoted(table) + " " + shellQuoted("nazwa C 300 0, KWOTA N 12 2, DATA D, OK L, OPIS M"));
  ASSERT_EQ(r.status, 0) << r.err;
  // A memo field makes create write a PROBA.DBT beside the table.
  EXPECT_TRUE(std::filesystem::exists(dir.file("PROBA.DBT")));
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(table, storage::OpenOptions{}), storage::OpenStatus::Ok);
  auto s = rt.workspace.current()->table().structure();
  const Structure expected = {
      {"NAZWA", 'C', 300, 0}, {"KWOTA", 'N', 12, 2}, {"DATA", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"OPIS", 'M', 10, 0}};
  ASSERT_EQ(s.size(), expected.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(s[i].name, expected[i].name);
    EXPECT_EQ(s[i].type, expected[i].type);
    EXPECT_EQ(s[i].length, expected[i].length);
    EXPECT_EQ(s[i].decimals, expected[i].decimals);
  }
  EXPECT_EQ(rt.workspace.current()->lastRec(), 0u);
}

TEST_F(DbTool, CreateRefusesAnExistingTableUnlessForced) {
  writeSample();
  const std::string before = readFile(table);
  const std::string spec = shellQuoted("A C 3 0");
  // The name in another letter case is the same table.
  const std::string other = shellQuoted(dir.file("proba.dbf"));
  Outcome r = run("create " + other + " " + spec);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_TRUE(readFile(table) == before) << "the table was replaced";
  // No second, lower-case file appears, so the name was matched to the existing PROBA.DBF.
  EXPECT_FALSE(std::filesystem::exists(dir.file("proba.dbf")));

  for (const std::string& args : {"create --force " + shellQuoted(table) + " " + spec,
                                  "create " + shellQuoted(table) + " " + spec + " --force"}) {
    SCOPED_TRACE(args);
    // The sample is rewritten before each form, so each --force run replaces a three-record table;
    // records 0 and fields 1 prove the replacement.
    writeSample();
    r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    Outcome info = run("info " + shellQuoted(table));
    EXPECT_NE(info.out.find("records: 0\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("fields: 1\n"), std::string::npos) << info.out;
  }
}

// Arithmetic as the program does it: a division by zero gives 0 and the
// tool says so on standard error.
TEST_F(DbTool, EvalReplacesADivisionByZeroWithZero) {
  struct Case {
    const char* expression;
    int status;
    const char* out;
    bool note;
  } cases[] = {
      {"10 / 0", 0, "N 0\n", true},     {"5 + 10 / 0", 0, "N 5\n", true}, {"7 % 0", 0, "N 0\n", true},
      {"10 / 4", 0, "N 2.50\n", false}, {"NIEMA / 0", 1, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Outcome r = run("eval " + shellQuoted(c.expression));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    // The note must appear exactly when a division by zero happened, and not for 10 / 4.
    EXPECT_EQ(r.err.find("division by zero replaced by 0") != std::string::npos, c.note) << r.err;
  }
}

TEST_F(DbTool, ExitStatusSeparatesUsageFromDataProblems) {
  writeSample();
  std::string corrupt = dir.file("ZLY.DBF");
  std::string bytes = readFile(table);
  // Offset 4 holds the record count, now 99 against the 3 records stored, which info reports as
  // "header counts 99 records".
  putLe32(bytes, 4, 99);
  testing_support::writeFile(corrupt, bytes);
  // The memo file is copied too, so the record count is the table's only fault.
  testing_support::writeFile(dir.file("ZLY.DBT"), readFile(dir.file("PROBA.DBT")));

  struct Case {
    std::string args;
    int status;
    // An empty errorText is found at position 0, so it checks nothing.
    const char* errorText;  // expected in stderr, "" = no check
  } cases[] = {
      {"", 2, "usage"},
      {"--help", 0, ""},
      {"frobnicate " + shellQuoted(table), 2, "unknown command"},
      {"info", 2, "usage"},
      {"info " + shellQuoted(table) + " " + shellQuoted(table), 2, "usage"},
      {"dump", 2, "usage"},
      {"dump --all", 2, "usage"},
      {"create " + shellQuoted(dir.file("N.DBF")), 2, "usage"},
      {"create " + shellQuoted(dir.file("N.DBF")) + " ''", 2, "no fields"},
      {"create " + shellQuoted(dir.file("N.DBF")) + " 'NAZWA'", 2, "type"},
      {"create " + shellQuoted(dir.file("N.DBF")) + " 'NAZWA C'", 2, "length"},
      {"info " + shellQuoted(dir.file("BRAK.DBF")), 1, "BRAK.DBF"},
      {"dump " + shellQuoted(dir.file("BRAK.DBF")), 1, "not found"},
      {"info " + shellQuoted(corrupt), 1, "header counts 99 records"},
      {"dump " + shellQuoted(corrupt), 1, "ZLY.DBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("dbtool " + c.args);
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.errorText), std::string::npos) << r.err;
    // Every failing status must come with some text on stderr.
    if (c.status != 0) {
      EXPECT_NE(r.err, "");
    }
  }
  // No failed create may leave N.DBF behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("N.DBF")));
}

}  // namespace
