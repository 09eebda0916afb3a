#include "storage/rollback_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/platform/file.h"

namespace storage {

namespace {

// Journals are written in the second form; a journal of the first (a
// byte-wise checksum), left by an earlier build, is still read.
constexpr char kMagic[] = "POBJRN02";
constexpr char kMagicBytewise[] = "POBJRN01";
constexpr char kEnd[] = "POBJEND1";
constexpr std::size_t kMagicSize = 8;

std::uint64_t fnv1a(const char* data, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

// Eight bytes a step: a journal holds every page a day changed, twice, and
// a byte-wise checksum over it was a seventh of a whole run. Fed in pieces
// as the journal is written; the words fall where they would over the
// whole, so one call over the whole gives the same.
class WordChecksum {
 public:
  void add(const char* data, std::size_t n) {
    total_ += n;
    if (carried_) {
      const std::size_t take = std::min(n, 8 - carried_);
      std::memcpy(carry_ + carried_, data, take);
      carried_ += take;
      data += take;
      n -= take;
      if (carried_ < 8) return;
      mix(carry_);
      carried_ = 0;
    }
    for (; n >= 8; data += 8, n -= 8) mix(data);
    std::memcpy(carry_, data, n);
    carried_ = n;
  }
  std::uint64_t value() const { return (h_ ^ total_) * 0xc4ceb9fe1a85ec53ull ^ fnv1a(carry_, carried_); }

 private:
  void mix(const char* word) {
    std::uint64_t w;
    std::memcpy(&w, word, 8);
    h_ = (h_ ^ w) * 0xff51afd7ed558ccdull;
    h_ ^= h_ >> 32;
  }
  std::uint64_t h_ = 0x9e3779b97f4a7c15ull;
  std::uint64_t total_ = 0;
  char carry_[8] = {};
  std::size_t carried_ = 0;
};

std::uint64_t wordChecksum(const char* data, std::size_t n) {
  WordChecksum c;
  c.add(data, n);
  return c.value();
}

// Writes the journal's bytes to `put` in order, the page images as they
// are (a day's journal may run to hundreds of megabytes: no copy of it is
// made on the way).
template <class Put>
void encodeInto(const Journal& journal, Put&& put) {
  WordChecksum sum;
  auto bytes = [&](const char* data, std::size_t n) {
    sum.add(data, n);
    put(data, n);
  };
  // Numbers are little-endian, `size` bytes; `counted` says whether they
  // are part of the checksummed body.
  auto littleEndian = [&](std::uint64_t v, int size, bool counted) {
    char b[8];
    for (int i = 0; i < size; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    if (counted)
      bytes(b, static_cast<std::size_t>(size));
    else
      put(b, static_cast<std::size_t>(size));
  };
  auto number = [&](std::uint64_t v, int size) { littleEndian(v, size, true); };
  auto text = [&](const std::string& t) {
    number(t.size(), 4);
    bytes(t.data(), t.size());
  };
  bytes(kMagic, kMagicSize);
  text(journal.label);
  number(journal.files.size(), 4);
  for (const JournalFile& f : journal.files) {
    text(f.path);
    number(f.lengthBefore, 8);
    number(f.lengthAfter, 8);
    number(f.ranges.size(), 4);
    for (const JournalRange& r : f.ranges) {
      number(r.offset, 8);
      number(r.after.size(), 4);
      bytes(r.before.data(), r.before.size());
      bytes(r.after.data(), r.after.size());
    }
  }
  littleEndian(sum.value(), 8, false);
  put(kEnd, kMagicSize);
}

class Reader {
 public:
  Reader(const std::string& bytes, std::size_t end) : b_(bytes), end_(end) {}
  bool number(std::uint64_t* v, int bytes) {
    if (pos_ + static_cast<std::size_t>(bytes) > end_) return false;
    *v = 0;
    for (int i = bytes - 1; i >= 0; --i)
      *v = *v << 8 | static_cast<unsigned char>(b_[pos_ + static_cast<std::size_t>(i)]);
    pos_ += static_cast<std::size_t>(bytes);
    return true;
  }
  bool text(std::string* s, std::uint64_t size) {
    if (size > end_ - pos_) return false;
    s->assign(b_, pos_, static_cast<std::size_t>(size));
    pos_ += static_cast<std::size_t>(size);
    return true;
  }
  bool text(std::string* s) {
    std::uint64_t size = 0;
    return number(&size, 4) && text(s, size);
  }
  bool atEnd() const { return pos_ == end_; }

 private:
  const std::string& b_;
  std::size_t end_;
  std::size_t pos_ = kMagicSize;
};

// Bytes of a range that lie below `length`.
std::size_t within(const JournalRange& r, std::uint64_t length) {
  if (r.offset >= length) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(r.after.size(), length - r.offset));
}

int writeRange(platform::File& f, const JournalRange& r, const std::string& bytes, std::uint64_t length) {
  const std::size_t n = within(r, length);
  return n == 0 ? 0 : f.diskWriteAt(r.offset, bytes.data(), n);
}

// The file to write journal entry `i` through: the writer's own open file
// when it has one that may write, else `own` opened by path.
int fileToWrite(const Journal& journal, const OpenFiles& open, std::size_t i, platform::File* own,
                platform::File** use) {
  platform::File* given = i < open.size() ? open[i] : nullptr;
  if (given && given->isOpen() && given->writable()) {
    *use = given;
    return 0;
  }
  *use = own;
  return platform::File::open(journal.files[i].path, platform::File::Access::ReadWrite, own);
}

}  // namespace

std::string encodeJournal(const Journal& journal) {
  std::string out;
  encodeInto(journal, [&out](const char* data, std::size_t n) { out.append(data, n); });
  return out;
}

bool decodeJournal(const std::string& bytes, Journal* out) {
  if (bytes.size() < 3 * kMagicSize + 8 || bytes.compare(bytes.size() - kMagicSize, kMagicSize, kEnd, kMagicSize) != 0)
    return false;
  const bool current = bytes.compare(0, kMagicSize, kMagic, kMagicSize) == 0;
  if (!current && bytes.compare(0, kMagicSize, kMagicBytewise, kMagicSize) != 0) return false;
  const std::size_t body = bytes.size() - kMagicSize - 8;
  std::uint64_t stored = 0;
  for (int i = 7; i >= 0; --i)
    stored = stored << 8 | static_cast<unsigned char>(bytes[body + static_cast<std::size_t>(i)]);
  if (stored != (current ? wordChecksum(bytes.data(), body) : fnv1a(bytes.data(), body))) return false;
  Reader r(bytes, body);
  Journal j;
  std::uint64_t files = 0;
  if (!r.text(&j.label) || !r.number(&files, 4)) return false;
  for (std::uint64_t i = 0; i < files; ++i) {
    JournalFile f;
    std::uint64_t ranges = 0;
    if (!r.text(&f.path) || !r.number(&f.lengthBefore, 8) || !r.number(&f.lengthAfter, 8) || !r.number(&ranges, 4))
      return false;
    for (std::uint64_t k = 0; k < ranges; ++k) {
      JournalRange range;
      std::uint64_t size = 0;
      if (!r.number(&range.offset, 8) || !r.number(&size, 4) || !r.text(&range.before, size) ||
          !r.text(&range.after, size))
        return false;
      f.ranges.push_back(std::move(range));
    }
    j.files.push_back(std::move(f));
  }
  if (!r.atEnd()) return false;
  *out = std::move(j);
  return true;
}

constexpr std::uint64_t kWholeFile = 0x7fffffffffffffffull;

int writeJournal(const std::string& path, const Journal& journal, platform::File* held) {
  int err = platform::File::create(path, held);
  // Another program's start-up took it between the create and the lock.
  if (!err && !held->lock(0, kWholeFile, platform::LockKind::Write)) err = EAGAIN;
  if (!err) err = held->diskTruncate(0);
  if (!err) {
    // Small pieces gather in a buffer; page images large enough go out as
    // they lie in memory.
    constexpr std::size_t kGather = 256 * 1024;
    std::string gathered;
    gathered.reserve(kGather);
    std::uint64_t at = 0;
    auto send = [&](const char* data, std::size_t n) {
      if (err || n == 0) return;
      err = held->diskWriteAt(at, data, n);
      at += n;
    };
    encodeInto(journal, [&](const char* data, std::size_t n) {
      const bool direct = n >= kGather / 4;
      if (direct || gathered.size() + n > kGather) {
        send(gathered.data(), gathered.size());
        gathered.clear();
      }
      if (direct)
        send(data, n);
      else
        gathered.append(data, n);
    });
    send(gathered.data(), gathered.size());
  }
  // The file and its directory entry, in one flush of the file system.
  if (!err) err = platform::syncFiles({held});
  if (err) {
    platform::removeFile(path);
    held->close();
  }
  return err;
}

int removeJournal(const std::string& path, platform::File* held) {
  // Emptied first: a program that opened it just before it goes finds
  // nothing to roll back.
  if (held->isOpen()) held->diskTruncate(0);
  int err = platform::removeFile(path);
  if (err == ENOENT) err = 0;
  held->close();
  return err;
}

int applyJournal(const Journal& journal, const OpenFiles& open, std::size_t* done, std::string* failedPath) {
  std::vector<platform::File> files(journal.files.size());
  std::vector<const platform::File*> written;
  for (*done = 0; *done < journal.files.size(); ++*done) {
    const JournalFile& jf = journal.files[*done];
    platform::File* use = nullptr;
    *failedPath = jf.path;
    int err = fileToWrite(journal, open, *done, &files[*done], &use);
    platform::File& f = *use;
    // Records and pages before the header that counts or roots them.
    for (const JournalRange& r : jf.ranges)
      if (!err && r.offset != 0) err = writeRange(f, r, r.after, jf.lengthAfter);
    for (const JournalRange& r : jf.ranges)
      if (!err && r.offset == 0) err = writeRange(f, r, r.after, jf.lengthAfter);
    if (!err && f.diskSize() != static_cast<std::int64_t>(jf.lengthAfter)) err = f.diskTruncate(jf.lengthAfter);
    if (err) return err;
    written.push_back(&f);
  }
  if (int err = platform::syncFiles(written)) {
    *done = journal.files.size() - 1;
    return err;
  }
  failedPath->clear();
  return 0;
}

int rollBackJournal(const Journal& journal, const OpenFiles& open, std::size_t count, std::string* failedPath) {
  int first = 0;
  std::vector<platform::File> files(std::min(count, journal.files.size()));
  std::vector<const platform::File*> written;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const JournalFile& jf = journal.files[i];
    platform::File* use = nullptr;
    int err = fileToWrite(journal, open, i, &files[i], &use);
    platform::File& f = *use;
    for (const JournalRange& r : jf.ranges)
      if (!err) err = writeRange(f, r, r.before, jf.lengthBefore);
    if (!err && f.diskSize() != static_cast<std::int64_t>(jf.lengthBefore)) err = f.diskTruncate(jf.lengthBefore);
    if (!err) written.push_back(&f);
    // Every file is tried even after one fails: the more that is put back,
    // the less differs.
    if (err && !first) {
      first = err;
      *failedPath = jf.path;
    }
  }
  if (int err = platform::syncFiles(written); err && !first) {
    first = err;
    *failedPath = journal.files.empty() ? std::string() : journal.files.front().path;
  }
  return first;
}

bool fileAsJournalLeftIt(const JournalFile& jf) {
  platform::File f;
  if (platform::File::open(jf.path, platform::File::Access::ReadOnly, &f)) return false;
  const std::int64_t size = f.diskSize();
  if (size < 0) return false;
  const std::uint64_t length = static_cast<std::uint64_t>(size);
  if (length < std::min(jf.lengthBefore, jf.lengthAfter) || length > std::max(jf.lengthBefore, jf.lengthAfter))
    return false;
  std::string disk;
  for (const JournalRange& r : jf.ranges) {
    const std::size_t n = within(r, length);
    disk.resize(n);
    if (n && f.diskReadAt(r.offset, disk.data(), n) != static_cast<long>(n)) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t at = r.offset + i;
      const char b = disk[i];
      const bool asBefore = at < jf.lengthBefore ? b == r.before[i] : b == '\0';
      const bool asAfter = at < jf.lengthAfter && b == r.after[i];
      if (!asBefore && !asAfter) return false;
    }
  }
  return true;
}

Recovery recoverJournal(const std::string& path, bool force) {
  Recovery result;
  if (!platform::fileExists(path)) return result;
  std::string bytes;
  platform::File f;
  if (int err = platform::File::open(path, platform::File::Access::ReadWrite, &f)) {
    result.outcome = Recovery::Outcome::Failed;
    result.error = err;
    result.failedPath = path;
    return result;
  }
  if (!f.lock(0, kWholeFile, platform::LockKind::Write)) {
    result.outcome = Recovery::Outcome::Busy;
    return result;
  }
  const std::int64_t size = f.diskSize();
  bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (!bytes.empty() && f.diskReadAt(0, bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) bytes.clear();
  Journal journal;
  if (!decodeJournal(bytes, &journal)) {
    // Cut short while it was written: no file was touched after it.
    result.outcome = Recovery::Outcome::Discarded;
    if (int err = removeJournal(path, &f)) {
      result.outcome = Recovery::Outcome::Failed;
      result.error = err;
      result.failedPath = path;
    }
    return result;
  }
  result.label = journal.label;
  if (!force) {
    for (const JournalFile& f : journal.files)
      if (!fileAsJournalLeftIt(f)) result.changedFiles.push_back(f.path);
    if (!result.changedFiles.empty()) {
      result.outcome = Recovery::Outcome::FilesChanged;
      return result;
    }
  }
  int err = rollBackJournal(journal, {}, journal.files.size(), &result.failedPath);
  if (!err) {
    err = removeJournal(path, &f);
    if (err) result.failedPath = path;
  }
  result.outcome = err ? Recovery::Outcome::Failed : Recovery::Outcome::RolledBack;
  result.error = err;
  return result;
}

std::vector<Recovery> recoverJournals(const std::string& directory, bool force) {
  std::vector<Recovery> out;
  const std::string extension = kJournalExtension;
  for (const std::string& name : platform::listDirectory(directory)) {
    if (name.size() <= extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    Recovery r = recoverJournal(directory + name, force);
    if (r.outcome != Recovery::Outcome::Nothing) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace storage
