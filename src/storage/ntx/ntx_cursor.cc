/*
 * Moves a position through an index tree. path_ is the chain of page steps from the root down to
 * the current entry, and settle copies that entry's key and record number out and notes the index
 * generation. Each public movement goes through run, which first tries the move through
 * beginUnlockedRead; on a CacheMiss it restores the path and repeats the move under a full read.
 * When the index has changed since the last settle, refind puts the path back on the remembered
 * key and record, or on the entry sorting after them.
 */
#include "storage/ntx/ntx_cursor.h"

#include "storage/ntx/ntx_key.h"

namespace storage::ntx {

// Holds the index's read access for the duration of one movement.
class NtxCursor::Access {
 public:
  explicit Access(NtxIndex& index) : index_(index) { index_.beginRead(); }
  ~Access() { index_.endRead(); }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

 private:
  NtxIndex& index_;
};

template <class Move>
bool NtxCursor::run(Move&& move) {
  // When this gives false, the move runs straight under the read access; End ends the unlocked
  // read however the attempt ends.
  if (index_.beginUnlockedRead()) {
    struct End {
      NtxIndex& index;
      ~End() { index.endUnlockedRead(); }
    } end{index_};
    // The path before the move is kept so a CacheMiss can put it back.
    saved_ = path_;
    try {
      // Every page is looked at before settle() changes the cursor's state,
      // so a miss leaves only the path to restore.
      return move();
    } catch (const NtxIndex::CacheMiss&) {
      path_.swap(saved_);
    }
  }
  // Access holds the read until the repeated move returns.
  Access access(index_);
  return move();
}

bool NtxCursor::settle(bool positioned, CursorStatus otherwise) {
  generation_ = index_.generation();
  if (positioned) {
    const NtxPathStep& top = path_.back();
    const NtxPage& p = index_.page(top.page);
    key_.assign(p.key(top.index));
    recno_ = p.recno(top.index);
    status_ = CursorStatus::Positioned;
    return true;
  }
  // Off the entries, path, key and record are cleared, so a later next from AfterLast returns
  // false and prev descends from the root.
  path_.clear();
  key_.clear();
  recno_ = 0;
  status_ = otherwise;
  return false;
}

bool NtxCursor::refind() {
  // When the exact entry is gone, the path is left on the first entry sorting at or after it, and
  // false is returned.
  if (index_.findEntry(key_, recno_, path_)) return true;
  const std::string key = key_;
  const std::uint32_t recno = recno_;
  index_.lowerBound(path_, [&](const NtxPage& p, int i) { return index_.compareEntry(p, i, key, recno) >= 0; });
  return false;
}

bool NtxCursor::first() {
  return run([&] {
    path_.clear();
    return settle(index_.descendFirst(path_, index_.header_.rootOffset), CursorStatus::AfterLast);
  });
}

bool NtxCursor::last() {
  return run([&] {
    path_.clear();
    return settle(index_.descendLast(path_, index_.header_.rootOffset), CursorStatus::BeforeFirst);
  });
}

bool NtxCursor::next() {
  return run([&] { return nextStep(); });
}

bool NtxCursor::nextStep() {
  switch (status_) {
    case CursorStatus::AfterLast:
      return false;
    case CursorStatus::BeforeFirst:
      path_.clear();
      return settle(index_.descendFirst(path_, index_.header_.rootOffset), CursorStatus::AfterLast);
    case CursorStatus::Positioned:
      break;
  }
  // After a change, a refind that lands on the following entry already counts as the step forward.
  if (index_.generation() != generation_ && !refind())
    return settle(!path_.empty(), CursorStatus::AfterLast);  // already on the next entry
  return settle(index_.stepNext(path_), CursorStatus::AfterLast);
}

bool NtxCursor::prev() {
  return run([&] { return prevStep(); });
}

bool NtxCursor::prevStep() {
  switch (status_) {
    case CursorStatus::BeforeFirst:
      return false;
    case CursorStatus::AfterLast:
      path_.clear();
      return settle(index_.descendLast(path_, index_.header_.rootOffset), CursorStatus::BeforeFirst);
    case CursorStatus::Positioned:
      break;
  }
  if (index_.generation() != generation_ && !refind()) {
    // Nothing sorts at or after the lost entry, so the previous one is the last in the index.
    if (path_.empty()) return settle(index_.descendLast(path_, index_.header_.rootOffset), CursorStatus::BeforeFirst);
  }
  return settle(index_.stepPrev(path_), CursorStatus::BeforeFirst);
}

bool NtxCursor::seek(std::string_view value, bool soft) {
  return run([&] { return seekStep(value, soft); });
}

bool NtxCursor::seekStep(std::string_view value, bool soft) {
  const auto keyLength = static_cast<std::size_t>(index_.keyLength());
  // A value longer than the key can never match: with key length 4, seeking "ABCDE" compares
  // "ABCD" and passes over entries equal to it.
  const bool tooLong = value.size() > keyLength;
  const std::size_t n = tooLong ? keyLength : value.size();
  const std::string_view probe = value.substr(0, n);
  // First entry whose first n bytes are >= the value; for a value longer
  // than the key, an equal prefix still counts as smaller.
  bool any = index_.lowerBound(path_, [&](const NtxPage& p, int i) {
    int c = index_.compareKey(p.key(i), probe, n);
    return tooLong ? c > 0 : c >= 0;
  });
  bool found = false;
  if (any && !tooLong) {
    const NtxPathStep& top = path_.back();
    found = compareKeyBytes(index_.page(top.page).key(top.index), probe, n) == 0;
  }
  // A soft seek that misses stays on the next larger entry but still returns false.
  if (found || (soft && any)) {
    settle(true, CursorStatus::AfterLast);
    return found;
  }
  return settle(false, CursorStatus::AfterLast);
}

bool NtxCursor::seekEntry(std::string_view key, std::uint32_t recno) {
  // The key is checked before any read access is taken.
  index_.checkKey(key, "seek entry");
  return run([&] { return settle(index_.findEntry(key, recno, path_), CursorStatus::AfterLast); });
}

}  // namespace storage::ntx
