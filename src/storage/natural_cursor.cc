/*
 * Walks a table's records by number, keeping a status (before first, positioned, after last) and
 * the current record. Each movement works out a target number and passes it to settle with a
 * record count: 0 becomes BeforeFirst, and anything above the count becomes AfterLast. The count
 * comes from recordCount(false), and recordCount(true) is asked when that value looks too small,
 * so records appended since are seen at the ends.
 */
#include "storage/natural_cursor.h"

#include "storage/error.h"

namespace storage {

bool NaturalCursor::settle(std::uint32_t recno, std::uint32_t count) {
  if (recno == 0) {
    status_ = CursorStatus::BeforeFirst;
  } else if (recno > count) {
    status_ = CursorStatus::AfterLast;
  } else {
    recno_ = recno;
    status_ = CursorStatus::Positioned;
    return true;
  }
  recno_ = 0;
  return false;
}

bool NaturalCursor::first() {
  std::uint32_t count = table_.recordCount(false);
  if (count == 0) count = table_.recordCount(true);
  // On an empty table the target is 1 against a count of 0, so the cursor ends AfterLast.
  return settle(count ? 1 : count + 1, count);
}

bool NaturalCursor::last() {
  std::uint32_t count = table_.recordCount(true);
  // An empty table gives target 1 over count 0, which lands AfterLast.
  return settle(count ? count : 1, count);
}

bool NaturalCursor::next() {
  // The header is re-read only when the walk reaches the count known so
  // far, so a scan costs one header read, not one per record.
  std::uint32_t count = table_.recordCount(false);
  std::uint32_t want = 0;
  switch (status_) {
    case CursorStatus::BeforeFirst:
      want = 1;
      break;
    case CursorStatus::AfterLast:
      return false;
    case CursorStatus::Positioned:
      want = recno_ + 1;
      break;
  }
  if (want > count) count = table_.recordCount(true);
  return settle(want, count);
}

bool NaturalCursor::prev() {
  std::uint32_t count = status_ == CursorStatus::AfterLast ? table_.recordCount(true) : table_.recordCount(false);
  switch (status_) {
    case CursorStatus::BeforeFirst:
      return false;
    case CursorStatus::AfterLast:
      // From AfterLast the last record is the target; with no records the cursor goes BeforeFirst.
      return count ? settle(count, count) : settle(0, count);
    case CursorStatus::Positioned:
      // If the current record lies beyond a count that has shrunk, the walk resumes at the last
      // record: from 7 with a count now 5, it moves to 5.
      return settle(recno_ > count ? count : recno_ - 1, count);
  }
  return false;
}

bool NaturalCursor::seek(std::string_view, bool) {
  raise(GenCode::NoOrder, "No controlling order", table_.path(), "seek");
}

bool NaturalCursor::goTo(std::uint32_t recno) {
  std::uint32_t count = table_.recordCount(false);
  if (recno == 0 || recno > count) count = table_.recordCount(true);
  // Record 0 becomes count + 1, so it lands AfterLast rather than BeforeFirst.
  return settle(recno == 0 ? count + 1 : recno, count);
}

}  // namespace storage
