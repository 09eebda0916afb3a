// Natural order of a table: record numbers 1..record count.
#pragma once

#include "storage/dbf_table.h"
#include "storage/record_cursor.h"

namespace storage {

class NaturalCursor final : public RecordCursor {
 public:
  // REQUIRES: `table` outlives the cursor.
  explicit NaturalCursor(DbfTable& table) : table_(table) {}

  bool first() override;
  bool last() override;
  bool next() override;
  bool prev() override;
  // Natural order has no key: raises NoOrder.
  bool seek(std::string_view value, bool soft) override;
  // Positions on a record number; AfterLast when it does not exist.
  bool goTo(std::uint32_t recno);

  std::uint32_t recno() const override { return status_ == CursorStatus::Positioned ? recno_ : 0; }
  CursorStatus status() const override { return status_; }

 private:
  bool settle(std::uint32_t recno, std::uint32_t count);

  DbfTable& table_;
  std::uint32_t recno_ = 0;
  CursorStatus status_ = CursorStatus::BeforeFirst;
};

}  // namespace storage
