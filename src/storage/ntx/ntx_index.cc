#include "storage/ntx/ntx_index.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "storage/error.h"
#include "storage/lock_layout.h"
#include "storage/ntx/ntx_bytes.h"
#include "storage/ntx/ntx_cursor.h"
#include "storage/ntx/ntx_key.h"

namespace storage::ntx {

namespace {
// Clean pages kept before the cache is emptied; changed pages in exclusive
// mode written once this many are pending.
constexpr std::size_t kCacheLimit = 32768;
constexpr std::size_t kDirtyLimit = 16384;
// How long a change waits for another station's change to finish.
constexpr int kLockAttempts = 400;
constexpr auto kLockPause = std::chrono::milliseconds(5);
constexpr std::size_t kHeaderFieldsSize = 12;  // signature .. free offset
}  // namespace

// ---------------------------------------------------------------- opening

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, const NtxOpenOptions& options) {
  std::unique_ptr<NtxIndex> index(new NtxIndex);
  index->options_ = options;
  int err = platform::File::open(
      path, options.readOnly ? platform::File::Access::ReadOnly : platform::File::Access::ReadWrite, &index->file_);
  if (err) raise(GenCode::Open, "Open error", path, "open index", dosErrorCode(err));
  std::int64_t size = index->file_.size();
  if (size < static_cast<std::int64_t>(kPageSize))
    raise(GenCode::Corruption, "Corruption detected: index header cut short", path, "open index");
  index->beginRead();
  try {
    index->page(index->header_.rootOffset);
  } catch (...) {
    index->endRead();
    throw;
  }
  index->endRead();
  return index;
}

NtxIndex::~NtxIndex() {
  try {
    if (!broken_ && !options_.readOnly) {
      flush();
      if (counterDirty_) writeHeaderFields();
    }
  } catch (const Error&) {
    // A destructor cannot report; the caller that cares calls flush().
  }
  if (locked_) unlockRange();
}

[[noreturn]] void NtxIndex::corrupt(const std::string& what) const {
  raise(GenCode::Corruption, "Corruption detected: " + what, path(), "index");
}

[[noreturn]] void NtxIndex::tooDeep() const {
  corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels (a loop of pages)");
}

void NtxIndex::checkKey(std::string_view key, const char* operation) const {
  if (key.size() != header_.keyLength)
    raise(GenCode::DataWidth,
          "Key of " + std::to_string(key.size()) + " bytes for an index of key length " +
              std::to_string(header_.keyLength),
          path(), operation);
}

// ---------------------------------------------------------------- access

void NtxIndex::lockRange(platform::LockKind kind) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    if (file_.lock(kFileLockOffset, kFileLockLength, kind)) {
      locked_ = true;
      return;
    }
    std::this_thread::sleep_for(kLockPause);
  }
  raise(GenCode::Lock, "Lock failure (index in use)", path(), "lock index", 32);
}

void NtxIndex::unlockRange() {
  file_.unlock(kFileLockOffset, kFileLockLength);
  locked_ = false;
}

void NtxIndex::refresh() {
  std::uint8_t b[kPageSize];
  long n = file_.readAt(0, b, kPageSize);
  if (n != static_cast<long>(kPageSize)) corrupt("index header cut short");
  // Called under the lock (or with the file to ourselves): what it leaves
  // is the committed state, which a snapshot may trust from now on.
  // An unchanged counter, root and free list mean no other station changed
  // the file since we last looked, so its end is still the one we know (our
  // own new pages included): no need to ask the system for its size.
  if (!header_.keyExpression.empty() && get16(b + 2) == header_.updateCounter && get32(b + 4) == header_.rootOffset &&
      get32(b + 8) == header_.freeOffset) {
    headerTrusted_ = snapshot_;
    return;
  }
  std::int64_t size = file_.size();
  if (size < 0) raise(GenCode::Read, "Read error", path(), "index", dosErrorCode(errno));
  fileEnd_ = static_cast<std::uint64_t>(size) / kPageSize * kPageSize;
  NtxHeader h;
  std::string problem = NtxHeader::decode(b, &h);
  if (!problem.empty()) corrupt(problem);
  if (!header_.keyExpression.empty() &&
      (h.keyLength != header_.keyLength || h.maxEntries != header_.maxEntries || h.descending != header_.descending))
    corrupt("index header changed its key layout while open");
  if (h.rootOffset + kPageSize > fileEnd_)
    corrupt("root page offset " + std::to_string(h.rootOffset) + " outside the file");
  if (h.freeOffset != 0 && h.freeOffset + kPageSize > fileEnd_)
    corrupt("free page offset " + std::to_string(h.freeOffset) + " outside the file");
  header_ = std::move(h);
  dropCache();
  ++generation_;
  headerTrusted_ = snapshot_;
}

bool NtxIndex::beginUnlockedRead() {
  if (options_.exclusive || holds_ > 0 || broken_ || header_.keyExpression.empty() || !dirty_.empty()) return false;
  if (!headerTrusted_) {
    std::uint8_t b[kHeaderFieldsSize];
    if (file_.readAt(0, b, sizeof b) != static_cast<long>(sizeof b)) return false;
    if (get16(b + 2) != header_.updateCounter || get32(b + 4) != header_.rootOffset ||
        get32(b + 8) != header_.freeOffset)
      return false;
    headerTrusted_ = snapshot_;
  }
  cacheOnly_ = true;
  return true;
}

void NtxIndex::beginRead() {
  if (holds_ > 0) return;
  if (options_.exclusive && !header_.keyExpression.empty()) return;
  if (!options_.exclusive) lockRange(platform::LockKind::Read);
  try {
    refresh();
  } catch (...) {
    if (locked_) unlockRange();
    throw;
  }
}

void NtxIndex::endRead() {
  if (holds_ > 0) return;
  if (locked_) unlockRange();
  if (cached_ > kCacheLimit) trimCache();
}

void NtxIndex::beginWrite(const char* operation) {
  if (options_.readOnly) raise(GenCode::ReadOnly, "Write to an index opened read-only", path(), operation);
  if (broken_) raise(GenCode::Corruption, "Corruption detected: " + brokenReason_, path(), operation);
  if (options_.exclusive) {
    if (cached_ > kCacheLimit) trimCache();
    return;
  }
  lockRange(platform::LockKind::Write);
  try {
    refresh();
  } catch (...) {
    unlockRange();
    throw;
  }
}

void NtxIndex::endWrite() {
  if (!options_.exclusive) {
    try {
      flush();
    } catch (...) {
      unlockRange();
      throw;
    }
    unlockRange();
  } else if (dirty_.size() > kDirtyLimit) {
    flush();
  }
}

void NtxIndex::abandonChanges() {
  // Pages changed by a failed operation may be half way through a split or
  // a merge: none of them may reach the file.
  dirty_.clear();
  freed_.clear();
  dropCache();
  headerDirty_ = false;
  counterDirty_ = false;
  broken_ = true;
  if (brokenReason_.empty()) brokenReason_ = "an index change failed; rebuild the index";
  ++generation_;
  if (locked_) unlockRange();
}

// ---------------------------------------------------------------- pages

NtxIndex::PageSlot& NtxIndex::slotFor(std::uint32_t offset) {
  const std::size_t n = offset / kPageSize;
  if (n >= slots_.size()) slots_.resize(std::max(n + 1, slots_.size() + slots_.size() / 2));
  return slots_[n];
}

void NtxIndex::dropCache() {
  // Keep the page objects for reuse: a cache emptied by another station's
  // change is usually filled again at once.
  for (PageSlot& s : slots_) {
    if (s.page && spare_.size() < kCacheLimit) spare_.push_back(std::move(s.page));
    s.page.reset();
    s.dirty = false;
  }
  cached_ = 0;
}

void NtxIndex::trimCache() {
  // A clock over the pages: a clean leaf not looked at since the last trim
  // goes, the others lose their mark. Inner pages stay: every descent
  // passes them, and they are a small part of any index. Emptying the whole
  // cache instead made an index larger than the cache read every page again
  // and again.
  const std::size_t target = kCacheLimit / 2;
  auto sweep = [this, target](bool evenUsed) {
    for (PageSlot& s : slots_) {
      if (cached_ <= target) return;
      if (!s.page || s.dirty || !s.page->leaf()) continue;
      if (s.used && !evenUsed) {
        s.used = false;
        continue;
      }
      if (spare_.size() < kCacheLimit / 4) spare_.push_back(std::move(s.page));
      s.page.reset();
      s.used = false;
      --cached_;
    }
  };
  sweep(false);
  sweep(true);
}

void NtxIndex::dropPage(std::uint32_t offset) {
  PageSlot* s = slotOf(offset);
  if (!s || !s->page) return;
  spare_.push_back(std::move(s->page));
  --cached_;
  if (s->dirty) {
    s->dirty = false;
    dirty_.erase(std::find(dirty_.begin(), dirty_.end(), offset));
  }
}

std::unique_ptr<NtxPage> NtxIndex::newPage() {
  if (spare_.empty()) return std::make_unique<NtxPage>(header_.keyLength, header_.maxEntries);
  std::unique_ptr<NtxPage> p = std::move(spare_.back());
  spare_.pop_back();
  p->clear();
  return p;
}

const NtxPage& NtxIndex::page(std::uint32_t offset, const NtxPage* parent, int slot) {
  if (const NtxPage* p = cached(offset)) return *p;
  if (cacheOnly_) throw CacheMiss{};
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileEnd_)
    corrupt("page offset " + std::to_string(offset) + " outside the file");
  std::uint8_t b[kPageSize];
  long n = file_.readAt(offset, b, kPageSize);
  if (n != static_cast<long>(kPageSize)) corrupt("page at " + std::to_string(offset) + " cut short");
  std::unique_ptr<NtxPage> p = newPage();
  std::string problem = p->decode(b);
  if (problem.empty()) problem = p->checkEntries(header_.descending);
  // A damaged key at either end of a page keeps the page in order but not
  // the tree: the parent's keys around the slot bound every key below it.
  if (problem.empty() && parent && p->count() > 0) {
    const auto kl = static_cast<std::size_t>(header_.keyLength);
    if ((slot > 0 && compareKey(p->key(0), parent->key(slot - 1), kl) < 0) ||
        (slot < parent->count() && compareKey(p->key(p->count() - 1), parent->key(slot), kl) > 0))
      problem = "keys out of order with the entries of the page above it";
  }
  if (!problem.empty()) {
    spare_.push_back(std::move(p));
    corrupt("page at " + std::to_string(offset) + ": " + problem);
  }
  PageSlot& s = slotFor(offset);
  s.page = std::move(p);
  ++cached_;
  return *s.page;
}

const NtxPage& NtxIndex::pageBelow(const NtxPath& path, std::uint32_t offset) {
  // A cached page was checked when it was read; the parent matters only
  // for a page read now.
  if (const NtxPage* p = cached(offset)) return *p;
  if (path.empty()) return page(offset);
  return page(offset, &page(path.back().page), path.back().index);
}

NtxPage& NtxIndex::pageForWrite(std::uint32_t offset) {
  auto& p = const_cast<NtxPage&>(page(offset));
  PageSlot& s = *slotOf(offset);
  if (!s.dirty) {
    s.dirty = true;
    dirty_.push_back(offset);
  }
  return p;
}

std::uint32_t NtxIndex::allocatePage() {
  std::uint32_t offset;
  if (header_.freeOffset != 0) {
    offset = header_.freeOffset;
    std::uint32_t next;
    // The free list's head is the page freed last: look from the back.
    auto it = std::find_if(freed_.rbegin(), freed_.rend(), [&](const auto& f) { return f.first == offset; });
    if (it != freed_.rend()) {
      next = it->second;
      freed_.erase(std::next(it).base());
    } else {
      if (offset + kPageSize > fileEnd_) corrupt("free page offset " + std::to_string(offset) + " outside the file");
      std::uint8_t b[4];
      if (file_.readAt(offset, b, 4) != 4) corrupt("free page at " + std::to_string(offset) + " cut short");
      next = get32(b);
      if (next != 0 && (next < kPageSize || next % kPageSize != 0 || next + kPageSize > fileEnd_ || next == offset))
        corrupt("free page at " + std::to_string(offset) + " links to " + std::to_string(next));
    }
    header_.freeOffset = next;
  } else {
    if (fileEnd_ + kPageSize > 0xFFFFFFFFull) raise(GenCode::Limit, "Index file too large", path(), "index");
    offset = static_cast<std::uint32_t>(fileEnd_);
    fileEnd_ += kPageSize;
  }
  dropPage(offset);
  PageSlot& s = slotFor(offset);
  s.page = newPage();
  ++cached_;
  s.dirty = true;
  dirty_.push_back(offset);
  headerDirty_ = true;
  return offset;
}

void NtxIndex::freePage(std::uint32_t offset) {
  dropPage(offset);
  freed_.emplace_back(offset, header_.freeOffset);
  header_.freeOffset = offset;
  headerDirty_ = true;
}

void NtxIndex::writePages() {
  std::vector<std::uint32_t> offsets = dirty_;
  std::sort(offsets.begin(), offsets.end());
  // Runs of neighbouring pages go out in one write.
  std::vector<std::uint8_t> run;
  std::uint32_t runStart = 0;
  auto emit = [&] {
    if (run.empty()) return;
    if (int err = file_.writeAt(runStart, run.data(), run.size()))
      raise(GenCode::Write, "Write error", path(), "index", dosErrorCode(err));
    run.clear();
  };
  for (std::uint32_t offset : offsets) {
    if (!run.empty() && runStart + run.size() != offset) emit();
    if (run.empty()) runStart = offset;
    std::size_t at = run.size();
    run.resize(at + kPageSize);
    slotOf(offset)->page->encode(run.data() + at);
  }
  emit();
  for (std::uint32_t offset : offsets) slotOf(offset)->dirty = false;
  dirty_.clear();
  for (auto& [offset, next] : freed_) {
    std::uint8_t b[kPageSize] = {};
    put32(b, next);
    if (int err = file_.writeAt(offset, b, kPageSize))
      raise(GenCode::Write, "Write error", path(), "index", dosErrorCode(err));
  }
  freed_.clear();
}

void NtxIndex::writeHeaderFields() {
  auto b = header_.encode();
  if (int err = file_.writeAt(0, b.data(), kHeaderFieldsSize))
    raise(GenCode::Write, "Write error", path(), "index", dosErrorCode(err));
  headerDirty_ = false;
  counterDirty_ = false;
}

void NtxIndex::flush() {
  if (options_.readOnly || broken_) return;
  if (dirty_.empty() && freed_.empty() && !headerDirty_ && !counterDirty_) return;
  // Pages before the header: until the header is written the old root and
  // counter stay in force.
  writePages();
  // The counter only tells other stations that the file changed. With the
  // file exclusively ours nobody looks at it until we close, so a change
  // that kept the root and the free list (most inserts) needs no header
  // write: its pages alone are the whole change on disk. The counter goes
  // out with the next header write, at the latest on closing; or with this
  // flush when the writes are staged, so that the transaction holds it.
  if (headerDirty_ || (counterDirty_ && (!options_.exclusive || file_.staged()))) writeHeaderFields();
}

// ---------------------------------------------------------------- order

// ---------------------------------------------------------------- walks

bool NtxIndex::popExhausted(NtxPath& path) {
  while (!path.empty() && path.back().index >= page(path.back().page).count()) path.pop_back();
  return !path.empty();
}

bool NtxIndex::retreatUp(NtxPath& path) {
  while (!path.empty() && path.back().index == 0) path.pop_back();
  if (path.empty()) return false;
  --path.back().index;
  return true;
}

bool NtxIndex::descendFirst(NtxPath& path, std::uint32_t from) {
  for (std::uint32_t off = from; off != 0;) {
    if (path.size() > kMaxDepth) tooDeep();
    const NtxPage& p = pageBelow(path, off);
    path.push_back({off, 0});
    off = p.child(0);
  }
  return popExhausted(path);
}

bool NtxIndex::descendLast(NtxPath& path, std::uint32_t from) {
  for (std::uint32_t off = from; off != 0;) {
    if (path.size() > kMaxDepth) tooDeep();
    const NtxPage& p = pageBelow(path, off);
    path.push_back({off, p.count()});
    off = p.child(p.count());
  }
  return retreatUp(path);
}

bool NtxIndex::stepNext(NtxPath& path) {
  NtxPathStep& top = path.back();
  std::uint32_t right = page(top.page).child(top.index + 1);
  ++top.index;
  if (right != 0) return descendFirst(path, right);
  return popExhausted(path);
}

bool NtxIndex::stepPrev(NtxPath& path) {
  std::uint32_t left = page(path.back().page).child(path.back().index);
  if (left != 0) return descendLast(path, left);
  return retreatUp(path);
}

const NtxPathStep* NtxIndex::entryAfter(const NtxPath& path) {
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    if (it->index < page(it->page).count()) return &*it;
  return nullptr;
}

bool NtxIndex::findKey(std::string_view key, NtxPath& path) {
  const auto n = static_cast<std::size_t>(header_.keyLength);
  if (!lowerBound(path, [&](const NtxPage& p, int i) { return compareKey(p.key(i), key, n) >= 0; })) return false;
  const NtxPathStep& top = path.back();
  return compareKeyBytes(page(top.page).key(top.index), key, n) == 0;
}

bool NtxIndex::findEntry(std::string_view key, std::uint32_t recno, NtxPath& path) {
  if (lowerBound(path, [&](const NtxPage& p, int i) { return compareEntry(p, i, key, recno) >= 0; })) {
    const NtxPathStep& top = path.back();
    if (compareEntry(page(top.page), top.index, key, recno) == 0) return true;
  }
  // Equal keys not ordered by record number: look through all of them.
  const auto n = static_cast<std::size_t>(header_.keyLength);
  if (!findKey(key, path)) return false;
  do {
    const NtxPathStep& top = path.back();
    const NtxPage& p = page(top.page);
    if (compareKeyBytes(p.key(top.index), key, n) != 0) return false;
    if (p.recno(top.index) == recno) return true;
  } while (stepNext(path));
  return false;
}

// ---------------------------------------------------------------- changes

template <class Change>
bool NtxIndex::writeChange(std::string_view key, const char* operation, Change&& change) {
  checkKey(key, operation);
  beginWrite(operation);
  bool changed = false;
  try {
    changed = change();
  } catch (...) {
    abandonChanges();
    throw;
  }
  endWrite();
  return changed;
}

bool NtxIndex::insert(std::string_view key, std::uint32_t recno) {
  return writeChange(key, "insert key", [&] {
    // One descent finds both whether the entry is there and the leaf
    // position where it goes.
    NtxPath path;
    const auto n = static_cast<std::size_t>(header_.keyLength);
    const NtxPathStep* at;
    bool present;
    if (header_.unique) {
      // Ordered by key alone: when the key is absent this is also the place
      // by key and record number.
      descendToLeaf(path, [&](const NtxPage& p, int i) { return compareKey(p.key(i), key, n) >= 0; });
      at = entryAfter(path);
      present = at && compareKeyBytes(page(at->page).key(at->index), key, n) == 0;
    } else {
      // Only the ordered place is looked at: an exact twin elsewhere among
      // equal keys can only come from a foreign writer's order, and scanning
      // every equal key would make long runs of equal keys quadratic.
      descendToLeaf(path, [&](const NtxPage& p, int i) { return compareEntry(p, i, key, recno) >= 0; });
      at = entryAfter(path);
      present = at && compareEntry(page(at->page), at->index, key, recno) == 0;
    }
    if (present) return false;
    insertAt(path, key, recno);
    return true;
  });
}

bool NtxIndex::remove(std::string_view key, std::uint32_t recno) {
  return writeChange(key, "delete key", [&] {
    NtxPath path;
    if (!findEntry(key, recno, path)) return false;
    removeAt(path);
    return true;
  });
}

void NtxIndex::insertAt(NtxPath& path, std::string_view key, std::uint32_t recno) {
  // REQUIRES: `path` from descendToLeaf, ending at the leaf position.
  NtxPage* x = &pageForWrite(path.back().page);
  std::uint32_t xOffset = path.back().page;
  x->insert(path.back().index, 0, recno, key);
  path.pop_back();
  ++header_.updateCounter;
  counterDirty_ = true;
  ++generation_;

  while (x->count() > header_.maxEntries) {
    // Split: the lower half moves to a new page, the middle entry goes up,
    // the upper half stays where the parent already points.
    const int mid = x->count() / 2;
    std::uint32_t leftOffset = allocatePage();
    NtxPage& left = pageForWrite(leftOffset);
    for (int i = 0; i < mid; ++i) left.insert(i, x->child(i), x->recno(i), x->key(i));
    left.setChild(mid, x->child(mid));
    std::string sepKey(x->key(mid));
    std::uint32_t sepRecno = x->recno(mid);
    for (int i = 0; i <= mid; ++i) x->erase(0);
    if (path.empty()) {
      std::uint32_t rootOffset = allocatePage();
      NtxPage& root = pageForWrite(rootOffset);
      root.clear(xOffset);
      root.insert(0, leftOffset, sepRecno, sepKey);
      header_.rootOffset = rootOffset;
      break;
    }
    NtxPathStep parent = path.back();
    path.pop_back();
    NtxPage& y = pageForWrite(parent.page);
    y.insert(parent.index, leftOffset, sepRecno, sepKey);
    x = &y;
    xOffset = parent.page;
  }
}

void NtxIndex::removeAt(NtxPath& path) {
  const int at = path.back().index;
  NtxPage& p = pageForWrite(path.back().page);
  if (p.leaf()) {
    p.erase(at);
  } else {
    // An interior entry is replaced by its predecessor, the last entry of
    // the rightmost leaf of its left subtree.
    std::uint32_t off = p.child(at);
    while (off != 0) {
      if (path.size() > kMaxDepth) tooDeep();
      const NtxPage& q = pageBelow(path, off);
      path.push_back({off, q.count()});
      off = q.child(q.count());
    }
    NtxPage& leaf = pageForWrite(path.back().page);
    if (leaf.count() == 0) corrupt("empty page at " + std::to_string(path.back().page) + " below the root");
    int last = leaf.count() - 1;
    p.setEntry(at, leaf.recno(last), leaf.key(last));
    leaf.erase(last);
  }
  ++header_.updateCounter;
  counterDirty_ = true;
  ++generation_;

  // Refill pages that fell below the minimum, from the bottom up.
  while (path.size() > 1) {
    const NtxPage& x = page(path.back().page);
    if (x.count() >= header_.halfEntries) return;
    path.pop_back();
    NtxPage& y = pageForWrite(path.back().page);
    if (y.count() == 0) return;
    int j = path.back().index;
    rebalancePair(y, j < y.count() ? j : j - 1);
  }
  const NtxPage& root = page(header_.rootOffset);
  if (root.count() == 0 && root.child(0) != 0) {
    std::uint32_t old = header_.rootOffset;
    header_.rootOffset = root.child(0);
    freePage(old);
  }
}

void NtxIndex::rebalancePair(NtxPage& parent, int s) {
  struct Entry {
    std::uint32_t child;
    std::uint32_t recno;
    std::string key;
  };
  std::uint32_t aOffset = parent.child(s), bOffset = parent.child(s + 1);
  NtxPage& a = pageForWrite(aOffset);
  NtxPage& b = pageForWrite(bOffset);
  std::vector<Entry> all;
  all.reserve(static_cast<std::size_t>(a.count() + b.count() + 1));
  for (int i = 0; i < a.count(); ++i) all.push_back({a.child(i), a.recno(i), std::string(a.key(i))});
  all.push_back({a.child(a.count()), parent.recno(s), std::string(parent.key(s))});
  for (int i = 0; i < b.count(); ++i) all.push_back({b.child(i), b.recno(i), std::string(b.key(i))});
  const std::uint32_t rightmost = b.child(b.count());
  const int total = static_cast<int>(all.size());

  if (total <= header_.maxEntries) {
    // Merge into the left page; the right one becomes free.
    a.clear();
    for (int i = 0; i < total; ++i) a.insert(i, all[i].child, all[i].recno, all[i].key);
    a.setChild(total, rightmost);
    parent.erase(s);
    parent.setChild(s, aOffset);
    freePage(bOffset);
    return;
  }
  // Share evenly; the middle entry becomes the separator.
  const int leftCount = (total - 1) / 2;
  a.clear();
  for (int i = 0; i < leftCount; ++i) a.insert(i, all[i].child, all[i].recno, all[i].key);
  a.setChild(leftCount, all[leftCount].child);
  parent.setEntry(s, all[leftCount].recno, all[leftCount].key);
  b.clear();
  for (int i = leftCount + 1; i < total; ++i) b.insert(i - leftCount - 1, all[i].child, all[i].recno, all[i].key);
  b.setChild(total - leftCount - 1, rightmost);
}

std::unique_ptr<NtxCursor> NtxIndex::cursor() { return std::make_unique<NtxCursor>(*this); }

}  // namespace storage::ntx
