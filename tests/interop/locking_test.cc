// Locks and open modes between two real processes: the byte ranges other
// systems on the same files look at, refusals without waiting, exclusive
// opens, and concurrent appends.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "storage/error.h"
#include "storage/lock_layout.h"
#include "storage/runtime.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using storage::OpenStatus;
using storage::Value;
using testing_support::ChildProcess;
using testing_support::LineChannel;

// Lock offsets start here, far beyond the table's data bytes. Record n is locked as the single
// byte at kBase + n, and the file lock and the read lock each cover kBase bytes starting at kBase,
// as the tests below check.
constexpr std::uint64_t kBase = 1'000'000'000ULL;

// What a foreign program sees when it asks for a write lock on a range:
// "U" when it would be granted, else the type, start and length of the
// conflicting lock. `ofd` chooses open-file-description or classic locks.
std::string probe(const std::string& path, std::uint64_t start, std::uint64_t length, bool ofd = true) {
  // The probe opens a descriptor of its own, so it sees locks held through any other open of the
  // file. A GETLK request only reports a conflicting lock and never takes one.
  int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return "open failed";
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
  // POSIX drops every classic lock a process holds on a file when any of its descriptors for that
  // file is closed. For that reason the children probe before opening their own table.
  int rc = ::fcntl(fd, ofd ? F_OFD_GETLK : F_GETLK, &fl);
  ::close(fd);
  if (rc != 0) return "fcntl failed";
  // The kernel rewrites fl with the first conflicting lock, or sets l_type to F_UNLCK when the
  // write lock could be granted. For example, the file lock reads back as "W 1000000000
  // 1000000000".
  if (fl.l_type == F_UNLCK) return "U";
  return std::string(fl.l_type == F_WRLCK ? "W " : "R ") + std::to_string(fl.l_start) + " " + std::to_string(fl.l_len);
}

// This builds the answer probe gives for a conflicting write lock.
std::string lockText(std::uint64_t start, std::uint64_t length) {
  return "W " + std::to_string(start) + " " + std::to_string(length);
}

// The table has three fields: KTO, one character wide; NR, numeric and six wide; and OPIS, 20
// characters.
const storage::Structure kStructure = {{"KTO", 'C', 1, 0}, {"NR", 'N', 6, 0}, {"OPIS", 'C', 20, 0}};

class Locking : public ::testing::Test {
 protected:
  // Every test starts from ten records with KTO "P" and NR 1 to 10. They are written under an
  // exclusive open that is closed again, so no lock from setup is still held when the test begins.
  void SetUp() override {
    path_ = dir_.file("WSPOL.DBF");
    rt_.workspace.create(path_, kStructure);
    ASSERT_EQ(rt_.workspace.use(path_, {.exclusive = true}), OpenStatus::Ok);
    for (int i = 1; i <= 10; ++i) {
      ASSERT_TRUE(area().append());
      area().put("KTO", Value::character("P"));
      area().put("NR", Value::number(i));
    }
    rt_.workspace.close();
  }

  storage::WorkArea& area() { return *rt_.workspace.current(); }
  // This is a shared, writable open in the parent's runtime, and the parent's locks are held
  // there.
  void openShared() { ASSERT_EQ(rt_.workspace.use(path_, {}), OpenStatus::Ok); }

  testing_support::TempDir dir_;
  storage::Runtime rt_{storage::DriveMap()};
  std::string path_;
};

// Opens the table shared in a fresh runtime of the child.
struct ChildTable {
  // The table is opened in a fresh Runtime inside the child process, so its locks belong to
  // another process. Callers check status before they use area().
  explicit ChildTable(const std::string& path, storage::OpenOptions options = {}) {
    status = rt.workspace.use(path, options);
  }
  storage::WorkArea& area() { return *rt.workspace.current(); }
  storage::Runtime rt{storage::DriveMap()};
  OpenStatus status;
};

TEST_F(Locking, RecordLockIsOneByteAtBasePlusRecordNumber) {
  openShared();
  ASSERT_TRUE(area().lockRecord(5));
  ChildProcess child([&](LineChannel& out) {
    // The probes run before the child opens the table itself, so closing their descriptors cannot
    // release a lock the child holds.
    out.send(probe(path_, kBase + 5, 1));
    out.send(probe(path_, kBase + 5, 1, false));
    out.send(probe(path_, kBase + 4, 1));
    out.send(probe(path_, kBase + 6, 1));
    out.send(probe(path_, kBase, kBase));  // the whole file-lock range finds exactly the one byte
    ChildTable t(path_);
    if (t.status != OpenStatus::Ok) return 2;
    // The child's own open acts as another station. Record 5 and the file lock are refused because
    // the parent holds record 5, but record 6 is free.
    out.send(t.area().lockRecord(5) ? "got 5" : "refused 5");
    out.send(t.area().lockFile() ? "got file" : "refused file");
    out.send(t.area().lockRecord(6) ? "got 6" : "refused 6");
    return 0;
  });
  // Both kinds of probe see the parent's lock, so programs using either lock style on the same
  // file notice it.
  EXPECT_EQ(child.receive(), lockText(kBase + 5, 1)) << "open-file-description probe";
  EXPECT_EQ(child.receive(), lockText(kBase + 5, 1)) << "classic probe";
  EXPECT_EQ(child.receive(), "U");
  EXPECT_EQ(child.receive(), "U");
  EXPECT_EQ(child.receive(), lockText(kBase + 5, 1));
  EXPECT_EQ(child.receive(), "refused 5");
  EXPECT_EQ(child.receive(), "refused file");
  EXPECT_EQ(child.receive(), "got 6");
  EXPECT_EQ(child.wait(), 0);
}

// The read lock of a copy: granted on a read-only open and beside other
// readers, refused while another station writes a record, and holding off
// record locks and appends while it is held.
TEST_F(Locking, ReadLockForACopyExcludesWritersOnly) {
  openShared();
  ASSERT_TRUE(area().lockRecord(3));
  ChildProcess child([&](LineChannel& out) {
    ChildTable reader(path_, {.readOnly = true});
    if (reader.status != OpenStatus::Ok) return 2;
    // The reader is refused while the parent holds record 3, because a read lock must not coexist
    // with any writer's record lock.
    out.send(reader.area().lockForReading() ? "got" : "refused");
    out.receive();  // the parent has let record 3 go
    out.send(reader.area().lockForReading() ? "got" : "refused");
    // While the read lock is held, a probe inside the record range reports a shared read lock
    // spanning the whole range from kBase.
    out.send(probe(path_, kBase + 7, 1));
    out.receive();  // the parent has tried to write
    return 0;
  });
  EXPECT_EQ(child.receive(), "refused");
  area().unlock();
  child.send("go");
  EXPECT_EQ(child.receive(), "got");
  EXPECT_EQ(child.receive(), "R " + std::to_string(kBase) + " " + std::to_string(kBase));
  // Now the parent is the writer that is kept out: its record locks and appends are refused
  // without waiting while the child's read lock stands.
  EXPECT_FALSE(area().lockRecord(7));
  EXPECT_FALSE(area().append());
  child.send("done");
  EXPECT_EQ(child.wait(), 0);
  // The child's exit releases its read lock, so record 7 can be locked again.
  EXPECT_TRUE(area().lockRecord(7));
}

TEST_F(Locking, FileLockCoversTheWholeRecordRangeAndNothingElse) {
  openShared();
  ASSERT_TRUE(area().lockFile());
  ChildProcess child([&](LineChannel& out) {
    out.send(probe(path_, kBase, 1));
    // kBase + kBase - 1 is the last byte of the range, and the classic probe sees the same lock
    // there.
    out.send(probe(path_, kBase + kBase - 1, 1, false));
    // The byte just past the range, the byte just before it and the start of the file all stay
    // free.
    out.send(probe(path_, kBase + kBase, 1));
    out.send(probe(path_, kBase - 1, 1));
    out.send(probe(path_, 0, 4096));  // data bytes stay free
    ChildTable t(path_);
    if (t.status != OpenStatus::Ok) return 2;
    out.send(t.area().lockRecord(1) ? "got 1" : "refused 1");
    // Record 999'999'999 maps to byte kBase + 999'999'999 = 1'999'999'999, the last byte the file
    // lock covers.
    out.send(t.area().lockRecord(999'999'999) ? "got last" : "refused last");
    out.send(t.area().lockFile() ? "got file" : "refused file");
    // Appends wait briefly for the append lock, then give up.
    out.send(t.area().append() ? "appended" : "append refused");
    // The refused append added nothing, so the count is still the ten setup records.
    out.send(std::to_string(t.area().lastRec()));
    return 0;
  });
  EXPECT_EQ(child.receive(), lockText(kBase, kBase));
  EXPECT_EQ(child.receive(), lockText(kBase, kBase));
  EXPECT_EQ(child.receive(), "U");
  EXPECT_EQ(child.receive(), "U");
  EXPECT_EQ(child.receive(), "U");
  EXPECT_EQ(child.receive(), "refused 1");
  EXPECT_EQ(child.receive(), "refused last");
  EXPECT_EQ(child.receive(), "refused file");
  EXPECT_EQ(child.receive(), "append refused");
  EXPECT_EQ(child.receive(), "10");
  EXPECT_EQ(child.wait(), 0);
}

TEST_F(Locking, ReleasedLocksCanBeTakenByTheOtherProcess) {
  ChildProcess child([&](LineChannel& io) {
    ChildTable t(path_);
    if (t.status != OpenStatus::Ok) return 2;
    // The child takes the file lock before it says so, and the parent waits for that line before
    // it tries anything.
    if (!t.area().lockFile()) return 3;
    io.send("file locked");
    if (io.receive() != "release") return 4;
    t.area().unlock();
    io.send("released");
    io.receive();  // keep the table open until the parent is done
    return 0;
  });
  openShared();
  ASSERT_EQ(child.receive(), "file locked");
  // While another station holds the file lock, record locks, a second file lock and appends are
  // all refused, and the record count stays at 10.
  EXPECT_FALSE(area().lockRecord(3));
  EXPECT_FALSE(area().lockFile());
  EXPECT_FALSE(area().append());
  EXPECT_EQ(area().lastRec(), 10u);
  child.send("release");
  ASSERT_EQ(child.receive(), "released");
  // After the release the parent can take record 3, append record 11 and then also take the file
  // lock over its own record locks.
  EXPECT_TRUE(area().lockRecord(3));
  ASSERT_TRUE(area().append());
  EXPECT_EQ(area().recno(), 11u);
  EXPECT_TRUE(area().lockFile());
  area().unlock();
  child.send("done");
  EXPECT_EQ(child.wait(), 0);
}

TEST_F(Locking, FailedLocksDoNotWait) {
  // The child is killed by its alarm if a refused lock blocks; the parent
  // holds the locks until the child has finished.
  openShared();
  ASSERT_TRUE(area().lockRecord(2));
  ChildProcess child(
      [&](LineChannel& out) {
        ChildTable t(path_);
        if (t.status != OpenStatus::Ok) return 2;
        // The child makes fifty tries of each lock kind and returns 3 as soon as any is granted.
        // If a refusal blocked, the child would never reach the "refused" line.
        for (int i = 0; i < 50; ++i)
          if (t.area().lockRecord(2) || t.area().lockFile()) return 3;
        out.send("refused");
        return 0;
      },
      20);
  EXPECT_EQ(child.receive(), "refused");
  EXPECT_EQ(child.wait(), 0);
}

// Each OpenCase is one row of the open-mode table, and its name becomes the suffix of the test's
// name.
struct OpenCase {
  const char* name;
  storage::OpenOptions first;   // held by the parent
  storage::OpenOptions second;  // tried by the child and by the parent again
  OpenStatus expected;
};

class OpenModes : public Locking, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenModes, SecondOpenInAnotherProcessAndInTheSameProcess) {
  const OpenCase& c = GetParam();
  ASSERT_EQ(rt_.workspace.use(path_, c.first), OpenStatus::Ok);
  ChildProcess child([&](LineChannel& out) {
    ChildTable t(path_, c.second);
    // The child sends the numeric OpenStatus and whether the workspace's netErr flag is set, in a
    // single line the parent compares.
    out.send(std::to_string(static_cast<int>(t.status)) + (t.rt.workspace.netErr() ? " netErr" : " ok"));
    return 0;
  });
  const std::string expected =
      std::to_string(static_cast<int>(c.expected)) + (c.expected == OpenStatus::Ok ? " ok" : " netErr");
  EXPECT_EQ(child.receive(), expected) << "other process";
  EXPECT_EQ(child.wait(), 0);

  // Locks belong to the open file, so a second open in this process is
  // treated like another station's.
  storage::Runtime second{storage::DriveMap()};
  EXPECT_EQ(second.workspace.use(path_, c.second), c.expected) << "same process";
  EXPECT_EQ(second.workspace.netErr(), c.expected != OpenStatus::Ok);
  // Area 2 of the parent's own workspace opens the same file under the alias DRUGI, a third open
  // that must follow the same rule.
  rt_.workspace.select(2);
  EXPECT_EQ(rt_.workspace.use(path_, c.second, "DRUGI"), c.expected) << "same workspace, another area";
  EXPECT_EQ(rt_.workspace.netErr(), c.expected != OpenStatus::Ok);
}

// An exclusive open refuses every second open, while a shared open refuses only an exclusive one
// and admits shared and read-only opens.
INSTANTIATE_TEST_SUITE_P(
    Locking, OpenModes,
    ::testing::Values(
        OpenCase{"ExclusiveRefusesShared", {.exclusive = true}, {}, OpenStatus::SharingViolation},
        OpenCase{"ExclusiveRefusesExclusive", {.exclusive = true}, {.exclusive = true}, OpenStatus::SharingViolation},
        OpenCase{"ExclusiveRefusesReadOnly", {.exclusive = true}, {.readOnly = true}, OpenStatus::SharingViolation},
        OpenCase{"SharedRefusesExclusive", {}, {.exclusive = true}, OpenStatus::SharingViolation},
        OpenCase{"SharedAllowsShared", {}, {}, OpenStatus::Ok},
        OpenCase{"SharedAllowsReadOnly", {}, {.readOnly = true}, OpenStatus::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Locking, ClosingAnExclusiveOpenLetsOthersIn) {
  ASSERT_EQ(rt_.workspace.use(path_, {.exclusive = true}), OpenStatus::Ok);
  // Closing must release the exclusive hold; otherwise the child's exclusive open below would be
  // refused.
  rt_.workspace.close();
  ChildProcess child([&](LineChannel& out) {
    ChildTable t(path_, {.exclusive = true});
    out.send(t.status == OpenStatus::Ok ? "open" : "refused");
    return 0;
  });
  EXPECT_EQ(child.receive(), "open");
  EXPECT_EQ(child.wait(), 0);
}

TEST_F(Locking, AppendedRecordStaysLockedForTheAppender) {
  ChildProcess child([&](LineChannel& io) {
    ChildTable t(path_);
    if (t.status != OpenStatus::Ok) return 2;
    if (!t.area().append()) return 3;
    t.area().put("OPIS", Value::character("od dziecka"));
    // The child reports its new record number while it still holds that record's lock from the
    // append.
    io.send(std::to_string(t.area().recno()));
    if (io.receive() != "unlock") return 4;
    t.area().unlock();
    io.send("unlocked");
    io.receive();
    return 0;
  });
  openShared();
  std::string recnoText = child.receive();
  ASSERT_EQ(recnoText, "11");
  // The child holds a write lock on byte kBase + 11 for record 11, while byte kBase is free again.
  EXPECT_EQ(probe(path_, kBase + 11, 1), lockText(kBase + 11, 1));
  EXPECT_EQ(probe(path_, kBase, 1), "U") << "the append lock is released after the append";
  EXPECT_FALSE(area().lockRecord(11));
  EXPECT_FALSE(area().lockFile());
  child.send("unlock");
  ASSERT_EQ(child.receive(), "unlocked");
  ASSERT_TRUE(area().lockRecord(11));
  area().goTo(11);
  // OPIS is 20 characters wide and "od dziecka" is 10, so the stored value carries 10 trailing
  // blanks. The child's change is visible once it has unlocked.
  EXPECT_EQ(area().get("OPIS").text(), std::string("od dziecka") + std::string(10, ' '));
  child.send("done");
  EXPECT_EQ(child.wait(), 0);
}

TEST_F(Locking, WritingWithoutALockInSharedModeRaisesUnlocked) {
  openShared();
  area().goTo(4);
  // This runs f and returns the GenCode of the storage::Error it throws, or GenCode::None when f
  // returns normally; any other exception propagates.
  auto genCodeOf = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const storage::Error& e) {
      return e.description().genCode;
    }
    return storage::GenCode::None;
  };
  EXPECT_EQ(genCodeOf([&] { area().put("OPIS", Value::character("x")); }), storage::GenCode::Unlocked);
  EXPECT_EQ(genCodeOf([&] { area().deleteRecord(); }), storage::GenCode::Unlocked);
  // A copy of the current record buffer lets the raw table-level write below put back the same
  // contents while still passing through the lock check.
  std::vector<char> record(area().recordBuffer());
  EXPECT_EQ(genCodeOf([&] { area().table().writeRecord(4, record.data()); }), storage::GenCode::Unlocked);
  // Another record's lock does not help.
  ASSERT_TRUE(area().lockRecord(5));
  area().goTo(4);
  EXPECT_EQ(genCodeOf([&] { area().put("OPIS", Value::character("x")); }), storage::GenCode::Unlocked);
  ASSERT_TRUE(area().lockRecord(4));
  EXPECT_EQ(genCodeOf([&] { area().put("OPIS", Value::character("x")); }), storage::GenCode::None);
}

TEST_F(Locking, AnotherProcessesAppendsBecomeVisible) {
  openShared();
  ASSERT_EQ(area().lastRec(), 10u);
  // The parent sits on record 10 before the child appends. lastRec and goBottom must then see
  // records 11 to 13 without reopening the table.
  area().goBottom();
  ASSERT_EQ(area().recno(), 10u);
  ChildProcess child([&](LineChannel&) {
    ChildTable t(path_);
    if (t.status != OpenStatus::Ok) return 2;
    for (int i = 1; i <= 3; ++i) {
      if (!t.area().append()) return 3;
      t.area().put("KTO", Value::character("D"));
      t.area().put("NR", Value::number(i));
      // Each new record is unlocked before the next append.
      t.area().unlock();
    }
    return 0;
  });
  ASSERT_EQ(child.wait(), 0);
  EXPECT_EQ(area().lastRec(), 13u);
  area().goBottom();
  EXPECT_EQ(area().recno(), 13u);
  EXPECT_EQ(area().get("KTO").text(), "D");
  EXPECT_EQ(area().get("NR").num(), 3);
  // Skipping from the old last record walks into the new ones.
  area().goTo(10);
  area().skip();
  EXPECT_EQ(area().recno(), 11u);
  EXPECT_EQ(area().get("KTO").text(), "D");
}

// Each writer appends `count` records tagged with its letter and number.
int appendMany(const std::string& path, const char* who, int count, LineChannel& io) {
  ChildTable t(path);
  if (t.status != OpenStatus::Ok) return 2;
  // The ready/go handshake lets the parent start both writers only once both have opened the
  // table, so their appends overlap.
  io.send("ready");
  if (io.receive() != "go") return 3;
  for (int i = 1; i <= count; ++i) {
    if (!t.area().append()) return 4;
    std::uint32_t recno = t.area().recno();
    // The child returns 5 if the appended record is not locked, because its fields are written
    // right after.
    if (!t.area().table().recordLocked(recno)) return 5;
    t.area().put("KTO", Value::character(who));
    t.area().put("NR", Value::number(i));
    t.area().unlock();
  }
  // The child's table is closed before it reports success.
  t.rt.workspace.closeAll();
  return 0;
}

TEST_F(Locking, ConcurrentAppendsLoseNothing) {
  constexpr int kEach = 2000;
  ChildProcess a([&](LineChannel& io) { return appendMany(path_, "A", kEach, io); }, 120);
  ChildProcess b([&](LineChannel& io) { return appendMany(path_, "B", kEach, io); }, 120);
  ASSERT_EQ(a.receive(), "ready");
  ASSERT_EQ(b.receive(), "ready");
  a.send("go");
  b.send("go");
  // On failure, the next line from the child is printed with the message.
  ASSERT_EQ(a.wait(), 0) << a.receive();
  ASSERT_EQ(b.wait(), 0) << b.receive();

  std::string bytes = testing_support::readFile(path_);
  // The table is opened only after both writers have exited, exclusive and read-only.
  ASSERT_EQ(rt_.workspace.use(path_, {.exclusive = true, .readOnly = true}), OpenStatus::Ok);
  const auto& h = area().table().header();
  // 10 setup records plus 2 × 2000 appended records gives 4010.
  const std::uint32_t total = 10 + 2 * kEach;
  EXPECT_EQ(h.recordCount, total);
  // The file must be exactly the header, 4010 records and one end-of-file byte, so a lost or
  // overlapping append changes either the count or the size.
  EXPECT_EQ(bytes.size(), h.headerLength + std::size_t(total) * h.recordLength + 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);

  std::map<std::string, int> lastSeen{{"A", 0}, {"B", 0}};
  std::set<std::string> seen;
  int outOfOrder = 0;
  for (std::uint32_t r = 11; r <= total; ++r) {
    area().goTo(r);
    std::string who = area().get("KTO").text();
    int nr = static_cast<int>(area().get("NR").num());
    ASSERT_TRUE(who == "A" || who == "B") << "record " << r << " holds [" << who << "]";
    // Each tag such as A17 may appear only once; a record written twice shows up here as a
    // duplicate.
    EXPECT_TRUE(seen.insert(who + std::to_string(nr)).second) << "duplicate " << who << nr << " at record " << r;
    // Each writer numbers its records 1 to kEach in order, so NR must rise by exactly one within
    // each writer. lastSeen starts at 0, so each writer's first record must be 1.
    if (nr != lastSeen[who] + 1) ++outOfOrder;
    lastSeen[who] = nr;
  }
  // 4000 distinct tags with no duplicate means every append landed in its own record.
  EXPECT_EQ(seen.size(), std::size_t(2 * kEach));
  EXPECT_EQ(outOfOrder, 0) << "each writer's records keep its order";
  EXPECT_EQ(lastSeen["A"], kEach);
  EXPECT_EQ(lastSeen["B"], kEach);
}

}  // namespace

namespace {

TEST_F(Locking, RecordWritesBesideAppendsKeepTheRecordCount) {
  // A station that changes records writes the header's update date while
  // another station appends; the append's record count must survive.
  constexpr int kAppends = 2000;
  ChildProcess appender([&](LineChannel& io) { return appendMany(path_, "A", kAppends, io); }, 120);
  ASSERT_EQ(appender.receive(), "ready");
  ChildProcess writer(
      [&](LineChannel& io) {
        io.send("ready");
        if (io.receive() != "go") return 3;
        // Each of the 400 rounds opens the table anew as a fresh station, then locks, changes and
        // unlocks one of records 1 to 10, chosen by 1 + round % 10.
        for (int round = 0; round < 400; ++round) {
          ChildTable t(path_);
          if (t.status != OpenStatus::Ok) return 2;
          t.area().goTo(1 + round % 10);
          if (!t.area().lockRecord()) return 4;
          t.area().put("OPIS", Value::character("runda " + std::to_string(round)));
          t.area().unlock();
        }
        return 0;
      },
      120);
  ASSERT_EQ(writer.receive(), "ready");
  appender.send("go");
  writer.send("go");
  ASSERT_EQ(appender.wait(), 0) << appender.receive();
  ASSERT_EQ(writer.wait(), 0) << writer.receive();

  std::string bytes = testing_support::readFile(path_);
  ASSERT_EQ(rt_.workspace.use(path_, {.readOnly = true}), OpenStatus::Ok);
  const auto& h = area().table().header();
  // The writer only changes existing records, so the count must be the 10 setup records plus every
  // append.
  EXPECT_EQ(h.recordCount, 10u + kAppends);
  EXPECT_EQ(bytes.size(), h.headerLength + std::size_t(10 + kAppends) * h.recordLength + 1);
}

}  // namespace
