// One shape for walking records in an order: the natural record order of a
// table and every index order offer it, so a work area (and the browser's
// row source) moves the same way whatever order controls it.
//
// Positions:
//   (1) Positioned: recno() names a record of the order.
//   (2) BeforeFirst / AfterLast: off either end; recno() is 0.
// first/last/next/prev/seek return true when they end Positioned. next()
// from BeforeFirst goes to the first record and prev() from AfterLast to the
// last one; next() at the last record ends AfterLast, prev() at the first
// BeforeFirst. The cursor does not skip deleted or filtered records: the
// work area applies those rules on top.
#pragma once

#include <cstdint>
#include <string_view>

namespace storage {

enum class CursorStatus { BeforeFirst, Positioned, AfterLast };

class RecordCursor {
 public:
  virtual ~RecordCursor() = default;

  virtual bool first() = 0;
  virtual bool last() = 0;
  virtual bool next() = 0;
  virtual bool prev() = 0;
  // Positions on the first record whose key begins with `value` and returns
  // true. Otherwise returns false and ends AfterLast, or with `soft` on the
  // first record whose key is greater than `value` (AfterLast when none).
  virtual bool seek(std::string_view value, bool soft) = 0;

  virtual std::uint32_t recno() const = 0;
  virtual CursorStatus status() const = 0;
};

}  // namespace storage
