#include "storage/dbf_table.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "storage/codepage.h"
#include "storage/date.h"
#include "storage/dos_path.h"
#include "storage/error.h"
#include "storage/lock_layout.h"

namespace storage {

namespace {

constexpr std::size_t kAppendBufferBytes = 256 * 1024;
constexpr std::size_t kReadAheadBytes = 128 * 1024;
// With the record cache full, one miss in this many reads its whole block.
constexpr std::uint32_t kFullCacheBlockEvery = 8;
// Consecutive single reads after which a table is being scanned.
constexpr std::uint32_t kSequentialRun = 2;
// How long a shared scan trusts records it read ahead without a lock (see
// the header, Shared (4)): far longer than a scan takes to use a window up,
// far shorter than an operator's key stroke.
constexpr std::chrono::nanoseconds kSharedReadAheadLife = std::chrono::milliseconds(50);

std::int64_t steadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// A concurrent append holds the append lock for microseconds; a station
// holding a file lock holds it for long. Wait briefly, then report failure.
constexpr int kAppendLockAttempts = 100;
constexpr auto kAppendLockPause = std::chrono::milliseconds(10);

[[noreturn]] void corrupt(const std::string& path, const std::string& what) {
  raise(GenCode::Corruption, "Corruption detected: " + what, path, "open");
}

OpenStatus statusOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return OpenStatus::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenStatus::AccessDenied;
    case EAGAIN:
    case EBUSY:
      return OpenStatus::SharingViolation;  // another open's share mode (Windows)
    default:
      return OpenStatus::OtherError;
  }
}

std::string memoPathFor(const std::string& tablePath) {
  // The memo file keeps the table's name with the extension .DBT in the
  // letter case of the table's extension; an existing one in another case
  // is found.
  auto [dir, name] = splitPath(tablePath);
  std::size_t dot = name.rfind('.');
  bool lowerExt =
      dot != std::string::npos && dot + 1 < name.size() && std::islower(static_cast<unsigned char>(name[dot + 1]));
  std::string wanted = replaceExtension(name, lowerExt ? ".dbt" : ".DBT");
  std::string folded = cp852::upper(wanted);
  for (const auto& entry : platform::listDirectory(dir.empty() ? "." : dir))
    if (cp852::upper(entry) == folded) return dir + entry;
  return dir + wanted;
}

}  // namespace

DbfTable::~DbfTable() {
  try {
    if (file_.isOpen() && !options_.readOnly) flush(false);
  } catch (...) {
    // Destructors must not throw; an explicit close reports write errors.
  }
  if (file_.isOpen()) {
    unlockAll();
    file_.unlock(kOpenModeLockOffset, 1);
  }
}

OpenStatus DbfTable::open(const std::string& path, const OpenOptions& options, std::unique_ptr<DbfTable>* out,
                          int* osError) {
  std::unique_ptr<DbfTable> t(new DbfTable);
  t->options_ = options;
  // An exclusive open needs write access for its lock even when read-only.
  auto access =
      (options.readOnly && !options.exclusive) ? platform::File::Access::ReadOnly : platform::File::Access::ReadWrite;
  const auto share = options.exclusive ? platform::File::Share::Nothing : platform::File::Share::Everything;
  int err = platform::File::open(path, access, &t->file_, share);
  if (err && options.readOnly && access == platform::File::Access::ReadWrite)
    err = platform::File::open(path, platform::File::Access::ReadOnly, &t->file_, share);
  if (err) {
    if (osError) *osError = err;
    return statusOf(err);
  }
  bool canWriteLock = !(options.readOnly && access == platform::File::Access::ReadOnly);
  auto kind = options.exclusive && canWriteLock ? platform::LockKind::Write : platform::LockKind::Read;
  if (!t->file_.lock(kOpenModeLockOffset, 1, kind)) {
    if (osError) *osError = EAGAIN;
    return OpenStatus::SharingViolation;
  }

  std::uint8_t head[kDbfHeaderSize];
  if (t->file_.readAt(0, head, sizeof head) != sizeof head) corrupt(path, "file is shorter than a table header");
  // The size is taken after the header: another station appends the record
  // bytes before it raises the count, so a count read first never exceeds
  // what the file holds afterwards, while the reverse order could see a
  // healthy table as cut short.
  std::int64_t size = t->file_.size();
  t->header_ = DbfHeader::decode(head);
  if ((t->header_.version & 0x07) != 0x03)
    corrupt(path, "not a dBase table (version byte " + std::to_string(head[0]) + ")");
  if (t->header_.headerLength < kDbfHeaderSize + kDbfFieldDescriptorSize + 1)
    corrupt(path, "header length " + std::to_string(t->header_.headerLength) + " is too small");
  if (t->header_.headerLength > size)
    corrupt(path, "header length " + std::to_string(t->header_.headerLength) + " exceeds the file size " +
                      std::to_string(size));
  if (t->header_.recordLength == 0) corrupt(path, "record length is 0");

  std::vector<std::uint8_t> desc(t->header_.headerLength - kDbfHeaderSize);
  t->file_.readAt(kDbfHeaderSize, desc.data(), desc.size());
  if (auto problem = decodeFieldDescriptors(desc.data(), desc.size(), &t->fields_); !problem.empty())
    corrupt(path, problem);
  int sum = 1;
  for (const auto& f : t->fields_) sum += f.length;
  if (sum != t->header_.recordLength)
    corrupt(path, "record length " + std::to_string(t->header_.recordLength) +
                      " in the header disagrees with the fields (" + std::to_string(sum) + ")");
  std::uint64_t wholeRecords = (static_cast<std::uint64_t>(size) - t->header_.headerLength) / t->header_.recordLength;
  if (wholeRecords < t->header_.recordCount)
    corrupt(path, "header counts " + std::to_string(t->header_.recordCount) + " records but the file holds only " +
                      std::to_string(wholeRecords));

  bool memoFields = false;
  for (const auto& f : t->fields_) memoFields |= f.type == 'M';
  if (memoFields) t->memo_ = DbtMemo::open(memoPathFor(path), options.readOnly);
  t->cache_.setRecordLength(t->header_.recordLength);
  *out = std::move(t);
  return OpenStatus::Ok;
}

std::unique_ptr<DbfTable> DbfTable::create(const std::string& path, const Structure& structure) {
  if (auto problem = validateStructure(structure); !problem.empty())
    raise(GenCode::Create, "Create error: " + problem, path, "create");
  std::unique_ptr<DbfTable> t(new DbfTable);
  t->options_.exclusive = true;
  int recordLength = 0;
  t->fields_ = layoutFields(structure, &recordLength);
  bool memoFields = false;
  for (const auto& f : t->fields_) memoFields |= f.type == 'M';

  if (int err = platform::File::create(path, &t->file_))
    raise(GenCode::Create, "Create error", path, "create", dosErrorCode(err));
  if (!t->file_.lock(kOpenModeLockOffset, 1, platform::LockKind::Write))
    raise(GenCode::Create, "Create error: the file is in use", path, "create", 32);
  t->checkWrite(t->file_.truncate(0), "create");
  t->header_.version = memoFields ? kDbfVersionMemo : kDbfVersionPlain;
  t->header_.headerLength =
      static_cast<std::uint16_t>(kDbfHeaderSize + kDbfFieldDescriptorSize * t->fields_.size() + 1);
  t->header_.recordLength = static_cast<std::uint16_t>(recordLength);
  t->header_.recordCount = 0;
  t->cache_.setRecordLength(t->header_.recordLength);
  t->touchUpdateDate();
  auto block = encodeHeaderBlock(t->header_, t->fields_);
  block.push_back(kDbfEofMark);
  t->checkWrite(t->file_.writeAt(0, block.data(), block.size()), "create");
  if (memoFields) t->memo_ = DbtMemo::create(memoPathFor(path));
  t->headerDirty_ = false;
  return t;
}

Structure DbfTable::structure() const {
  Structure s;
  for (const auto& f : fields_) s.push_back(static_cast<const FieldSpec&>(f));
  return s;
}

namespace {
// Field names are nearly always plain ASCII: that case without the code
// page's tables.
char upperForName(unsigned char c) {
  if (c < 0x80) return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return static_cast<char>(cp852::toUpper(c));
}
}  // namespace

int DbfTable::fieldIndex(std::string_view name) const {
  // Field names compare in upper case and, as in descriptors, to 10
  // characters. Compared in place: every get and put by name comes here.
  std::string_view wanted = name.substr(0, 10);
  while (!wanted.empty() && wanted.back() == ' ') wanted.remove_suffix(1);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::string& f = fields_[i].name;
    if (f.size() != wanted.size()) continue;
    std::size_t k = 0;
    while (k < f.size() && f[k] == upperForName(static_cast<unsigned char>(wanted[k]))) ++k;
    if (k == f.size()) return static_cast<int>(i);
  }
  return -1;
}

std::uint32_t DbfTable::recordCount(bool refresh) {
  if (refresh && !options_.exclusive) {
    std::uint8_t head[kDbfHeaderSize];
    if (file_.readAt(0, head, sizeof head) == sizeof head) {
      std::uint32_t count = DbfHeader::decode(head).recordCount;
      // Only believe what the file really holds: a peer writes the count last.
      std::int64_t size = file_.size();
      if (size >= header_.headerLength) {
        std::uint64_t whole = (static_cast<std::uint64_t>(size) - header_.headerLength) / header_.recordLength;
        if (count > whole) count = static_cast<std::uint32_t>(whole);
      }
      header_.recordCount = count;
    }
  }
  return header_.recordCount;
}

bool DbfTable::readRecord(std::uint32_t recno, char* buf, bool bulk, bool scan) {
  if (recno == 0 || recno > header_.recordCount) return false;
  const std::size_t len = header_.recordLength;
  if (pendingCount_ && recno >= pendingFirst_) {
    std::memcpy(buf, appendBuffer_.data() + std::size_t(recno - pendingFirst_) * len, len);
    return true;
  }
  // Scans (and, in exclusive mode, runs of consecutive records) go through
  // the read-ahead window; other reads through the record cache when no
  // other station can have changed what it holds (exclusive use, our lock
  // on the whole table, a snapshot: see the header, Shared (5)); other
  // shared reads straight to the file.
  const bool inWindow = recno >= readAheadFirst_ && recno < readAheadFirst_ + readAheadCount_;
  run_ = recno == lastRead_ + 1 ? run_ + 1 : 0;
  lastRead_ = recno;
  const bool sequential = bulk || inWindow || run_ >= kSequentialRun;
  // Shared: only a run of consecutive records in a natural-order scan, never
  // a record we hold locked without the file lock, and a window only while
  // it is young (see the header, Shared (4)).
  bool sharedScan = false;
  if (!bulk && !options_.exclusive && scan && run_ >= kSequentialRun &&
      (fileLocked_ || lockedRecords_.empty() || !lockedRecords_.count(recno))) {
    sharedScan = true;
    if (inWindow && steadyNow() - readAheadTime_ > kSharedReadAheadLife.count()) readAheadCount_ = 0;
  }
  if (sequential && (bulk || options_.exclusive || sharedScan)) {
    if (recno < readAheadFirst_ || recno >= readAheadFirst_ + readAheadCount_) {
      std::uint32_t want = static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / len));
      std::uint32_t lastOnDisk = pendingCount_ ? pendingFirst_ - 1 : header_.recordCount;
      want = std::min(want, lastOnDisk - recno + 1);
      readAhead_.resize(std::size_t(want) * len);
      long n = file_.readAt(recordOffset(recno), readAhead_.data(), readAhead_.size());
      if (n < static_cast<long>(len)) {
        readAheadCount_ = 0;
        raise(GenCode::Read, "Read error: record " + std::to_string(recno) + " is cut short", path(), "read");
      }
      readAheadFirst_ = recno;
      readAheadCount_ = static_cast<std::uint32_t>(static_cast<std::size_t>(n) / len);
      if (!options_.exclusive) readAheadTime_ = steadyNow();
    }
    std::memcpy(buf, readAhead_.data() + std::size_t(recno - readAheadFirst_) * len, len);
    return true;
  }
  if (options_.exclusive || fileLocked_ || readLocked_ || snapshot_) {
    if (cache_.get(recno, buf)) return true;
    // A table larger than the cache, read at random: most blocks would be
    // evicted before another of their records is wanted. Then only one
    // miss in kFullCacheBlockEvery brings its block in (so the cache still
    // follows a working set that moves); the others read the record alone.
    if (cache_.full() && ++fullCacheMisses_ % kFullCacheBlockEvery != 0) {
      readSingle(recno, buf);
      return true;
    }
    // The block around the record, without pending appends: only records
    // on disk may be cached.
    const std::uint32_t first = cache_.blockStart(recno);
    const std::uint32_t lastOnDisk = pendingCount_ ? pendingFirst_ - 1 : header_.recordCount;
    const std::uint32_t want = std::min(cache_.recordsPerBlock(), lastOnDisk - first + 1);
    blockBuffer_.resize(std::size_t(want) * len);
    long n = file_.readAt(recordOffset(first), blockBuffer_.data(), blockBuffer_.size());
    const auto got = static_cast<std::uint32_t>(n < 0 ? 0 : static_cast<std::size_t>(n) / len);
    if (recno - first >= got)
      raise(GenCode::Read, "Read error: record " + std::to_string(recno) + " is cut short", path(), "read");
    cache_.fitTo(lastOnDisk);
    cache_.put(first, blockBuffer_.data(), got);
    std::memcpy(buf, blockBuffer_.data() + std::size_t(recno - first) * len, len);
    return true;
  }
  readSingle(recno, buf);
  return true;
}

void DbfTable::readSingle(std::uint32_t recno, char* buf) {
  const std::size_t len = header_.recordLength;
  if (file_.readAt(recordOffset(recno), buf, len) != static_cast<long>(len))
    raise(GenCode::Read, "Read error: record " + std::to_string(recno) + " is cut short", path(), "read");
}

void DbfTable::requireWritable(std::string_view operation) const {
  if (options_.readOnly) raise(GenCode::ReadOnly, "Write to a table opened read-only", path(), std::string(operation));
}

void DbfTable::checkWrite(int err, std::string_view operation) const {
  if (err) raise(GenCode::Write, "Write error", path(), std::string(operation), dosErrorCode(err));
}

void DbfTable::touchUpdateDate() {
  if (dateTouched_) return;
  Date today = Date::today();
  header_.updateYear = static_cast<std::uint8_t>(today.year() - 1900);
  header_.updateMonth = static_cast<std::uint8_t>(today.month());
  header_.updateDay = static_cast<std::uint8_t>(today.day());
  dateTouched_ = true;
  headerDirty_ = true;
}

void DbfTable::writeRecord(std::uint32_t recno, const char* buf) {
  requireWritable("write");
  if (recno == 0 || recno > header_.recordCount)
    raise(GenCode::Write, "Write error: record " + std::to_string(recno) + " does not exist", path(), "write");
  if (!options_.exclusive && !recordLocked(recno))
    raise(GenCode::Unlocked, "Record not locked", path(), "write record " + std::to_string(recno));
  const std::size_t len = header_.recordLength;
  touchUpdateDate();
  if (pendingCount_ && recno >= pendingFirst_) {
    std::memcpy(appendBuffer_.data() + std::size_t(recno - pendingFirst_) * len, buf, len);
    return;
  }
  if (recno >= readAheadFirst_ && recno < readAheadFirst_ + readAheadCount_)
    std::memcpy(readAhead_.data() + std::size_t(recno - readAheadFirst_) * len, buf, len);
  cache_.update(recno, buf);
  checkWrite(file_.writeAt(recordOffset(recno), buf, len), "write");
}

std::uint32_t DbfTable::appendRecord(const char* buf, bool lockNew) {
  requireWritable("append");
  const std::size_t len = header_.recordLength;
  touchUpdateDate();
  if (options_.exclusive) {
    if (!pendingCount_) {
      pendingFirst_ = header_.recordCount + 1;
      appendBuffer_.clear();
    }
    appendBuffer_.insert(appendBuffer_.end(), buf, buf + len);
    ++pendingCount_;
    ++header_.recordCount;
    headerDirty_ = true;
    if (appendBuffer_.size() >= kAppendBufferBytes) flushAppendBuffer();
    return header_.recordCount;
  }

  // Shared: serialize with other stations, re-read the count under the lock,
  // write the record and end mark, then the header.
  bool ownLock = !fileLocked_;
  if (ownLock) {
    bool locked = false;
    for (int i = 0; i < kAppendLockAttempts; ++i) {
      if ((locked = file_.lock(kAppendLockOffset, 1, platform::LockKind::Write))) break;
      std::this_thread::sleep_for(kAppendLockPause);
    }
    if (!locked) return 0;
  }
  struct Release {
    DbfTable* t;
    bool own;
    ~Release() {
      if (own) t->file_.unlock(kAppendLockOffset, 1);
    }
  } release{this, ownLock};

  std::uint8_t head[kDbfHeaderSize];
  if (file_.readAt(0, head, sizeof head) != sizeof head)
    raise(GenCode::Read, "Read error: table header", path(), "append");
  DbfHeader onDisk = DbfHeader::decode(head);
  std::uint32_t recno = onDisk.recordCount + 1;
  std::vector<char> data(buf, buf + len);
  data.push_back(static_cast<char>(kDbfEofMark));
  checkWrite(file_.writeAt(recordOffset(recno), data.data(), data.size()), "append");
  header_.recordCount = recno;
  writeHeader();
  if (lockNew && !fileLocked_) {
    if (file_.lock(recordLockOffset(recno), 1, platform::LockKind::Write)) lockedRecords_.insert(recno);
  }
  return recno;
}

void DbfTable::writeHeader() {
  // Only the fixed 32 bytes change after creation; descriptors stay as the
  // creating program wrote them.
  auto head = header_.encode();
  checkWrite(file_.writeAt(0, head.data(), head.size()), "write header");
  headerDirty_ = false;
}

void DbfTable::flushAppendBuffer() {
  if (!pendingCount_) return;
  appendBuffer_.push_back(static_cast<char>(kDbfEofMark));
  int err = file_.writeAt(recordOffset(pendingFirst_), appendBuffer_.data(), appendBuffer_.size());
  appendBuffer_.pop_back();
  checkWrite(err, "append");
  pendingCount_ = 0;
  appendBuffer_.clear();
  readAheadCount_ = 0;
}

void DbfTable::flush(bool sync) {
  if (options_.readOnly) return;
  flushAppendBuffer();
  if (headerDirty_) {
    if (options_.exclusive) {
      writeHeader();
    } else {
      // In shared mode the record count belongs to appenders, who write it
      // under the append lock. Only the update date is ours to write here:
      // rewriting the count (even re-read just before) could put back a
      // value that another station's append made stale in between, and the
      // next append would then overwrite records.
      auto head = header_.encode();
      checkWrite(file_.writeAt(1, head.data() + 1, 3), "write header");
      headerDirty_ = false;
    }
  }
  if (sync) {
    checkWrite(file_.sync(), "commit");
    if (memo_) memo_->sync();
  }
}

std::string DbfTable::readMemo(std::uint32_t block) {
  if (!memo_) return {};
  return memo_->read(block);
}

std::uint32_t DbfTable::writeMemo(const std::string& text, std::uint32_t oldBlock) {
  requireWritable("write memo");
  if (!memo_) raise(GenCode::Write, "Write error: table has no memo file", path(), "write memo");
  return memo_->write(text, oldBlock);
}

bool DbfTable::lockRecord(std::uint32_t recno) {
  if (fileLocked_ || lockedRecords_.count(recno)) return true;
  if (options_.exclusive) {
    lockedRecords_.insert(recno);
    return true;
  }
  if (!file_.lock(recordLockOffset(recno), 1, platform::LockKind::Write)) return false;
  lockedRecords_.insert(recno);
  // Whatever another station wrote before we got the lock is to be seen.
  readAheadCount_ = 0;
  forgetUnlockedReads();
  return true;
}

void DbfTable::unlockRecord(std::uint32_t recno) {
  if (!lockedRecords_.erase(recno)) return;
  // Under our own file lock the byte is part of that lock: leave it.
  if (!options_.exclusive && !fileLocked_) file_.unlock(recordLockOffset(recno), 1);
}

bool DbfTable::lockFile() {
  if (fileLocked_) return true;
  if (!options_.exclusive && !file_.lock(kFileLockOffset, kFileLockLength, platform::LockKind::Write)) return false;
  fileLocked_ = true;
  if (!options_.exclusive) readAheadCount_ = 0;
  forgetUnlockedReads();
  return true;
}

bool DbfTable::lockForReading() {
  if (options_.exclusive || fileLocked_ || readLocked_) return true;
  if (!file_.lock(kFileLockOffset, kFileLockLength, platform::LockKind::Read)) return false;
  readLocked_ = true;
  readAheadCount_ = 0;
  forgetUnlockedReads();
  return true;
}

void DbfTable::unlockAll() {
  if (!options_.exclusive) {
    if (fileLocked_ || readLocked_)
      file_.unlock(kFileLockOffset, kFileLockLength);
    else
      for (auto r : lockedRecords_) file_.unlock(recordLockOffset(r), 1);
  }
  fileLocked_ = false;
  readLocked_ = false;
  lockedRecords_.clear();
}

std::uint32_t DbfTable::pack() {
  requireWritable("pack");
  if (!options_.exclusive) raise(GenCode::Shared, "Exclusive use required", path(), "pack");
  flush(false);
  // Records move: no cached copy survives.
  cache_.clear();
  const std::size_t len = header_.recordLength;
  std::vector<char> rec(len);
  std::uint32_t kept = 0;
  for (std::uint32_t r = 1; r <= header_.recordCount; ++r) {
    readRecord(r, rec.data(), true);
    if (rec[0] == kRecordDeleted) continue;
    ++kept;
    if (kept != r) checkWrite(file_.writeAt(recordOffset(kept), rec.data(), len), "pack");
  }
  readAheadCount_ = 0;
  cache_.clear();
  // Order matters for a crash: records first, then the end mark and the
  // shorter count, then the file is cut.
  char eof = static_cast<char>(kDbfEofMark);
  std::uint64_t end = header_.headerLength + std::uint64_t(kept) * len;
  checkWrite(file_.writeAt(end, &eof, 1), "pack");
  checkWrite(file_.sync(), "pack");
  header_.recordCount = kept;
  touchUpdateDate();
  writeHeader();
  checkWrite(file_.truncate(end + 1), "pack");
  return kept;
}

void DbfTable::zap() {
  requireWritable("zap");
  if (!options_.exclusive) raise(GenCode::Shared, "Exclusive use required", path(), "zap");
  pendingCount_ = 0;
  appendBuffer_.clear();
  readAheadCount_ = 0;
  cache_.clear();
  header_.recordCount = 0;
  touchUpdateDate();
  writeHeader();
  char eof = static_cast<char>(kDbfEofMark);
  checkWrite(file_.writeAt(header_.headerLength, &eof, 1), "zap");
  checkWrite(file_.truncate(header_.headerLength + 1u), "zap");
}

}  // namespace storage
