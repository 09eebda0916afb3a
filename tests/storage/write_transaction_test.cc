// Writes staged until commit, the rollback journal, and what start-up does
// with a journal an interrupted commit left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/ntx/ntx_verify.h"
#include "storage/rollback_journal.h"
#include "storage/write_transaction.h"
#include "support/held_file.h"
#include "table_helpers.h"

namespace {

using namespace table_test;
using storage::Journal;
using storage::Recovery;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

// An 8-character key NR, indexed by the fixture, and an amount with two decimals.
const storage::Structure kPostings = {{"NR", 'C', 8, 0}, {"KWOTA", 'N', 12, 2}};

// A two-record table held exclusively, with an index on NR, in a temporary directory that also
// receives the journals.
struct Ledger {
  testing_support::TempDir dir;
  std::string table = dir.file("DKR.DBF"), index = dir.file("DKR_N.NTX");
  // The trailing slash matters: the journal directory is passed as a prefix, as recoverJournals
  // also gets it.
  std::string journals = dir.path() + "/";
  storage::Runtime rt{storage::DriveMap{}};

  Ledger() {
    writeTable(table, kPostings, {{text("A1"), num(1)}, {text("A2"), num(2)}});
    rt.workspace.use(table, storage::OpenOptions{true, false});
    rt.workspace.createIndex(index, "NR");
  }
  storage::WorkArea& area() { return *rt.workspace.current(); }
  // Reads through the workspace's own handle, because the table is held exclusively.
  std::string disk(const std::string& path) { return testing_support::diskBytes(rt.workspace, path); }
  // Appends count records keyed B<i>, each with amount i; append(1, 500) adds B1..B500.
  void append(int from, int count) {
    for (int i = from; i < from + count; ++i) {
      ASSERT_TRUE(area().append());
      area().put("NR", text("B" + std::to_string(i)));
      area().put("KWOTA", num(i));
    }
  }
  // Only files whose extension is exactly ".JRN" count, since the comparison keeps case.
  std::vector<std::string> journalFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().extension() == ".JRN") out.push_back(e.path().string());
    return out;
  }
};

TEST(WriteTransaction, FilesChangeOnlyAtCommitAndReadsSeeStagedRecords) {
  Ledger l;
  const std::string tableBefore = l.disk(l.table), indexBefore = l.disk(l.index);
  storage::WriteTransaction writes(l.rt.workspace, l.journals);
  ASSERT_TRUE(writes.enlist(l.area()));
  l.append(1, 500);
  // Even after flushAll the files are unchanged, because the enlisted area's writes are staged.
  l.area().flushAll();
  EXPECT_EQ(l.disk(l.table), tableBefore);
  EXPECT_EQ(l.disk(l.index), indexBefore);
  // The area sees its own records, through the index too.
  EXPECT_EQ(l.area().lastRec(), 502u);
  // The seek goes through the NR index, and staged record B250 carries amount 250.
  EXPECT_TRUE(l.area().seek(text("B250"), false));
  EXPECT_EQ(l.area().get("KWOTA").num(), 250);

  writes.commit("Z/00001");
  // A finished commit leaves no journal file in the directory.
  EXPECT_TRUE(l.journalFiles().empty());
  // Offset 4 of the table header holds the record count as a 32-bit little-endian number: 502.
  EXPECT_EQ(le32(l.disk(l.table), 4), 502u);
  l.rt.workspace.closeAll();
  // The workspace is closed first so that verifyNtx reads a file no area holds; an empty problem
  // text means the index checked out.
  EXPECT_EQ(storage::ntx::verifyNtx(l.index).problem, "");
}

TEST(WriteTransaction, UncommittedChangesNeverReachTheFiles) {
  Ledger l;
  const std::string tableBefore = l.disk(l.table), indexBefore = l.disk(l.index);
  {
    storage::WriteTransaction writes(l.rt.workspace, l.journals);
    writes.enlist(l.area());
    l.append(1, 50);
    // The first batch is committed, so 2 + 50 = 52 records are on disk.
    writes.commit("Z/00001");
    const std::string committed = l.disk(l.table);
    // The second batch is staged after the commit and stays off disk, even when flushed.
    l.append(51, 50);
    l.area().flushAll();
    EXPECT_EQ(l.disk(l.table), committed);
  }
  // The transaction went without a commit: closing the table writes none
  // of the second batch.
  l.rt.workspace.closeAll();
  // Still 52: the transaction ended without a second commit, so its 50 staged records were
  // dropped; the table and index still differ from the start because of the first commit.
  EXPECT_EQ(le32(l.disk(l.table), 4), 52u);
  EXPECT_NE(l.disk(l.table), tableBefore);
  EXPECT_NE(l.disk(l.index), indexBefore);
}

// A journal over three files, with the files as an interrupted commit can
// leave them: the writes in commit order, cut after `cut` bytes.
struct Interrupted {
  testing_support::TempDir dir;
  std::vector<std::string> before, after;
  Journal journal;
  std::string journalPath = dir.file("POB1_1.JRN");

  Interrupted() {
    // 9000, 5000 and 100 bytes: one file is overwritten inside, one grows to 8000 and one shrinks
    // to 40.
    before = {std::string(9000, 'a'), std::string(5000, 'b'), std::string(100, 'c')};
    after = before;
    // Bytes 8200..8499 fall in the page at 8192 and "HDR!" falls in page 0; the page at 4096 is
    // untouched, so file 0 journals two ranges.
    after[0].replace(8200, 300, std::string(300, 'A'));  // a record
    after[0].replace(4, 4, "HDR!");                      // the header
    after[1] += std::string(3000, 'B');                  // appended
    after[2].resize(40);                                 // cut shorter
    journal.label = "Z/00007";
    for (std::size_t i = 0; i < before.size(); ++i) {
      const std::string path = dir.file("F" + std::to_string(i));
      writeFile(path, before[i]);
      storage::JournalFile f;
      f.path = path;
      f.lengthBefore = before[i].size();
      f.lengthAfter = after[i].size();
      // Whole 4096-byte pages, as a commit journals them.
      const std::size_t longest = std::max(before[i].size(), after[i].size());
      // Pages run to the longer length; min() keeps substr from passing a shorter file's end, and
      // zero padding makes both images 4096 bytes, so they compare equal only when nothing
      // changed.
      for (std::size_t at = 0; at < longest; at += 4096) {
        storage::JournalRange r;
        r.offset = at;
        r.before = before[i].substr(std::min(at, before[i].size()), 4096);
        r.after = after[i].substr(std::min(at, after[i].size()), 4096);
        r.before.resize(4096, '\0');
        r.after.resize(4096, '\0');
        if (r.before != r.after) f.ranges.push_back(r);
      }
      journal.files.push_back(f);
    }
  }
  std::string path(std::size_t i) const { return journal.files[i].path; }
  void leaveJournal() {
    storage::platform::File held;
    // held lives only for this call, so later recovery does not find the journal busy.
    ASSERT_EQ(storage::writeJournal(journalPath, journal, &held), 0);
  }
  // The first `files` files fully written, then `bytes` of the next one.
  void writeAfter(std::size_t files, std::size_t bytes) {
    // For cut {1, 6000}: file 0 is written whole; file 1 (5000 bytes) gets n = min(6000, 8000) =
    // 6000 bytes of its after image and grows to 6000. For {2, 10}, file 2 keeps 100 bytes with
    // its first 10 replaced.
    for (std::size_t i = 0; i < files; ++i) writeFile(path(i), after[i]);
    if (files < before.size()) {
      std::string partial = before[files];
      const std::size_t n = std::min(bytes, after[files].size());
      if (partial.size() < n) partial.resize(n, '\0');
      partial.replace(0, n, after[files].substr(0, n));
      writeFile(path(files), partial);
    }
  }
};

TEST(RollbackJournal, AnInterruptedCommitIsRolledBackWhereverItStopped) {
  // The cuts range from no file write at all, through a partial header, a partial record page and
  // a partly grown or partly shortened file, to all three files fully written.
  const std::vector<std::pair<std::size_t, std::size_t>> cuts = {{0, 0},    {0, 4},  {0, 8300}, {1, 0},
                                                                 {1, 6000}, {2, 10}, {3, 0}};
  for (const auto& [files, bytes] : cuts) {
    SCOPED_TRACE(std::to_string(files) + " files and " + std::to_string(bytes) + " bytes");
    Interrupted t;
    t.leaveJournal();
    t.writeAfter(files, bytes);
    const Recovery r = storage::recoverJournal(t.journalPath, false);
    EXPECT_EQ(r.outcome, Recovery::Outcome::RolledBack);
    EXPECT_EQ(r.label, "Z/00007");
    for (std::size_t i = 0; i < t.before.size(); ++i) EXPECT_EQ(readFile(t.path(i)), t.before[i]) << i;
    // A rolled-back journal is deleted.
    EXPECT_FALSE(fs::exists(t.journalPath));
  }
}

TEST(RollbackJournal, FilesAnotherProgramChangedAreLeftAloneUnlessForced) {
  Interrupted t;
  t.leaveJournal();
  t.writeAfter(1, 0);
  // Another program appended to the second file since.
  writeFile(t.path(1), t.before[1] + "xyz");
  const std::string changed = readFile(t.path(1)), first = readFile(t.path(0));
  Recovery r = storage::recoverJournal(t.journalPath, false);
  EXPECT_EQ(r.outcome, Recovery::Outcome::FilesChanged);
  EXPECT_EQ(r.changedFiles, std::vector<std::string>{t.path(1)});
  // Without force, recovery restores no file, not even file 0, and keeps the journal.
  EXPECT_EQ(readFile(t.path(0)), first);
  EXPECT_EQ(readFile(t.path(1)), changed);
  EXPECT_TRUE(fs::exists(t.journalPath));

  // With force it rolls back all files anyway and deletes the journal.
  r = storage::recoverJournal(t.journalPath, true);
  EXPECT_EQ(r.outcome, Recovery::Outcome::RolledBack);
  EXPECT_EQ(readFile(t.path(0)), t.before[0]);
  EXPECT_FALSE(fs::exists(t.journalPath));
}

TEST(RollbackJournal, AJournalCutShortIsDroppedAndALiveOneLeftAlone) {
  Interrupted t;
  const std::string whole = storage::encodeJournal(t.journal);
  // The encoded journal is missing its last 3 bytes, so it is dropped and deleted and no file is
  // touched.
  writeFile(t.journalPath, whole.substr(0, whole.size() - 3));
  EXPECT_EQ(storage::recoverJournal(t.journalPath, false).outcome, Recovery::Outcome::Discarded);
  EXPECT_FALSE(fs::exists(t.journalPath));
  for (std::size_t i = 0; i < t.before.size(); ++i) EXPECT_EQ(readFile(t.path(i)), t.before[i]);

  // Its writer still holds it: a running commit.
  storage::platform::File held;
  ASSERT_EQ(storage::writeJournal(t.journalPath, t.journal, &held), 0);
  t.writeAfter(1, 100);
  // The directory scan finds the journal still held and reports Busy, leaving file 0 in its
  // written state; once the handle closes, the same scan rolls back.
  const std::vector<Recovery> found = storage::recoverJournals(t.dir.path() + "/", false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].outcome, Recovery::Outcome::Busy);
  EXPECT_EQ(readFile(t.path(0)), t.after[0]);
  held.close();
  EXPECT_EQ(storage::recoverJournals(t.dir.path() + "/", false).at(0).outcome, Recovery::Outcome::RolledBack);
}

// The checksum of journals written by the earlier build: FNV-1a, byte by
// byte, little-endian before the end mark.
std::string withBytewiseChecksum(std::string journal) {
  // A magic text replaces the first 8 bytes. The hash covers all but the last 16 bytes and is
  // stored low byte first in the first 8 of them; for a 1000-byte journal it covers bytes 0..983
  // and is stored at 984..991.
  journal.replace(0, 8, "POBJRN01");
  const std::size_t body = journal.size() - 16;
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < body; ++i) h = (h ^ static_cast<unsigned char>(journal[i])) * 1099511628211ull;
  for (int i = 0; i < 8; ++i) journal[body + i] = static_cast<char>(h >> (8 * i));
  return journal;
}

TEST(RollbackJournal, AJournalOfTheEarlierFormRollsBackAndADamagedOneIsDropped) {
  {
    Interrupted t;
    writeFile(t.journalPath, withBytewiseChecksum(storage::encodeJournal(t.journal)));
    t.writeAfter(1, 100);
    EXPECT_EQ(storage::recoverJournal(t.journalPath, false).outcome, Recovery::Outcome::RolledBack);
    for (std::size_t i = 0; i < t.before.size(); ++i) EXPECT_EQ(readFile(t.path(i)), t.before[i]);
  }
  // A byte changed anywhere in the body: the journal cannot be trusted, and
  // a journal that was never whole was never followed by file writes.
  Interrupted t;
  std::string damaged = storage::encodeJournal(t.journal);
  // Flips one bit of the middle byte.
  damaged[damaged.size() / 2] ^= 0x10;
  writeFile(t.journalPath, damaged);
  EXPECT_EQ(storage::recoverJournal(t.journalPath, false).outcome, Recovery::Outcome::Discarded);
  for (std::size_t i = 0; i < t.before.size(); ++i) EXPECT_EQ(readFile(t.path(i)), t.before[i]);
}

// Written piece by piece, large page images straight from memory between
// gathered small pieces: the file holds exactly the journal's bytes.
TEST(RollbackJournal, AJournalOnDiskIsItsBytesInOrder) {
  testing_support::TempDir dir;
  Journal journal;
  journal.label = "S/00012";
  // Small and large files alternate; each has two ranges of pages*4096 bytes, at 0 and at
  // pages*4096, filled with a letter chosen by file index, so file 3 carries two 409600-byte
  // images.
  for (std::size_t pages : {1u, 20u, 2u, 100u, 40u, 1u}) {
    storage::JournalFile f;
    f.path = dir.file("T" + std::to_string(journal.files.size()));
    f.lengthBefore = 4096;
    f.lengthAfter = pages * 4096;
    storage::JournalRange r;
    r.offset = 0;
    r.before.assign(pages * 4096, static_cast<char>('a' + journal.files.size()));
    r.after.assign(pages * 4096, static_cast<char>('A' + journal.files.size()));
    f.ranges = {r, r};
    f.ranges[1].offset = pages * 4096;
    journal.files.push_back(f);
  }
  const std::string path = dir.file("POB1_2.JRN");
  storage::platform::File held;
  ASSERT_EQ(storage::writeJournal(path, journal, &held), 0);
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing both long strings.
  EXPECT_TRUE(readFile(path) == storage::encodeJournal(journal));
  Journal back;
  ASSERT_TRUE(storage::decodeJournal(readFile(path), &back));
  EXPECT_EQ(back.files.size(), journal.files.size());
  // File 3 holds the largest range.
  EXPECT_EQ(back.files[3].ranges[1].after, journal.files[3].ranges[1].after);
}

}  // namespace
