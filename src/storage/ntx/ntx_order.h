// An index order as a work area uses it: the index file joined with its key
// and condition, given as callables that evaluate on the current record of
// the area (the expression evaluator compiles them from the texts stored in
// the header: index().keyExpression(), index().condition()).
//
// Maintenance protocol for the owner of the record buffer:
//   append:      position on the new record, then appended(recno);
//   key change:  before = evaluate() before the fields change, then
//                changed(recno, before) once the buffer holds the new values.
// Records marked deleted keep their keys (the file format includes them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "storage/ntx/ntx_cursor.h"
#include "storage/ntx/ntx_index.h"

namespace storage::ntx {

// Key bytes of the current record, padded or cut to the key length.
using KeyFunction = std::function<std::string()>;
// True when the current record belongs in the index; empty: always.
using ConditionFunction = std::function<bool()>;
// Makes `recno` the current record for the callables; false skips it.
using PositionFunction = std::function<bool(std::uint32_t recno)>;

// What an index holds for one record.
struct OrderKey {
  bool included = false;  // meets the condition
  std::string key;

  bool operator==(const OrderKey&) const = default;
};

class NtxOrder {
 public:
  // `keyWidth` is the width a key expression's value has of its own type
  // (a date's 8, a logical 1), or -1 when the key callable pads or cuts its
  // value to the index's key length (texts, numbers); an index whose header
  // disagrees raises Corruption naming the file, before anything is written.
  NtxOrder(std::unique_ptr<NtxIndex> index, KeyFunction key, ConditionFunction condition, int keyWidth = -1);

  // Builds a new index file over records 1..recordCount and returns it as
  // an order. The callables are evaluated once per record.
  static std::unique_ptr<NtxOrder> build(const std::string& path, const NtxDefinition& definition,
                                         std::uint32_t recordCount, const PositionFunction& positionOn, KeyFunction key,
                                         ConditionFunction condition, const NtxOpenOptions& options = {true, false});

  NtxIndex& index() { return *index_; }
  NtxCursor& cursor() { return *cursor_; }

  // Evaluates key and condition on the current record. Raises DataWidth
  // naming the file when the key's length is not the index's.
  OrderKey evaluate() const;
  void appended(std::uint32_t recno);
  void changed(std::uint32_t recno, const OrderKey& before);
  // The same with both states given.
  void changed(std::uint32_t recno, const OrderKey& before, const OrderKey& after);

 private:
  std::unique_ptr<NtxIndex> index_;
  std::unique_ptr<NtxCursor> cursor_;
  KeyFunction key_;
  ConditionFunction condition_;
};

}  // namespace storage::ntx
