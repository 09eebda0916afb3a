// One open .dbf table file (with its .dbt memo file when it has memo
// fields): header, structure, raw records, appends, locks.
//
// Open states and invariants:
//   Shared     (1) holds a read lock on the open-mode byte; others may open
//                  shared too. (2) Records are re-read from disk on request;
//                  the record count is re-read from the header when asked to
//                  refresh and always under the append lock. (3) Writing a
//                  record needs its record lock or the file lock.
//   Exclusive  (1) holds the write lock on the open-mode byte: nobody else
//                  has the file open through our convention. (2) Appended
//                  records may be buffered and the header count is written
//                  at flush/commit/close, always after the record bytes.
//   ReadOnly   either of the above; every write raises ReadOnly.
//              (3) Records read out of sequence (seeks, skips in an index
//                  order) are served from a bounded cache of record blocks
//                  (RecordCache), which every write of ours updates and
//                  pack/zap clear; scans and reads of the next record use
//                  the read-ahead window, kept coherent the same way.
//   Shared     (4) A natural-order scan (readRecord's `scan`) reads runs of
//                  consecutive records ahead in blocks. Other stations only
//                  order their writes with ours through locks, so every
//                  lock we take drops the window: a record read under its
//                  lock, or after any lock, comes fresh from the file; a
//                  record we hold locked (without the file lock) is always
//                  read from the file; and a window is trusted for at most
//                  kSharedReadAheadLife, so a slow walk (a browse) re-reads.
//                  Reads in an index order never use it in shared mode:
//                  a peer writes a record before its index entries, so a
//                  record read after its entry must not be older than it.
//              (5) Every lock we take empties the record cache; then,
//                  while we hold the file lock or the read lock, records
//                  come from the cache: nobody else can change them. Between
//                  beginSnapshot() and endSnapshot() they come from it too,
//                  as they were when first read (after the last lock). For
//                  look-ups of tables that rarely change while a batch of
//                  work reads them often; dropSnapshot() starts afresh.
// Crash ordering: record bytes and the end-of-file mark are written before
// the header's record count, so an interrupted append leaves a readable table
// whose count does not include the unfinished record.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "storage/dbf_header.h"
#include "storage/dbt_memo.h"
#include "storage/platform/file.h"
#include "storage/record_cache.h"

namespace storage {

struct OpenOptions {
  bool exclusive = false;
  bool readOnly = false;
};

enum class OpenStatus { Ok, NotFound, SharingViolation, AccessDenied, OtherError };

class DbfTable {
 public:
  // Opens an existing table at a native path. Returns the status; on Ok
  // fills *out. A damaged file raises storage::Error naming the problem.
  static OpenStatus open(const std::string& path, const OpenOptions& options, std::unique_ptr<DbfTable>* out,
                         int* osError = nullptr);
  // Creates a new empty table (and .dbt when there are memo fields), opened
  // exclusively. Raises storage::Error for an invalid structure or an OS error.
  static std::unique_ptr<DbfTable> create(const std::string& path, const Structure& structure);

  ~DbfTable();
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  const std::string& path() const { return file_.path(); }
  // The table's file and its memo file (when it has one).
  std::vector<platform::File*> files() {
    std::vector<platform::File*> out{&file_};
    if (memo_) out.push_back(&memo_->file());
    return out;
  }
  bool exclusive() const { return options_.exclusive; }
  bool readOnly() const { return options_.readOnly; }
  bool hasMemo() const { return memo_.has_value(); }

  const std::vector<FieldLayout>& fields() const { return fields_; }
  // Different for every table object the process opens or creates, so a
  // cache of field positions can tell a table from a later one that happens
  // to reuse its address. The field list never changes while open.
  std::uint64_t serial() const { return serial_; }
  Structure structure() const;
  // 0-based index of a field (name in any letter case), or -1.
  int fieldIndex(std::string_view name) const;
  int recordLength() const { return header_.recordLength; }
  const DbfHeader& header() const { return header_; }

  // Record count; `refresh` re-reads the header in shared mode so that
  // other stations' appends become visible.
  std::uint32_t recordCount(bool refresh = false);

  // Reads record `recno` (1-based) into buf (recordLength bytes). False when
  // it does not exist. `bulk` allows serving it from a read-ahead buffer
  // (for scans that run inside one operation); in exclusive mode other
  // reads come from the record cache. `scan` says the caller walks the
  // table in natural order: in shared mode a run of consecutive records is
  // then read ahead in blocks too, under the rules of (4) above.
  bool readRecord(std::uint32_t recno, char* buf, bool bulk = false, bool scan = false);
  // Forgets read-ahead records, so that the next bulk read sees other
  // stations' changes. A shared scan calls it when it starts.
  void discardReadAhead() { readAheadCount_ = 0; }
  // Shared mode: see (5) above. The owner of the table's indexes calls
  // dropSnapshot() when an index has seen another station's change, so no
  // record is older than an index entry that leads to it.
  void beginSnapshot() {
    forgetUnlockedReads();
    snapshot_ = !options_.exclusive;
  }
  void endSnapshot() {
    dropSnapshot();
    snapshot_ = false;
  }
  void dropSnapshot() {
    if (snapshot_) cache_.clear();
  }
  // Writes a whole record. Raises ReadOnly / Unlocked / Write errors.
  void writeRecord(std::uint32_t recno, const char* buf);
  // Appends a record; returns its number. In shared mode the append is
  // serialized with other stations and, when `lockNew`, the new record stays
  // locked. Returns 0 when the append lock could not be had.
  std::uint32_t appendRecord(const char* buf, bool lockNew = true);

  // Memo text of a block / store a memo, returning its block.
  std::string readMemo(std::uint32_t block);
  std::uint32_t writeMemo(const std::string& text, std::uint32_t oldBlock);

  // Locks; failures return false without waiting.
  bool lockRecord(std::uint32_t recno);
  void unlockRecord(std::uint32_t recno);
  bool lockFile();
  // A read lock over the whole lock range, possible on a read-only open:
  // while it is held no other station can append or change a record, and it
  // is only granted once every record another station was writing is done.
  // For reading a consistent copy of a table others keep writing.
  bool lockForReading();
  void unlockAll();
  bool fileLocked() const { return fileLocked_; }
  bool recordLocked(std::uint32_t recno) const { return fileLocked_ || lockedRecords_.count(recno) != 0; }
  std::vector<std::uint32_t> lockedRecords() const { return {lockedRecords_.begin(), lockedRecords_.end()}; }

  // Writes buffered appends and the header; `sync` also forces the data to disk.
  void flush(bool sync = false);

  // Removes records marked deleted (exclusive use only). Returns how many
  // records remain.
  std::uint32_t pack();
  // Removes every record (exclusive use only).
  void zap();

  // Blocks held by the record cache (for tests).
  std::size_t cachedBlocks() const { return cache_.blocks(); }

 private:
  DbfTable() = default;
  static std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
  }
  void requireWritable(std::string_view operation) const;
  // Shared mode: what was read before a lock may be older than the lock.
  void forgetUnlockedReads() {
    if (!options_.exclusive) cache_.clear();
  }
  void touchUpdateDate();
  void writeHeader();
  void flushAppendBuffer();
  std::uint64_t recordOffset(std::uint32_t recno) const {
    return header_.headerLength + std::uint64_t(recno - 1) * header_.recordLength;
  }
  void checkWrite(int err, std::string_view operation) const;
  // One record straight from the file; raises Read when it is cut short.
  void readSingle(std::uint32_t recno, char* buf);

  platform::File file_;
  OpenOptions options_;
  DbfHeader header_;
  std::vector<FieldLayout> fields_;
  std::uint64_t serial_ = nextSerial();
  std::optional<DbtMemo> memo_;
  bool headerDirty_ = false;
  bool dateTouched_ = false;
  bool fileLocked_ = false;
  std::set<std::uint32_t> lockedRecords_;
  bool readLocked_ = false;

  // Exclusive mode: appended records not yet written; they are records
  // pendingFirst_ .. pendingFirst_ + count - 1.
  std::vector<char> appendBuffer_;
  std::uint32_t pendingFirst_ = 0;
  std::uint32_t pendingCount_ = 0;

  // Read-ahead for bulk scans.
  std::vector<char> readAhead_;
  std::uint32_t readAheadFirst_ = 0;
  std::uint32_t readAheadCount_ = 0;
  std::int64_t readAheadTime_ = 0;  // shared mode: when the window was read (steady clock, ns)

  // Blocks of records read one at a time; shared mode: see (5).
  RecordCache cache_;
  std::uint32_t fullCacheMisses_ = 0;
  bool snapshot_ = false;
  std::vector<char> blockBuffer_;
  // Single reads of consecutive records so far: a run is a scan.
  std::uint32_t lastRead_ = 0;
  std::uint32_t run_ = 0;
};

}  // namespace storage
