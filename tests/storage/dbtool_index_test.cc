// dbtool's index commands end to end on real files: ntx, index, check,
// seek, and reindex repairing what check reports.
#include <gtest/gtest.h>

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
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Wraps each path or expression in shell quotes so that `run`, which takes one preformatted
// argument string, hands it to dbtool as a single argument.
std::string q(const std::string& s) { return testing_support::shellQuoted(s); }

class DbToolIndex : public testing::Test {
 protected:
  // Builds a 400-row table with three key types (character, numeric, date) so that one fixture can
  // feed an index of each kind.
  DbToolIndex() {
    std::vector<std::vector<Value>> rows;
    // Because 37 and 400 share no factor, (i * 37) % 400 visits every value 0..399 once, so the
    // codes K1000..K1399 are all distinct; for i = 1 this gives K1037, amount 1 % 20 - 10 = -9 and
    // date 2024-02-02, the record that the seek cases expect.
    for (int i = 1; i <= 400; ++i)
      rows.push_back({text("K" + std::to_string(1000 + (i * 37) % 400)), num(i % 20 - 10),
                      Value::date(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28))});
    // Row 5 (i = 5: amount -5, month 6, day 6) gets a non-ASCII key, so seek must match code-page
    // text as well as plain ASCII.
    rows[4][0] = text("Żaba"_cp);
    writeTable(table, {{"KOD", 'C', 6, 0}, {"KWOTA", 'N', 5, 1}, {"DATA", 'D', 8, 0}}, rows, {7});
  }
  Outcome run(const std::string& args) { return testing_support::runProgram(DBTOOL_PATH, args, dir.path()); }
  TempDir dir;
  // These members are initialised in declaration order, so `dir` already exists when `dir.file`
  // names the files; moving `dir` below them would use it before it is built.
  std::string table = dir.file("T.DBF");
  std::string byCode = dir.file("KOD.NTX");
  std::string byAmount = dir.file("KWOTA.NTX");
  std::string byDate = dir.file("DATA.NTX");
};

}  // namespace

// Only amounts i % 20 - 10 with i % 20 in 11..19 are above 0, which is 9 rows in every 20, so 400
// / 20 * 9 = 180 keys pass the condition.
TEST_F(DbToolIndex, IndexThenNtxShowsTheHeader) {
  Outcome r = run("index " + q(table) + " " + q(byAmount) + " KWOTA " + q("KWOTA > 0"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, byAmount + ": 180 keys\n");
  r = run("ntx " + q(byAmount));
  ASSERT_EQ(r.status, 0) << r.err;
  // Each line is a substring check; root, max entries, half and update counter are matched by
  // their label only, so their values are free to change.
  for (const char* line : {"signature: 7\n", "root: ", "free list: 0\n", "item size: 13\n", "key length: 5\n",
                           "decimals: 1\n", "max entries: ", "half: ", "key: KWOTA\n", "unique: no\n",
                           "descending: no\n", "condition: KWOTA > 0\n", "update counter: "})
    EXPECT_NE(r.out.find(line), std::string::npos) << "missing '" << line << "' in\n" << r.out;
}

// Exit status of seek is 0 for found, 1 for not found and 2 for input that cannot be read as the
// index's key type.
TEST_F(DbToolIndex, CheckAcceptsFreshIndexesAndSeekFindsEachKeyType) {
  ASSERT_EQ(run("index " + q(table) + " " + q(byCode) + " KOD").status, 0);
  ASSERT_EQ(run("index " + q(table) + " " + q(byAmount) + " KWOTA").status, 0);
  ASSERT_EQ(run("index " + q(table) + " " + q(byDate) + " DATA").status, 0);
  Outcome r = run("check " + q(table) + " " + q(byCode) + " " + q(byAmount) + " " + q(byDate));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(byCode + ": ok, 400 keys"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(byDate + ": ok, 400 keys"), std::string::npos) << r.out;

  // Not found is exit status 1, as grep has it.
  struct Case {
    std::string index, value, expected;
    int status;
  };
  // The -9 key belongs to 20 rows (i = 1, 21, 41, …) and the seek must land on record 1; 4.5
  // misses because every amount is a whole number from -10 to 9, and 20250101 misses because every
  // date is in 2024.
  const Case cases[] = {
      {byCode, "Żaba", "found record 5\nKOD|KWOTA|DATA\nŻaba|-5.0|20240606\n", 0},
      {byCode, "K1037", "found record 1\nKOD|KWOTA|DATA\nK1037|-9.0|20240202\n", 0},
      {byCode, "K9", "not found\n", 1},
      {byAmount, "-9", "found record 1\nKOD|KWOTA|DATA\nK1037|-9.0|20240202\n", 0},
      {byAmount, "4.5", "not found\n", 1},
      {byDate, "20240202", "found record 1\nKOD|KWOTA|DATA\nK1037|-9.0|20240202\n", 0},
      {byDate, "20250101", "not found\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index + " " + c.value);
    Outcome s = run("seek " + q(table) + " " + q(c.index) + " " + q(c.value));
    EXPECT_EQ(s.status, c.status) << s.err;
    EXPECT_EQ(s.out, c.expected);
  }
  // A date key must be given as YYYYMMDD; the dashed form is a usage error, not a miss.
  EXPECT_EQ(run("seek " + q(table) + " " + q(byDate) + " 2024-02-02").status, 2);
  // Text that is not a number cannot be a numeric key, so this is status 2, unlike the well-formed
  // but absent 4.5.
  EXPECT_EQ(run("seek " + q(table) + " " + q(byAmount) + " x1").status, 2);
}

TEST_F(DbToolIndex, CheckReportsDamageAndReindexRepairsIt) {
  ASSERT_EQ(run("index " + q(table) + " " + q(byCode) + " KOD").status, 0);
  const std::string healthy = readFile(byCode);
  // Pages of this file: key length 6 gives at most 56 entries a page; the
  // header names the root, the first page after the header is a leaf.
  const std::uint32_t root = le32(healthy, 4);
  // A root past offset 1024 means the root is not the first leaf, so the 400 keys (more than the
  // 56 a page holds) have formed more than one level.
  ASSERT_GT(root, 1024u);
  // Read from the header for the "page count too big" case, which writes one more than this limit.
  const unsigned max = le16(healthy, 18);
  const std::size_t leaf = 1024;
  // The two slots after the page's 16-bit entry count give the offsets of the first two entries;
  // the lambdas below write the 6 key bytes, which start 8 bytes into each entry.
  const unsigned slot0 = le16(healthy, leaf + 2), slot1 = le16(healthy, leaf + 4);
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* problem;
  };
  // Each lambda damages one thing: a first key of ZZZZZZ now sorts above the second; the second
  // entry takes the first's key, so its record no longer agrees; the count drops, so a record
  // loses its key; the count exceeds the maximum; the root points 100000 pages out.
  const Case cases[] = {
      {"out-of-order keys", [&](std::string& b) { b.replace(leaf + slot0 + 8, 6, "ZZZZZZ"); }, "out of order"},
      {"wrong key", [&](std::string& b) { b.replace(leaf + slot1 + 8, 6, std::string(b, leaf + slot0 + 8, 6)); },
       "has key"},
      {"missing key",
       [&](std::string& b) {
         // The leaf's last entry goes: its count drops by one.
         putLe16(b, leaf, le16(b, leaf) - 1);
       },
       "no key for record"},
      {"page count too big", [&](std::string& b) { putLe16(b, leaf, max + 1); }, "more than the maximum"},
      {"root outside the file", [&](std::string& b) { putLe32(b, 4, 1024u * 100000u); }, "outside the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the untouched bytes, so damage from one case never carries into the
    // next.
    std::string bytes = healthy;
    c.damage(bytes);
    writeFile(byCode, bytes);
    Outcome r = run("check " + q(table) + " " + q(byCode));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(byCode + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    // reindex rebuilds from the table itself, so it must report all 400 keys whatever the damage
    // was.
    Outcome fix = run("reindex " + q(table) + " " + q(byCode));
    EXPECT_EQ(fix.status, 0) << fix.err;
    EXPECT_EQ(fix.out, byCode + ": rebuilt, 400 keys\n");
    // A clean check afterwards shows that the rebuilt file, not just the report, is whole.
    Outcome again = run("check " + q(table) + " " + q(byCode));
    EXPECT_EQ(again.status, 0) << again.err;
  }
}

TEST_F(DbToolIndex, ReindexOfAnUnreadableHeaderFailsClearly) {
  // 2048 bytes is enough for a header and a page, yet carries no index header.
  writeFile(byCode, std::string(2048, 'x'));
  Outcome r = run("reindex " + q(table) + " " + q(byCode));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot rebuild: the header is not an index header"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(byCode), std::string::npos) << r.err;
  // A failed rebuild must leave the file byte for byte as it was.
  EXPECT_EQ(readFile(byCode), std::string(2048, 'x'));
  Outcome n = run("ntx " + q(byCode));
  EXPECT_EQ(n.status, 1);
  EXPECT_NE(n.err.find("not an index file"), std::string::npos) << n.err;
  // ntx must fail before printing any field, not part way through.
  EXPECT_EQ(n.out, "") << "no header fields for a file that is not an index";
}

// Another process (this one) holds the table open; the tool says which way.
TEST_F(DbToolIndex, ReindexNamesTheOpenThatKeepsItOut) {
  ASSERT_EQ(run("index " + q(table) + " " + q(byCode) + " KOD").status, 0);
  const std::string before = readFile(byCode);
  struct Case {
    bool exclusive;
    std::string command;
    const char* message;
  } cases[] = {
      {false, "reindex", "table is open elsewhere in shared use; this command needs it exclusively"},
      {true, "reindex", "table is in exclusive use elsewhere"},
      {true, "check", "table is in exclusive use elsewhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + (c.exclusive ? " against an exclusive open" : " against a shared open"));
    // A fresh holder is built in each iteration, and its open mode comes from the case.
    storage::Runtime holder{storage::DriveMap{}};
    ASSERT_EQ(holder.workspace.use(table, storage::OpenOptions{c.exclusive, false}), storage::OpenStatus::Ok);
    Outcome r = run(c.command + " " + q(table) + " " + q(byCode));
    EXPECT_EQ(r.status, 1);
    // The message names both the kind of open that blocks the tool and the table path after ": ".
    EXPECT_NE(r.err.find(std::string(c.message) + ": " + table), std::string::npos) << r.err;
    // Neither the refused reindex nor the refused check may write to the index.
    EXPECT_TRUE(readFile(byCode) == before) << "the index was written";
  }
}

TEST_F(DbToolIndex, UsageErrors) {
  // Each command is one argument short, which is a usage error, status 2.
  for (const std::string& args : {std::string("ntx"), "check " + q(table), "reindex " + q(table),
                                  "index " + q(table) + " " + q(byCode), "seek " + q(table) + " " + q(byCode)}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(run(args).status, 2);
  }
}
