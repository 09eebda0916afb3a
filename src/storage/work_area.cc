#include "storage/work_area.h"

#include <cstring>

#include "storage/error.h"
#include "storage/field_codec.h"
#include "storage/numeric_text.h"
#include "storage/platform/file.h"

namespace storage {

namespace {
// Marks a scan that runs inside one operation, so reads may be served from
// the table's read-ahead buffer even in shared mode. Records read ahead by an
// earlier operation may since have been changed by another station, so an
// outermost scan of a shared table starts from fresh reads.
class BulkScope {
 public:
  BulkScope(bool& flag, DbfTable& table) : flag_(flag), old_(flag) {
    if (!old_ && !table.exclusive()) table.discardReadAhead();
    flag_ = true;
  }
  ~BulkScope() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};
}  // namespace

WorkArea::WorkArea(std::unique_ptr<DbfTable> table, std::string alias, const Settings& settings)
    : table_(std::move(table)), alias_(std::move(alias)), settings_(settings) {
  buffer_.assign(static_cast<std::size_t>(table_->recordLength()), ' ');
  goTop();
}

WorkArea::~WorkArea() {
  try {
    flush();
  } catch (...) {
    // Closing explicitly reports write errors; a destructor cannot.
  }
}

std::uint32_t WorkArea::lastRec() { return table_->recordCount(true); }

bool WorkArea::load(std::uint32_t recno) {
  if (recno == 0) return false;
  if (recno > table_->recordCount(false) && recno > table_->recordCount(true)) return false;
  if (!table_->readRecord(recno, buffer_.data(), bulk_)) return false;
  recno_ = recno;
  eof_ = false;
  dirty_ = false;
  return true;
}

void WorkArea::setPhantom() {
  std::memset(buffer_.data(), ' ', buffer_.size());
  recno_ = table_->recordCount(false) + 1;
  eof_ = true;
  dirty_ = false;
}

bool WorkArea::visible() {
  if (settings_.deletedHidden && buffer_[0] == kRecordDeleted) return false;
  if (filter_ && !filter_()) return false;
  return true;
}

void WorkArea::positionFirstVisibleFrom(std::uint32_t recno, int direction) {
  for (std::uint32_t r = recno; r != 0 && load(r); r += static_cast<std::uint32_t>(direction)) {
    if (visible()) return;
  }
  setPhantom();
}

void WorkArea::goTop() {
  flush();
  positionFirstVisibleFrom(1, 1);
  bof_ = eof_;
}

void WorkArea::goBottom() {
  flush();
  positionFirstVisibleFrom(lastRec(), -1);
  bof_ = eof_;
}

void WorkArea::goTo(std::uint32_t recno) {
  flush();
  if (!load(recno)) setPhantom();
  bof_ = eof_ && table_->recordCount(false) == 0;
}

void WorkArea::skip(long count) {
  flush();
  if (count == 0) {
    if (!eof_) load(recno_);
    return;
  }
  if (count > 0) {
    bof_ = false;
    for (long i = 0; i < count && !eof_; ++i) positionFirstVisibleFrom(recno_ + 1, 1);
    return;
  }
  for (long i = 0; i < -count; ++i) {
    std::uint32_t from = eof_ ? lastRec() : recno_ - 1;
    positionFirstVisibleFrom(from, -1);
    if (eof_) {
      // Ran off the beginning: stay on the first visible record with bof set.
      positionFirstVisibleFrom(1, 1);
      bof_ = true;
      return;
    }
    bof_ = false;
  }
}

bool WorkArea::deleted() const { return !eof_ && buffer_[0] == kRecordDeleted; }

void WorkArea::checkPos(int pos) const {
  if (pos < 1 || pos > fieldCount())
    raise(GenCode::Bound, "Field position " + std::to_string(pos) + " out of range", table_->path(), "field");
}

std::string_view WorkArea::rawField(int pos) const {
  checkPos(pos);
  const FieldLayout& f = field(pos);
  return {buffer_.data() + f.offset, static_cast<std::size_t>(f.length)};
}

Value WorkArea::get(int pos) {
  checkPos(pos);
  const FieldLayout& f = field(pos);
  std::string_view bytes(buffer_.data() + f.offset, static_cast<std::size_t>(f.length));
  if (f.type == 'M') {
    auto block = static_cast<std::uint32_t>(parseNumber(bytes));
    return Value::character(eof_ ? std::string() : table_->readMemo(block));
  }
  return decodeField(f, bytes);
}

Value WorkArea::get(std::string_view name) {
  int pos = fieldPos(name);
  if (pos == 0)
    raise(GenCode::NoVar, "Variable does not exist: " + std::string(name), table_->path(), std::string(name));
  return get(pos);
}

void WorkArea::put(int pos, const Value& value) {
  checkPos(pos);
  const FieldLayout& f = field(pos);
  if (table_->readOnly()) raise(GenCode::ReadOnly, "Write to a table opened read-only", table_->path(), f.name);
  if (eof_) return;  // the phantom record takes no values, as in the original runtime
  if (!table_->exclusive() && !table_->recordLocked(recno_))
    raise(GenCode::Unlocked, "Record not locked", table_->path(), f.name);
  char* out = buffer_.data() + f.offset;
  if (f.type == 'M') {
    if (!value.isCharacter())
      raise(GenCode::DataType, "Data type error: memo field " + f.name, table_->path(), f.name);
    auto oldBlock = static_cast<std::uint32_t>(parseNumber(std::string_view(out, 10)));
    std::uint32_t block = table_->writeMemo(value.text(), oldBlock);
    std::string text = block ? std::to_string(block) : std::string();
    std::memset(out, ' ', 10);
    std::memcpy(out + 10 - text.size(), text.data(), text.size());
    dirty_ = true;
    return;
  }
  encodeInto(pos, value, buffer_.data());
  dirty_ = true;
}

void WorkArea::encodeInto(int pos, const Value& value, char* record) const {
  checkPos(pos);
  const FieldLayout& f = field(pos);
  switch (encodeField(f, value, record + f.offset)) {
    case EncodeProblem::None:
      return;
    case EncodeProblem::TypeMismatch:
      raise(GenCode::DataType, "Data type error: field " + f.name + " (" + std::string(1, f.type) + ") cannot take a " +
                                   std::string(1, typeLetter(value.type())) + " value",
            table_->path(), f.name);
    case EncodeProblem::NumberTooWide:
      raise(GenCode::DataWidth,
            "Data width error: " + value.debugString() + " does not fit field " + f.name + " (" +
                std::to_string(f.length) + "," + std::to_string(f.decimals) + ")",
            table_->path(), f.name);
  }
}

void WorkArea::put(std::string_view name, const Value& value) {
  int pos = fieldPos(name);
  if (pos == 0)
    raise(GenCode::NoVar, "Variable does not exist: " + std::string(name), table_->path(), std::string(name));
  put(pos, value);
}

void WorkArea::setRecordBytes(const char* bytes) {
  if (eof_) return;
  std::memcpy(buffer_.data(), bytes, buffer_.size());
  dirty_ = true;
}

bool WorkArea::append() {
  flush();
  std::vector<char> blank(buffer_.size(), ' ');
  std::uint32_t recno = table_->appendRecord(blank.data(), true);
  if (recno == 0) return false;
  buffer_ = std::move(blank);
  recno_ = recno;
  eof_ = bof_ = false;
  dirty_ = false;
  return true;
}

void WorkArea::deleteRecord() {
  if (eof_) return;
  if (table_->readOnly()) raise(GenCode::ReadOnly, "Write to a table opened read-only", table_->path(), "delete");
  if (!table_->exclusive() && !table_->recordLocked(recno_))
    raise(GenCode::Unlocked, "Record not locked", table_->path(), "delete");
  buffer_[0] = kRecordDeleted;
  dirty_ = true;
}

void WorkArea::recall() {
  if (eof_) return;
  if (table_->readOnly()) raise(GenCode::ReadOnly, "Write to a table opened read-only", table_->path(), "recall");
  if (!table_->exclusive() && !table_->recordLocked(recno_))
    raise(GenCode::Unlocked, "Record not locked", table_->path(), "recall");
  buffer_[0] = kRecordLive;
  dirty_ = true;
}

bool WorkArea::locate(RecordCondition condition) {
  locateCondition_ = std::move(condition);
  BulkScope bulk(bulk_, *table_);
  goTop();
  while (!eof_ && !locateCondition_()) skip(1);
  found_ = !eof_;
  return found_;
}

bool WorkArea::continueLocate() {
  if (!locateCondition_) return found_ = false;
  BulkScope bulk(bulk_, *table_);
  skip(1);
  while (!eof_ && !locateCondition_()) skip(1);
  found_ = !eof_;
  return found_;
}

void WorkArea::setFilter(RecordCondition condition, std::string text) {
  filter_ = std::move(condition);
  filterText_ = std::move(text);
}

void WorkArea::clearFilter() {
  filter_ = nullptr;
  filterText_.clear();
}

void WorkArea::evalRecords(const RecordCondition& condition, const RecordAction& action) {
  BulkScope bulk(bulk_, *table_);
  for (goTop(); !eof_; skip(1))
    if (!condition || condition()) action();
}

std::uint32_t WorkArea::copyTo(const std::string& path, const RecordCondition& condition) {
  flush();
  if (platform::sameFile(path, table_->path()))
    raise(GenCode::Create, "Create error: cannot copy a table onto itself", path, "copy to");
  auto target = DbfTable::create(path, table_->structure());
  std::vector<int> memoFields;
  for (int i = 1; i <= fieldCount(); ++i)
    if (field(i).type == 'M') memoFields.push_back(i);
  std::uint32_t copied = 0;
  std::vector<char> record(buffer_.size());
  evalRecords(condition, [&] {
    std::memcpy(record.data(), buffer_.data(), record.size());
    for (int pos : memoFields) {
      const FieldLayout& f = field(pos);
      std::string text = get(pos).text();
      std::uint32_t block = text.empty() ? 0 : target->writeMemo(text, 0);
      std::string digits = block ? std::to_string(block) : std::string();
      std::memset(record.data() + f.offset, ' ', 10);
      std::memcpy(record.data() + f.offset + 10 - digits.size(), digits.data(), digits.size());
    }
    target->appendRecord(record.data(), false);
    ++copied;
  });
  target->flush(true);
  return copied;
}

void WorkArea::copyStructure(const std::string& path) {
  if (platform::sameFile(path, table_->path()))
    raise(GenCode::Create, "Create error: cannot copy a table onto itself", path, "copy structure");
  DbfTable::create(path, table_->structure())->flush(true);
}

bool WorkArea::lockRecord() { return eof_ ? false : lockRecord(recno_); }

bool WorkArea::lockRecord(std::uint32_t recno) {
  flush();
  if (!table_->lockRecord(recno)) return false;
  // Another station may have changed the record before we got the lock.
  if (recno == recno_ && !eof_ && !table_->exclusive()) load(recno_);
  return true;
}

bool WorkArea::lockFile() {
  flush();
  if (!table_->lockFile()) return false;
  if (!eof_ && !table_->exclusive()) load(recno_);
  return true;
}

void WorkArea::unlock() {
  flush();
  table_->flush(false);
  table_->unlockAll();
}

void WorkArea::flush() {
  if (!dirty_) return;
  if (!eof_) table_->writeRecord(recno_, buffer_.data());
  dirty_ = false;
}

void WorkArea::commit() {
  flush();
  table_->flush(true);
}

std::uint32_t WorkArea::pack() {
  flush();
  std::uint32_t kept = table_->pack();
  goTop();
  return kept;
}

void WorkArea::zap() {
  flush();
  table_->zap();
  goTop();
}

}  // namespace storage
