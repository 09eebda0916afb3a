// A work area: an open table with its alias, record pointer, record buffer,
// filter and the eof/bof/found flags, applying the deleted-records rule to
// every movement.
//
// Record pointer states:
//   (1) On a record: recno() in 1..lastRec, buffer holds that record.
//   (2) At end of file: eof() is true, recno() == lastRec + 1 and the buffer
//       is a blank record ("phantom"); fields read blank, writes are refused.
//   Changes to fields go into the buffer and are written when the pointer
//   moves, on commit, unlock and close; writing the record also updates the
//   keys of every open index order (their values before the first change of
//   the buffer are kept for that).
// Movement follows the controlling order's cursor (natural record order when
// there is none); deleted and filtered records are skipped on top of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/dbf_table.h"
#include "storage/natural_cursor.h"
#include "storage/ntx/ntx_order.h"
#include "storage/settings.h"
#include "storage/value.h"

namespace storage {

// A condition evaluated on the current record of the area that the caller
// has selected (expressions read the selected area's fields).
using RecordCondition = std::function<bool()>;
using RecordAction = std::function<void()>;
// A compiled expression that evaluates with the right area selected.
using CompiledExpression = std::function<Value()>;

// One open index of an area: the file, the compiled key and what the key's
// value looks like (so seek values are encoded the same way).
struct IndexOrder {
  std::unique_ptr<ntx::NtxOrder> order;
  char keyType = 'C';  // C N D L
  int decimals = 0;
  // Kept to rebuild the file (reindex, pack, zap).
  ntx::KeyFunction key;
  ntx::ConditionFunction condition;
};

// A relation into a child area: the key evaluated on the parent's record.
struct Relation {
  class WorkArea* child = nullptr;
  CompiledExpression key;
  std::string keyText;
};

// Key bytes of an expression value for an index of the given key length.
// Raises DataType for values that cannot be keys (NIL, arrays, blocks).
std::string keyBytes(const Value& value, int keyLength, int decimals);

class WorkArea {
 public:
  WorkArea(std::unique_ptr<DbfTable> table, std::string alias, const Settings& settings);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  const std::string& alias() const { return alias_; }
  DbfTable& table() { return *table_; }
  const DbfTable& table() const { return *table_; }

  // Movement. Each honours the deleted-records setting and the filter.
  void goTop();
  void goBottom();
  void goTo(std::uint32_t recno);  // positions on that record whatever its state
  void skip(long count = 1);
  // Moves forward as repeated skip(1) would, but reads only the records
  // whose number `wanted` accepts and stops on the first of them that is
  // visible: true there, false (at end of file) when none follows. A scan
  // that knows beforehand which records can interest it walks the order
  // without reading the rest of the table.
  bool skipToWanted(const std::function<bool(std::uint32_t)>& wanted);

  // Index orders (1-based positions; 0 = natural record order).
  // Adds an order; it becomes controlling when it is the first.
  void addOrder(IndexOrder order);
  void clearOrders();
  void setOrder(int n);  // raises for a position that is not open
  int order() const { return controlling_; }
  int orderCount() const { return static_cast<int>(orders_.size()); }
  IndexOrder& indexOrder(int n) { return orders_.at(static_cast<std::size_t>(n - 1)); }
  // Rebuilds every open index from its key over the records (kept file
  // names). An order whose build fails is closed and leaves the area (the
  // controlling order becoming natural order when it was that one), the
  // others are rebuilt, and the first failure is raised naming its file.
  void reindex();
  // Loads a record into the buffer for building an index over it: no
  // filter, no deleted rule, no relations. False when it does not exist.
  // REQUIRES: no pending changes (flush() first).
  bool loadForIndexing(std::uint32_t recno);
  // Seek in the controlling order: character values match keys beginning
  // with them; other types are encoded as the key is. Sets found; when not
  // found goes to end of file or, with `soft`, to the next higher key.
  // Raises NoOrder when natural order controls.
  bool seek(const Value& value, bool soft);

  // Relations: after every movement each child is positioned by a seek of
  // the key in its controlling order (by record number when it has none).
  void addRelation(Relation relation);
  void clearRelations();
  const std::vector<Relation>& relations() const { return relations_; }
  // Positions the children on the record in the buffer (index creation
  // loads records without moving them).
  void followRelations() { afterMove(); }

  std::uint32_t recno() const { return recno_; }
  std::uint32_t lastRec();  // record count, refreshed in shared mode
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  void setFound(bool f) { found_ = f; }
  bool deleted() const;

  // Fields: positions are 1-based; 0 means "no such field".
  int fieldCount() const { return static_cast<int>(table_->fields().size()); }
  int fieldPos(std::string_view name) const { return table_->fieldIndex(name) + 1; }
  const FieldLayout& field(int pos) const { return table_->fields().at(static_cast<std::size_t>(pos - 1)); }
  // REQUIRES: 1 <= pos <= fieldCount(). Raises on a bad position.
  Value get(int pos);
  Value get(std::string_view name);  // raises NoVar-like error when missing
  void put(int pos, const Value& value);
  void put(std::string_view name, const Value& value);
  // Raw bytes of a field in the record buffer (C, N, D, L as stored).
  std::string_view rawField(int pos) const;
  // Encodes a value for field `pos` into `record` (a whole record of this
  // table) without touching the table, raising as put() does, so a caller
  // can build a record completely before appending it.
  // REQUIRES: the field is not a memo field.
  void encodeInto(int pos, const Value& value, char* record) const;

  // Adds a blank record and positions on it. In shared mode the record is
  // locked for the caller. False when another station keeps appends locked.
  bool append();
  void deleteRecord();
  void recall();

  // Scans from the top for the first record meeting the condition.
  bool locate(RecordCondition condition);
  // Goes on from the record after the current one with the last condition.
  bool continueLocate();

  void setFilter(RecordCondition condition, std::string text = {});
  void clearFilter();
  const std::string& filterText() const { return filterText_; }

  // Runs `action` for every visible record meeting `condition` (all when
  // empty), from the top; ends at end of file.
  void evalRecords(const RecordCondition& condition, const RecordAction& action);

  // Writes visible records meeting the condition into a new table of the
  // same structure at a native path.
  std::uint32_t copyTo(const std::string& path, const RecordCondition& condition);
  void copyStructure(const std::string& path);

  bool lockRecord();  // the current record
  bool lockRecord(std::uint32_t recno);
  bool lockFile();
  bool lockForReading();  // see DbfTable::lockForReading
  void unlock();          // every lock of the area

  // Shared tables: until endSnapshot(), records and index pages read once
  // are trusted without asking the files again (DbfTable (5), NtxIndex
  // (4)), though every lock and every change another station is seen to
  // have made to an index start afresh. For look-ups a batch of work
  // repeats many times in tables other stations seldom change.
  void beginSnapshot();
  void endSnapshot();

  void flush();   // write the record buffer when changed
  void commit();  // flush and force to disk
  // Writes everything pending (record, table header, index pages) without
  // forcing it to disk; closing calls it so that write errors surface.
  void flushAll();
  std::uint32_t pack();
  void zap();

  // The files of the table, its memo and its open indexes.
  std::vector<platform::File*> files();

  // Pending changes of the buffer, and the buffer itself for bulk copies.
  bool dirty() const { return dirty_; }
  const std::vector<char>& recordBuffer() const { return buffer_; }
  // Replaces the whole record (flag byte included) in the buffer.
  void setRecordBytes(const char* bytes);

 private:
  bool load(std::uint32_t recno);  // false when it does not exist
  void setPhantom();
  bool visible();
  RecordCursor& cursor();
  // Puts the controlling cursor on the current record (it may have moved
  // through goTo, a key change or another station's change).
  void syncCursor();
  // From the cursor's position, moves it in `direction` until a visible
  // record is loaded; the phantom when none.
  void settleVisible(bool positioned, int direction);
  void afterMove();
  void captureKeysBeforeChange();
  void checkPos(int pos) const;
  // A change of the current record needs a writable table and, when the
  // table is shared, the record's lock; both raise naming `operation`.
  void raiseReadOnly(const std::string& operation) const;
  void requireWritable(const std::string& operation) const;

  std::unique_ptr<DbfTable> table_;
  std::string alias_;
  const Settings& settings_;
  std::vector<char> buffer_;
  std::uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  bool dirty_ = false;
  bool bulk_ = false;  // inside a scan of one operation: reads may come from read-ahead
  RecordCondition filter_;
  std::string filterText_;
  RecordCondition locateCondition_;

  NaturalCursor natural_;
  std::vector<IndexOrder> orders_;
  int controlling_ = 0;
  bool cursorOnRecord_ = false;            // the cursor stands on recno_
  bool appendPending_ = false;             // the buffer is a new record whose keys are not indexed yet
  std::vector<ntx::OrderKey> keysBefore_;  // keys of the buffer before its first change
  std::vector<Relation> relations_;
  bool snapshot_ = false;
  std::uint64_t snapshotGeneration_ = 0;  // of the indexes, when the table's snapshot was last checked
  std::uint64_t indexGenerations() const;
  void restartSnapshot();  // after a lock: the indexes check their headers again
};

}  // namespace storage
