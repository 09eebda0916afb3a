// One open .ntx index file: header, page cache, insert, remove, build.
//
// Modes and invariants:
//   Shared     (1) every public operation starts by re-reading the header's
//                  update counter, root and free list; when any differs from
//                  ours another station changed the file and every cached
//                  page is dropped before one is trusted. (2) A change takes
//                  the index's file lock (kFileLockOffset/kFileLockLength on
//                  the .ntx), writes its pages, then the header, and lets the
//                  lock go before it returns; reads hold a read lock on the
//                  same range so they never see half a change of ours.
//              (3) A cursor movement first tries without the lock: when the
//                  header's counter, root and free list are still ours and
//                  every page it needs is cached, no lock is taken (see
//                  beginUnlockedRead for why that is safe); otherwise it is
//                  done again as in (1).
//              (4) Between beginSnapshot() and endSnapshot() the unlocked
//                  try of (3) trusts the header it last checked instead of
//                  re-reading it: a look-up answered from the cache sees the
//                  index as it was then. Every locked access still re-reads
//                  the header, and a change seen there drops the cache and
//                  moves generation() as in (1).
//   Exclusive  (1) nobody else has the file: pages stay cached, changed pages
//                  are written by flush() (and when many are pending, and on
//                  destruction), pages first, then the header.
//   ReadOnly   either of the above; insert/remove raise ReadOnly.
// Every change increments the header's update counter. Every byte read from
// the file is checked before use; damage raises storage::Error (Corruption)
// naming the file, and nothing is written. A change that fails half way
// drops its unwritten pages and leaves the index refusing further changes
// until it is rebuilt.
//
// Entries are ordered by key bytes (unsigned; reversed for a descending
// index), equal keys by record number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ntx/ntx_header.h"
#include "storage/ntx/ntx_key.h"
#include "storage/ntx/ntx_key_list.h"
#include "storage/ntx/ntx_page.h"
#include "storage/platform/file.h"

namespace storage::ntx {

class NtxCursor;

struct NtxDefinition {
  std::string keyExpression;
  std::string condition;  // empty: every record is indexed
  int keyLength = 0;
  int decimals = 0;  // of a numeric key
  bool unique = false;
};

struct NtxOpenOptions {
  bool exclusive = false;
  bool readOnly = false;
};

// A position in the tree: the pages from the root down with, in each, the
// index of the child descended into; in the last one, the current entry.
struct NtxPathStep {
  std::uint32_t page;
  int index;
};
using NtxPath = std::vector<NtxPathStep>;

class NtxIndex {
 public:
  // Opens an existing index of any origin. Raises storage::Error: Open with
  // the OS code when it cannot be opened, Corruption when the header or the
  // root page is damaged. Never writes.
  static std::unique_ptr<NtxIndex> open(const std::string& path, const NtxOpenOptions& options);
  // Creates (or replaces) the file with a tree built bottom-up from `keys`
  // (sorted here), then opens it with `options`. A unique index keeps the
  // lowest record number of each key. Raises Create on a bad definition.
  static std::unique_ptr<NtxIndex> create(const std::string& path, const NtxDefinition& definition, NtxKeyList keys,
                                          const NtxOpenOptions& options = {true, false});

  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const std::string& path() const { return file_.path(); }
  platform::File& file() { return file_; }
  // The header as last read or written.
  const NtxHeader& header() const { return header_; }
  int keyLength() const { return header_.keyLength; }
  const std::string& keyExpression() const { return header_.keyExpression; }
  const std::string& condition() const { return header_.condition; }

  // Adds the entry. REQUIRES: key.size() == keyLength(). False (nothing
  // changed) when the entry is already there, or the index is unique and
  // already holds the key.
  bool insert(std::string_view key, std::uint32_t recno);
  // Removes the entry of `recno` under `key`; false when there is none.
  bool remove(std::string_view key, std::uint32_t recno);
  // Writes pending pages, then the header (exclusive mode; shared mode
  // writes at the end of every change).
  void flush();

  // A new cursor over the order. REQUIRES: the index outlives it.
  std::unique_ptr<NtxCursor> cursor();

  // Changes seen so far (ours and, in shared mode, other stations'): a
  // cursor re-finds its entry when this moved since it last looked.
  std::uint64_t generation() const { return generation_; }

  // Shared mode: see (4) above.
  void beginSnapshot() {
    snapshot_ = !options_.exclusive;
    headerTrusted_ = false;
  }
  void endSnapshot() { snapshot_ = headerTrusted_ = false; }

  // Keeps the read lock (shared mode) and the checked header across many
  // cursor steps, so a long walk pays for them once per hold instead of
  // once per step. Nothing may change the index while a hold lasts; pages
  // read meanwhile stay cached until it ends, so a walk should end and
  // renew its hold now and then.
  class ReadHold {
   public:
    explicit ReadHold(NtxIndex& index) : index_(index) {
      index_.beginRead();
      ++index_.holds_;
    }
    ~ReadHold() {
      --index_.holds_;
      index_.endRead();
    }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

   private:
    NtxIndex& index_;
  };

 private:
  friend class NtxCursor;
  friend class NtxAccess;

  NtxIndex() = default;
  static void writeTree(platform::File& file, NtxHeader& header, const NtxKeyList& keys);

  // Order of an entry against a key (over `n` bytes) and record number.
  int compareKey(std::string_view entryKey, std::string_view key, std::size_t n) const {
    const int c = compareKeyBytes(entryKey, key, n);
    return header_.descending ? -c : c;
  }
  int compareEntry(const NtxPage& page, int i, std::string_view key, std::uint32_t recno) const {
    const int c = compareKey(page.key(i), key, static_cast<std::size_t>(header_.keyLength));
    if (c != 0) return c;
    return page.recno(i) < recno ? -1 : (page.recno(i) > recno ? 1 : 0);
  }

  // Shared mode, reads without the lock. Returns true (and turns the
  // cache-only mode on) when the header's update counter, root and free list
  // read now equal ours: then no change was committed since our cached pages
  // were read under the lock, and a walk that finds every page it needs in
  // the cache sees exactly the file's committed state, as a reader holding
  // the lock would. A page not cached raises CacheMiss instead of being read
  // (unlocked, a writer may be half way through its pages); the caller then
  // ends this mode, undoes its steps and repeats them under the lock.
  // Why it is safe with other stations writing: every writer takes the
  // index's write lock, writes its pages, then the header with the counter
  // incremented (FORMATS.md; a foreign writer that wrote the header first
  // only makes us take the locked path), so an unchanged header means the
  // tree we hold is still the committed one; pages a writer has written but
  // not yet committed are never read on this path.
  struct CacheMiss {};
  bool beginUnlockedRead();
  void endUnlockedRead() { cacheOnly_ = false; }
  // Access control around every public operation.
  void beginRead();
  void endRead();
  void beginWrite(const char* operation);
  void endWrite();
  void abandonChanges();
  // One change of the tree: the key checked, the write begun and ended;
  // on any failure the changed pages are dropped and the failure goes on.
  template <class Change>
  bool writeChange(std::string_view key, const char* operation, Change&& change);
  void refresh();
  void lockRange(platform::LockKind kind);
  void unlockRange();

  // The page at `offset`. One not in the cache is read from disk and
  // checked once, as it is loaded: it decodes, its entries pass
  // NtxPage::checkEntries, and, when `parent` is given (the page is its
  // child `slot`), its keys lie between the parent's keys around that slot.
  // Damage raises Corruption naming the file.
  const NtxPage& page(std::uint32_t offset, const NtxPage* parent = nullptr, int slot = 0);
  // The page at `offset` reached from the last step of `path` (the root
  // when the path is empty).
  const NtxPage& pageBelow(const NtxPath& path, std::uint32_t offset);
  NtxPage& pageForWrite(std::uint32_t offset);
  std::uint32_t allocatePage();
  void freePage(std::uint32_t offset);
  void writeHeaderFields();
  void writePages();
  [[noreturn]] void corrupt(const std::string& what) const;
  [[noreturn]] void tooDeep() const;
  // A tree deeper than this cannot come from real data (even with minimal
  // fill it would hold more keys than records exist), so it means a loop.
  static constexpr std::size_t kMaxDepth = 40;
  void checkKey(std::string_view key, const char* operation) const;

  // Tree walks on paths (see NtxPath).
  // The full path from the root to the leaf position before the first
  // entry for which `atOrAfter(page, i)` holds (the predicate must be
  // monotone in key order): in every page the index of the child descended
  // into, in the leaf the insertion position. A template, so the
  // comparisons inline into the binary search.
  template <class AtOrAfter>
  void descendToLeaf(NtxPath& path, AtOrAfter&& atOrAfter);
  // Positions on the first entry for which `atOrAfter(page, i)` holds;
  // false when none does.
  template <class AtOrAfter>
  bool lowerBound(NtxPath& path, AtOrAfter&& atOrAfter) {
    descendToLeaf(path, atOrAfter);
    return popExhausted(path);
  }
  // On a path from descendToLeaf: the step holding the first entry at or
  // after the insertion position (the deepest step whose index is below its
  // page's count), or nullptr when every entry lies before it.
  const NtxPathStep* entryAfter(const NtxPath& path);
  bool descendFirst(NtxPath& path, std::uint32_t from);
  bool descendLast(NtxPath& path, std::uint32_t from);
  bool stepNext(NtxPath& path);
  bool stepPrev(NtxPath& path);
  bool popExhausted(NtxPath& path);
  bool retreatUp(NtxPath& path);
  // Finds the entry (key, recno); tolerates equal keys that a foreign writer
  // did not order by record number.
  bool findEntry(std::string_view key, std::uint32_t recno, NtxPath& path);
  bool findKey(std::string_view key, NtxPath& path);

  void insertAt(NtxPath& path, std::string_view key, std::uint32_t recno);
  void removeAt(NtxPath& path);
  void rebalancePair(NtxPage& parent, int separator);

  platform::File file_;
  NtxOpenOptions options_;
  NtxHeader header_;
  std::uint64_t fileEnd_ = 0;  // page-aligned end of the file
  std::uint64_t generation_ = 0;
  bool locked_ = false;
  bool cacheOnly_ = false;  // inside beginUnlockedRead .. endUnlockedRead
  bool snapshot_ = false;
  bool headerTrusted_ = false;  // in a snapshot: the header was checked since it began
  int holds_ = 0;           // ReadHolds alive: reads skip their own lock and check
  bool broken_ = false;
  bool headerDirty_ = false;   // root or free list changed
  bool counterDirty_ = false;  // only the update counter changed
  std::string brokenReason_;

  // The page cache, a slot per page number (file offset / kPageSize), so a
  // page is found by indexing, not hashing. The table grows to the highest
  // page looked at; `cached_` counts the slots holding a page.
  struct PageSlot {
    std::unique_ptr<NtxPage> page;
    bool dirty = false;
    bool used = false;  // looked at since the last trimCache()
  };
  PageSlot* slotOf(std::uint32_t offset) {
    const std::size_t n = offset / kPageSize;
    return n < slots_.size() ? &slots_[n] : nullptr;
  }
  PageSlot& slotFor(std::uint32_t offset);
  const NtxPage* cached(std::uint32_t offset) {
    PageSlot* s = slotOf(offset);
    if (!s) return nullptr;
    s->used = true;
    return s->page.get();
  }
  void dropCache();
  // Brings an overfull cache back under its limit (see there).
  void trimCache();
  void dropPage(std::uint32_t offset);
  // An empty page object, reused from spare_ when one is there.
  std::unique_ptr<NtxPage> newPage();
  std::vector<PageSlot> slots_;
  std::size_t cached_ = 0;
  // Pages emptied out of the cache, reused for the next pages read.
  std::vector<std::unique_ptr<NtxPage>> spare_;
  std::vector<std::uint32_t> dirty_;  // offsets of pages to write (their slot's dirty set)
  // Free pages to write, in the order freed: (offset, next free page).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> freed_;
};

template <class AtOrAfter>
void NtxIndex::descendToLeaf(NtxPath& path, AtOrAfter&& atOrAfter) {
  path.clear();
  for (std::uint32_t off = header_.rootOffset; off != 0;) {
    if (path.size() > kMaxDepth) tooDeep();
    const NtxPage& p = pageBelow(path, off);
    int lo = 0, hi = p.count();
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (atOrAfter(p, mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    path.push_back({off, lo});
    off = p.child(lo);
  }
}

}  // namespace storage::ntx
