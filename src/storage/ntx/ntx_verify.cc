/*
 * Checks an .ntx index by reading the file directly. verifyNtx opens it read-only, takes a read
 * lock on the lock range (polling while another open holds a conflicting lock), decodes the header
 * page and hands the file to a Walker. The Walker walks the tree depth first from the root,
 * records each page offset it reaches, and passes every entry, in key order, to a check against
 * the entry before it. Only when the tree passes does it follow the free list, which uses the same
 * set of tree pages to reject a page shared with the tree. The first problem is stored in the
 * result and stops the walk; warnings pile up to a cap.
 */
#include "storage/ntx/ntx_verify.h"

#include <chrono>
#include <thread>
#include <unordered_set>

#include "storage/lock_layout.h"
#include "storage/ntx/ntx_bytes.h"
#include "storage/ntx/ntx_key.h"
#include "storage/ntx/ntx_page.h"
#include "storage/platform/file.h"

namespace storage::ntx {

namespace {

// Deeper than any tree real data can give (see NtxIndex); beyond it the
// walk stops instead of exhausting the stack on a chain of pages.
constexpr int kMaxDepth = 40;
// With the pause below after each refused try, the attempts wait about two seconds in all for a
// conflicting lock to go away.
constexpr int kLockAttempts = 400;
constexpr auto kLockPause = std::chrono::milliseconds(5);
// Enough to see the pattern without flooding the output.
constexpr std::size_t kMaxWarnings = 20;

std::string at(std::uint32_t offset) { return "page at " + std::to_string(offset); }

class Walker {
 public:
  Walker(const platform::File& file, std::uint64_t fileEnd, const NtxVerifyOptions& options, NtxVerifyResult& result)
      : file_(file), fileEnd_(fileEnd), options_(options), r_(result), h_(result.header) {}

  // The root is level 1, so a root that is a leaf gives depth 1; the root alone is exempt from the
  // minimum fill.
  bool walkTree() { return walk(h_.rootOffset, 1, true); }

  // Must run after walkTree, since the tree pages it recorded in visited_ are what each free page
  // is tested against. The first four bytes of a free page link to the next one, and 0 ends the
  // list; the local set stops a cycle that would otherwise loop forever.
  bool walkFreeList() {
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t off = h_.freeOffset; off != 0;) {
      if (!inFile(off)) return fail("free list links to " + std::to_string(off) + ", outside the file");
      if (visited_.count(off)) return fail("free " + at(off) + " is also a page of the tree");
      if (!seen.insert(off).second) return fail("free list loops back to " + at(off));
      std::uint8_t b[4];
      if (file_.readAt(off, b, 4) != 4) return fail("free " + at(off) + " cut short");
      ++r_.freePages;
      off = get32(b);
    }
    return true;
  }

 private:
  // Stores the problem and returns false, so every caller can return its value and unwind the
  // whole walk at once.
  bool fail(std::string what) {
    r_.problem = std::move(what);
    return false;
  }
  void warn(std::string what) {
    if (r_.warnings.size() < kMaxWarnings) r_.warnings.push_back(std::move(what));
  }
  // A page must be a nonzero multiple of kPageSize, since offset 0 is the header, and lie wholly
  // before fileEnd_: with fileEnd_ at 3·kPageSize, offsets kPageSize and 2·kPageSize pass and
  // 3·kPageSize fails.
  bool inFile(std::uint32_t off) const {
    return off >= kPageSize && off % kPageSize == 0 && std::uint64_t(off) + kPageSize <= fileEnd_;
  }

  // Child i is walked before entry i is checked, and the rightmost child after the last entry, so
  // entry() sees the keys of all pages in tree order. The checks on the page itself come before
  // any descent.
  bool walk(std::uint32_t off, int level, bool root) {
    if (level > kMaxDepth) return fail("tree deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!inFile(off)) return fail("page offset " + std::to_string(off) + " outside the file");
    // Reaching a page a second time means two parents share it or the links form a cycle; together
    // with kMaxDepth this keeps the walk finite.
    if (!visited_.insert(off).second) return fail(at(off) + " is reached twice");
    ++r_.treePages;
    std::uint8_t b[kPageSize];
    if (file_.readAt(off, b, kPageSize) != static_cast<long>(kPageSize)) return fail(at(off) + " cut short");
    // Pages are decoded one at a time; the entries are copied out so the
    // page object can be reused by the levels below.
    NtxPage page(h_.keyLength, h_.maxEntries);
    if (std::string p = page.decode(b); !p.empty()) return fail(at(off) + ": " + p);
    const int n = page.count();
    if (!page.leaf() && n == 0) return fail(at(off) + " is an interior page without entries");
    // Under-full pages fail only in strict mode; otherwise the walk goes on after a warning.
    if (!root && n < h_.halfEntries) {
      std::string what = at(off) + " holds " + std::to_string(n) + " entries, fewer than the minimum " +
                         std::to_string(h_.halfEntries);
      if (options_.strict) return fail(what);
      warn(what);
    }
    // The first leaf reached fixes the depth, and every later leaf must sit at that same level.
    if (page.leaf()) {
      if (r_.depth == 0)
        r_.depth = level;
      else if (r_.depth != level)
        return fail("leaf " + at(off) + " at depth " + std::to_string(level) + ", other leaves at depth " +
                    std::to_string(r_.depth));
    }
    std::vector<std::uint32_t> children(static_cast<std::size_t>(n) + 1);
    std::vector<std::uint32_t> recnos(static_cast<std::size_t>(n));
    std::string keys;
    for (int i = 0; i <= n; ++i) children[static_cast<std::size_t>(i)] = page.child(i);
    for (int i = 0; i < n; ++i) {
      recnos[static_cast<std::size_t>(i)] = page.recno(i);
      keys.append(page.key(i));
    }
    const auto kl = static_cast<std::size_t>(h_.keyLength);
    for (int i = 0; i <= n; ++i) {
      // Decode rejects mixed leaf and interior pointers, so a 0 child occurs only in a leaf, which
      // therefore descends nowhere.
      if (children[static_cast<std::size_t>(i)] != 0 && !walk(children[static_cast<std::size_t>(i)], level + 1, false))
        return false;
      if (i < n && !entry(std::string_view(keys).substr(static_cast<std::size_t>(i) * kl, kl),
                          recnos[static_cast<std::size_t>(i)], off))
        return false;
    }
    return true;
  }

  // Compares each entry with the previous one of the whole walk, not only of its page, so order
  // across page boundaries is checked too. For a descending index the sign is flipped, so c > 0
  // always means out of order.
  bool entry(std::string_view key, std::uint32_t recno, std::uint32_t off) {
    if (recno == 0) return fail(at(off) + " holds an entry for record 0");
    if (havePrevious_) {
      int c = compareKeyBytes(previous_, key, key.size());
      if (h_.descending) c = -c;
      if (c > 0)
        return fail("keys out of order in " + at(off) + ": \"" + std::string(key) + "\" (record " +
                    std::to_string(recno) + ") after \"" + previous_ + "\" (record " + std::to_string(previousRecno_) +
                    ")");
      if (c == 0) {
        if (h_.unique)
          return fail("unique index holds \"" + std::string(key) + "\" twice (records " +
                      std::to_string(previousRecno_) + " and " + std::to_string(recno) + ")");
        if (recno == previousRecno_)
          return fail("record " + std::to_string(recno) + " holds \"" + std::string(key) + "\" twice");
        // Without strict, equal keys may come in any record order.
        if (options_.strict && recno < previousRecno_)
          return fail("equal keys \"" + std::string(key) + "\" out of record order in " + at(off));
      }
    }
    previous_.assign(key);
    previousRecno_ = recno;
    havePrevious_ = true;
    ++r_.entries;
    // The callback runs only once the entry has passed its checks, and the walk stops at the first
    // failure, so it sees only entries before any problem.
    if (options_.visit) options_.visit(key, recno);
    return true;
  }

  const platform::File& file_;
  std::uint64_t fileEnd_;
  const NtxVerifyOptions& options_;
  NtxVerifyResult& r_;
  const NtxHeader& h_;
  std::unordered_set<std::uint32_t> visited_;
  std::string previous_;
  std::uint32_t previousRecno_ = 0;
  bool havePrevious_ = false;
};

}  // namespace

// An open, lock or header failure returns with headerRead false; once the lock is taken, Unlock
// releases it on every return.
NtxVerifyResult verifyNtx(const std::string& path, const NtxVerifyOptions& options) {
  NtxVerifyResult r;
  platform::File file;
  if (int err = platform::File::open(path, platform::File::Access::ReadOnly, &file)) {
    r.problem = "cannot open the index (OS error " + std::to_string(err) + ")";
    return r;
  }
  bool locked = false;
  // lock() does not wait, so waiting for the range is done here by polling.
  for (int i = 0; i < kLockAttempts && !locked; ++i) {
    locked = file.lock(kFileLockOffset, kFileLockLength, platform::LockKind::Read);
    if (!locked) std::this_thread::sleep_for(kLockPause);
  }
  if (!locked) {
    r.problem = "the index stays locked by another station's change";
    return r;
  }
  struct Unlock {
    platform::File& f;
    ~Unlock() { f.unlock(kFileLockOffset, kFileLockLength); }
  } unlock{file};

  std::uint8_t b[kPageSize];
  if (file.readAt(0, b, kPageSize) != static_cast<long>(kPageSize)) {
    r.problem = "index header cut short";
    return r;
  }
  if (std::string p = NtxHeader::decode(b, &r.header); !p.empty()) {
    r.problem = "header: " + p;
    return r;
  }
  r.headerRead = true;
  const std::int64_t size = file.size();
  // Rounds the size down to whole pages so a partial last page counts as outside the file: a size
  // of 2.5 pages gives fileEnd at 2 pages. A failed size query gives 0, so every page offset fails
  // inFile.
  const std::uint64_t fileEnd = size < 0 ? 0 : static_cast<std::uint64_t>(size) / kPageSize * kPageSize;
  Walker walker(file, fileEnd, options, r);
  // The result of walkFreeList needs no test, as any failure it meets is already stored in
  // r.problem.
  if (walker.walkTree()) walker.walkFreeList();
  return r;
}

}  // namespace storage::ntx
