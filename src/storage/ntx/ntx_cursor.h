// A cursor over an index order: entries in key order, equal keys by record
// number. It keeps its path through the tree while the index is unchanged
// and re-finds its entry (key and record number) after any change, ours or
// another station's, so it never follows a stale page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/ntx/ntx_index.h"
#include "storage/record_cursor.h"

namespace storage::ntx {

class NtxCursor final : public RecordCursor {
 public:
  // REQUIRES: `index` outlives the cursor.
  explicit NtxCursor(NtxIndex& index) : index_(index) {}

  bool first() override;
  bool last() override;
  bool next() override;
  bool prev() override;
  // A value shorter than the key length matches every key beginning with it;
  // a longer one matches nothing (soft seek then lands after every key that
  // equals its first key-length bytes).
  bool seek(std::string_view value, bool soft) override;
  // Positions on the entry of `recno` under `key` (the record's key now);
  // AfterLast and false when the index does not hold it.
  bool seekEntry(std::string_view key, std::uint32_t recno);

  std::uint32_t recno() const override { return status_ == CursorStatus::Positioned ? recno_ : 0; }
  CursorStatus status() const override { return status_; }
  // The current entry's key; empty unless Positioned.
  const std::string& key() const { return key_; }

 private:
  class Access;
  // Runs a movement: first without the index's lock when the header shows
  // no change since our pages were read (NtxIndex::beginUnlockedRead), and
  // again under the lock when a page it needs is not cached.
  template <class Move>
  bool run(Move&& move);
  bool settle(bool positioned, CursorStatus otherwise);
  bool nextStep();
  bool prevStep();
  bool seekStep(std::string_view value, bool soft);
  // After a change of the index: false when the current entry is gone, and
  // then the path stands on the next entry (or is empty).
  bool refind();

  NtxIndex& index_;
  NtxPath path_;
  NtxPath saved_;  // path_ before an unlocked attempt, to start again from
  std::uint64_t generation_ = 0;
  std::string key_;
  std::uint32_t recno_ = 0;
  CursorStatus status_ = CursorStatus::BeforeFirst;
};

}  // namespace storage::ntx
