#include "storage/work_area.h"

#include <cstring>
#include <exception>
#include <optional>

#include "storage/error.h"
#include "storage/field_codec.h"
#include "storage/ntx/ntx_index.h"
#include "storage/ntx/ntx_key.h"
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
    : table_(std::move(table)), alias_(std::move(alias)), settings_(settings), natural_(*table_) {
  buffer_.assign(static_cast<std::size_t>(table_->recordLength()), ' ');
  goTop();
}

WorkArea::~WorkArea() {
  try {
    flush();
    for (auto& o : orders_) o.order->index().flush();
  } catch (...) {
    // Closing explicitly reports write errors; a destructor cannot.
  }
}

std::uint32_t WorkArea::lastRec() { return table_->recordCount(true); }

bool WorkArea::load(std::uint32_t recno) {
  if (recno == 0) return false;
  if (recno > table_->recordCount(false) && recno > table_->recordCount(true)) return false;
  // A record must not be older than the index entry that led to it: when an
  // index has seen another station's change, so does the table.
  if (snapshot_) {
    const std::uint64_t generations = indexGenerations();
    if (generations != snapshotGeneration_) {
      table_->dropSnapshot();
      snapshotGeneration_ = generations;
    }
  }
  // In natural order a shared table may read runs of records ahead (see
  // DbfTable, Shared (4)); in an index order only inside one operation.
  if (!table_->readRecord(recno, buffer_.data(), bulk_, controlling_ == 0)) return false;
  recno_ = recno;
  eof_ = false;
  dirty_ = false;
  return true;
}

bool WorkArea::loadForIndexing(std::uint32_t recno) {
  BulkScope bulk(bulk_, *table_);
  cursorOnRecord_ = false;
  return load(recno);
}

void WorkArea::setPhantom() {
  std::memset(buffer_.data(), ' ', buffer_.size());
  recno_ = table_->recordCount(false) + 1;
  eof_ = true;
  dirty_ = false;
  cursorOnRecord_ = false;
}

bool WorkArea::visible() {
  if (settings_.deletedHidden && buffer_[0] == kRecordDeleted) return false;
  if (filter_ && !filter_()) return false;
  return true;
}

RecordCursor& WorkArea::cursor() {
  if (controlling_ == 0) return natural_;
  return orders_[static_cast<std::size_t>(controlling_ - 1)].order->cursor();
}

void WorkArea::settleVisible(bool positioned, int direction) {
  RecordCursor& c = cursor();
  while (positioned) {
    // An index may name a record the table no longer holds (a peer's
    // unfinished change): such entries are passed over.
    if (load(c.recno()) && visible()) {
      cursorOnRecord_ = true;
      return;
    }
    positioned = direction > 0 ? c.next() : c.prev();
  }
  setPhantom();
}

void WorkArea::syncCursor() {
  RecordCursor& current = cursor();
  if (cursorOnRecord_ && current.status() == CursorStatus::Positioned && current.recno() == recno_) return;
  cursorOnRecord_ = false;
  if (controlling_ == 0) {
    cursorOnRecord_ = natural_.goTo(recno_);
    return;
  }
  IndexOrder& o = orders_[static_cast<std::size_t>(controlling_ - 1)];
  ntx::NtxCursor& c = o.order->cursor();
  ntx::OrderKey k = o.order->evaluate();
  if (k.included && c.seekEntry(k.key, recno_)) {
    cursorOnRecord_ = true;
    return;
  }
  // The record is not in this order (its condition is false, or another
  // station changed it): stand on the entry that follows where the record
  // would be, by key and then record number.
  const std::string key = k.included ? k.key : o.key();
  c.seek(key, true);
  while (c.status() == CursorStatus::Positioned && c.key() == key && c.recno() < recno_) c.next();
}

void WorkArea::afterMove() {
  for (auto& r : relations_) {
    WorkArea& child = *r.child;
    if (eof_) {
      child.goTo(0);
      continue;
    }
    Value key = r.key();
    if (child.controlling_ != 0)
      child.seek(key, false);
    else
      child.goTo(key.isNumeric() && key.num() >= 1 ? static_cast<std::uint32_t>(key.num()) : 0);
  }
}

void WorkArea::goTop() {
  flush();
  settleVisible(cursor().first(), 1);
  bof_ = eof_;
  afterMove();
}

void WorkArea::goBottom() {
  flush();
  settleVisible(cursor().last(), -1);
  bof_ = eof_;
  afterMove();
}

void WorkArea::goTo(std::uint32_t recno) {
  flush();
  if (!load(recno)) setPhantom();
  cursorOnRecord_ = false;
  bof_ = eof_ && table_->recordCount(false) == 0;
  afterMove();
}

void WorkArea::skip(long count) {
  flush();
  if (count == 0) {
    if (!eof_) load(recno_);
    afterMove();
    return;
  }
  RecordCursor& c = cursor();
  if (count > 0) {
    bof_ = false;
    for (long i = 0; i < count && !eof_; ++i) {
      syncCursor();
      // Off the order (condition false), the cursor already stands on the
      // entry after where the record's key would be.
      bool positioned = cursorOnRecord_ ? c.next() : c.status() == CursorStatus::Positioned;
      settleVisible(positioned, 1);
    }
    afterMove();
    return;
  }
  for (long i = 0; i < -count; ++i) {
    bool positioned;
    if (eof_) {
      positioned = c.last();
    } else {
      syncCursor();
      positioned = c.status() == CursorStatus::AfterLast ? c.last() : c.prev();
    }
    settleVisible(positioned, -1);
    if (eof_) {
      // Ran off the beginning: stay on the first visible record with bof set.
      settleVisible(c.first(), 1);
      bof_ = true;
      afterMove();
      return;
    }
    bof_ = false;
  }
  afterMove();
}

bool WorkArea::skipToWanted(const std::function<bool(std::uint32_t)>& wanted) {
  flush();
  if (eof_) return false;
  bof_ = false;
  RecordCursor& c = cursor();
  ntx::NtxIndex* index =
      controlling_ == 0 ? nullptr : &orders_[static_cast<std::size_t>(controlling_ - 1)].order->index();
  std::optional<ntx::NtxIndex::ReadHold> hold;
  if (index) hold.emplace(*index);
  syncCursor();
  bool positioned = cursorOnRecord_ ? c.next() : c.status() == CursorStatus::Positioned;
  // The hold is renewed every so many steps: other stations get their turn
  // and the page cache is trimmed.
  constexpr long kStepsPerHold = 4096;
  long steps = 0;
  while (positioned) {
    const std::uint32_t r = c.recno();
    if (wanted(r) && load(r) && visible()) {
      cursorOnRecord_ = true;
      afterMove();
      return true;
    }
    if (index && ++steps % kStepsPerHold == 0) {
      hold.reset();
      hold.emplace(*index);
    }
    positioned = c.next();
  }
  setPhantom();
  afterMove();
  return false;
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
    if (eof_) return Value::character({});
    std::optional<std::uint32_t> block = parseMemoBlock(bytes);
    if (!block)
      raise(GenCode::Corruption,
            "Corruption detected: memo field " + f.name + " of record " + std::to_string(recno_) +
                " holds no block number",
            table_->path(), "read");
    return Value::character(table_->readMemo(*block));
  }
  return decodeField(f, bytes);
}

Value WorkArea::get(std::string_view name) {
  int pos = fieldPos(name);
  if (pos == 0)
    raise(GenCode::NoVar, "Variable does not exist: " + std::string(name), table_->path(), std::string(name));
  return get(pos);
}

void WorkArea::raiseReadOnly(const std::string& operation) const {
  raise(GenCode::ReadOnly, "Write to a table opened read-only", table_->path(), operation);
}

void WorkArea::requireWritable(const std::string& operation) const {
  if (table_->readOnly()) raiseReadOnly(operation);
  if (!table_->exclusive() && !table_->recordLocked(recno_))
    raise(GenCode::Unlocked, "Record not locked", table_->path(), operation);
}

void WorkArea::put(int pos, const Value& value) {
  checkPos(pos);
  const FieldLayout& f = field(pos);
  if (table_->readOnly()) raiseReadOnly(f.name);
  if (eof_) return;  // the phantom record takes no values, as in the original runtime
  requireWritable(f.name);
  captureKeysBeforeChange();
  char* out = buffer_.data() + f.offset;
  if (f.type == 'M') {
    if (!value.isCharacter()) raise(GenCode::DataType, "Data type error: memo field " + f.name, table_->path(), f.name);
    // A damaged reference to the old text only costs its blocks' reuse.
    std::uint32_t oldBlock = parseMemoBlock(std::string_view(out, 10)).value_or(0);
    writeMemoBlock(out, table_->writeMemo(value.text(), oldBlock));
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
      raise(GenCode::DataType,
            "Data type error: field " + f.name + " (" + std::string(1, f.type) + ") cannot take a " +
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
  captureKeysBeforeChange();
  std::memcpy(buffer_.data(), bytes, buffer_.size());
  dirty_ = true;
}

void WorkArea::captureKeysBeforeChange() {
  if (orders_.empty() || appendPending_ || !keysBefore_.empty()) return;
  keysBefore_.reserve(orders_.size());
  for (auto& o : orders_) keysBefore_.push_back(o.order->evaluate());
}

bool WorkArea::append() {
  flush();
  std::vector<char> blank(buffer_.size(), ' ');
  std::uint32_t recno = table_->appendRecord(blank.data(), true);
  if (recno == 0) return false;
  buffer_ = std::move(blank);
  recno_ = recno;
  eof_ = bof_ = false;
  // The new record's keys go into the indexes when the record is written,
  // with whatever values it has been given by then.
  appendPending_ = dirty_ = !orders_.empty();
  cursorOnRecord_ = false;
  afterMove();
  return true;
}

void WorkArea::deleteRecord() {
  if (eof_) return;
  requireWritable("delete");
  buffer_[0] = kRecordDeleted;
  dirty_ = true;
}

void WorkArea::recall() {
  if (eof_) return;
  requireWritable("recall");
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
      const std::string text = get(pos).text();
      writeMemoBlock(record.data() + field(pos).offset, text.empty() ? 0 : target->writeMemo(text, 0));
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
  restartSnapshot();
  // Another station may have changed the record before we got the lock.
  if (recno == recno_ && !eof_ && !table_->exclusive()) load(recno_);
  return true;
}

bool WorkArea::lockFile() {
  flush();
  if (!table_->lockFile()) return false;
  restartSnapshot();
  if (!eof_ && !table_->exclusive()) load(recno_);
  return true;
}

bool WorkArea::lockForReading() {
  flush();
  if (!table_->lockForReading()) return false;
  restartSnapshot();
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
  if (!eof_) {
    table_->writeRecord(recno_, buffer_.data());
    for (std::size_t i = 0; i < orders_.size(); ++i) {
      if (appendPending_)
        orders_[i].order->appended(recno_);
      else if (!keysBefore_.empty())
        orders_[i].order->changed(recno_, keysBefore_[i]);
    }
    if (!orders_.empty()) cursorOnRecord_ = false;  // the controlling key may have changed
  }
  dirty_ = false;
  appendPending_ = false;
  keysBefore_.clear();
}

std::vector<platform::File*> WorkArea::files() {
  std::vector<platform::File*> out = table_->files();
  for (auto& o : orders_) out.push_back(&o.order->index().file());
  return out;
}

void WorkArea::commit() {
  flushAll();
  table_->flush(true);
}

void WorkArea::flushAll() {
  flush();
  table_->flush(false);
  for (auto& o : orders_) o.order->index().flush();
}

std::uint32_t WorkArea::pack() {
  flush();
  std::uint32_t kept = table_->pack();
  reindex();
  return kept;
}

void WorkArea::zap() {
  flush();
  table_->zap();
  reindex();
}

void WorkArea::beginSnapshot() {
  snapshot_ = true;
  for (auto& o : orders_) o.order->index().beginSnapshot();
  snapshotGeneration_ = indexGenerations();
  table_->beginSnapshot();
}

void WorkArea::endSnapshot() {
  snapshot_ = false;
  for (auto& o : orders_) o.order->index().endSnapshot();
  table_->endSnapshot();
}

void WorkArea::restartSnapshot() {
  // The table dropped its records itself when it took the lock.
  if (snapshot_)
    for (auto& o : orders_) o.order->index().beginSnapshot();
}

std::uint64_t WorkArea::indexGenerations() const {
  std::uint64_t sum = 0;
  for (const auto& o : orders_) sum += o.order->index().generation();
  return sum;
}

void WorkArea::addOrder(IndexOrder order) {
  flush();
  if (snapshot_) order.order->index().beginSnapshot();
  orders_.push_back(std::move(order));
  if (controlling_ == 0) controlling_ = 1;
  cursorOnRecord_ = false;
}

void WorkArea::clearOrders() {
  flush();
  // Flush every file first so a write error is reported, not swallowed.
  for (auto& o : orders_) o.order->index().flush();
  orders_.clear();
  controlling_ = 0;
  cursorOnRecord_ = false;
}

void WorkArea::setOrder(int n) {
  if (n < 0 || n > orderCount())
    raise(GenCode::NoOrder, "Order " + std::to_string(n) + " is not open", table_->path(), "set order");
  flush();
  controlling_ = n;
  cursorOnRecord_ = false;
}

void WorkArea::reindex() {
  flush();
  // Each order is built anew; one whose build fails (its key fails on some
  // record, the file cannot be created) leaves the area, since its old file
  // no longer matches the records, and the others are still rebuilt. The
  // first failure is reported, naming its file, once the area is sound.
  std::exception_ptr failure;
  std::vector<IndexOrder> kept;
  int controlling = 0;
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    IndexOrder& o = orders_[i];
    const ntx::NtxIndex& old = o.order->index();
    ntx::NtxDefinition definition{old.keyExpression(), old.condition(), old.keyLength(), old.header().decimals,
                                  old.header().unique != 0};
    const std::string path = old.path();
    // The old file must be closed before it is replaced.
    o.order.reset();
    try {
      o.order = ntx::NtxOrder::build(
          path, definition, lastRec(), [this](std::uint32_t r) { return loadForIndexing(r); }, o.key, o.condition,
          ntx::NtxOpenOptions{table_->exclusive(), false});
    } catch (const Error& e) {
      if (!failure) {
        ErrorDescription d = e.description();
        if (d.fileName.empty()) d.fileName = path;
        failure = std::make_exception_ptr(Error(d));
      }
      continue;
    } catch (...) {
      // A non-local exit (the program ending, a service unwinding) goes on
      // at once; only the orders already rebuilt stay.
      orders_ = std::move(kept);
      controlling_ = 0;
      cursorOnRecord_ = false;
      throw;
    }
    kept.push_back(std::move(o));
    if (controlling_ == static_cast<int>(i) + 1) controlling = static_cast<int>(kept.size());
  }
  orders_ = std::move(kept);
  controlling_ = controlling;
  cursorOnRecord_ = false;
  goTop();
  if (failure) std::rethrow_exception(failure);
}

bool WorkArea::seek(const Value& value, bool soft) {
  flush();
  if (controlling_ == 0) raise(GenCode::NoOrder, "No controlling order", table_->path(), "seek");
  IndexOrder& o = orders_[static_cast<std::size_t>(controlling_ - 1)];
  ntx::NtxCursor& c = o.order->cursor();
  const std::size_t keyLength = static_cast<std::size_t>(o.order->index().keyLength());
  // A character value is a prefix of the keys it finds; other types are
  // whole keys encoded as the index stores them.
  std::string wanted = value.isCharacter() ? value.text() : keyBytes(value, static_cast<int>(keyLength), o.decimals);
  bool hit = c.seek(wanted, soft);
  settleVisible(hit || (soft && c.status() == CursorStatus::Positioned), 1);
  // Records passed over as deleted or filtered may have taken the pointer
  // beyond the matching keys.
  found_ = hit && !eof_ && wanted.size() <= keyLength && c.key().compare(0, wanted.size(), wanted) == 0;
  if (!found_ && !soft && !eof_) setPhantom();
  bof_ = false;
  afterMove();
  return found_;
}

void WorkArea::addRelation(Relation relation) {
  relations_.push_back(std::move(relation));
  afterMove();
}

void WorkArea::clearRelations() { relations_.clear(); }

std::string keyBytes(const Value& value, int keyLength, int decimals) {
  switch (value.type()) {
    case ValueType::Character:
      return ntx::characterKey(value.text(), keyLength);
    case ValueType::Numeric:
      return ntx::numericKey(value.num(), keyLength, decimals);
    case ValueType::Date:
      return ntx::dateKey(value.dateValue());
    case ValueType::Logical:
      return ntx::logicalKey(value.logicalValue());
    default:
      raise(GenCode::DataType, std::string("Data type error: a ") + typeLetter(value.type()) + " value cannot be a key",
            {}, "index key");
  }
}

}  // namespace storage
