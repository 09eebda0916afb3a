// Blocks of whole records recently read from a table opened exclusively,
// so that scattered reads (seeks and skips in an index order) cost a copy
// instead of a system call each.
//
// Invariants (kept by DbfTable, the only user):
//   (1) Used in exclusive mode only: nobody else writes the file, so a
//       cached record can only go stale through our own writes.
//   (2) Every record written through the table is written into the cache
//       too (update), before or after the file write, in the same call.
//   (3) A block holds only records that were on disk when it was read
//       (never pending appends, never bytes past the record count), so
//       records appended later are misses until read again.
//   (4) Anything that moves or removes records (pack, zap) clears it.
// Memory is bounded by the smaller of a budget and what the table's record
// area needs (fitTo): a table whose records fit the budget is kept whole once
// read, with no eviction, so scattered reads cost the same at any table size
// up to the budget; beyond it blocks are evicted in clock order. Blocks are
// allocated as they are read, never ahead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace storage {

class RecordCache {
 public:
  static constexpr std::size_t kDefaultBlockBytes = 8 * 1024;
  // The budget of one table's cache unless set otherwise: the whole record
  // area of a million postings (123-byte records) fits, and a program
  // stays within the memory it needs whatever the size of the ledger;
  // smaller tables take only what they need.
  static constexpr std::size_t kDefaultBudgetBytes = 128 * 1024 * 1024;
  // The budget new caches take when none is given (e.g. a program on a
  // small machine lowers it at start).
  static std::size_t defaultBudget();
  static void setDefaultBudget(std::size_t bytes);

  explicit RecordCache(std::size_t blockBytes = kDefaultBlockBytes, std::size_t budgetBytes = defaultBudget())
      : blockBytes_(blockBytes), capacityBytes_(budgetBytes) {}

  // Sets the record length; forgets everything.
  void setRecordLength(std::size_t length);
  // Limits the cache to what a table of `recordCount` records needs (and
  // the budget). Called before storing a block: the table may have grown.
  void fitTo(std::uint32_t recordCount) {
    const std::size_t need = (std::size_t(recordCount) + perBlock_ - 1) / perBlock_;
    maxSlots_ = std::max<std::size_t>(1, std::min(budgetSlots_, need));
  }
  std::uint32_t recordsPerBlock() const { return perBlock_; }
  // First record number of the block that holds `recno` (1-based).
  std::uint32_t blockStart(std::uint32_t recno) const { return (recno - 1) / perBlock_ * perBlock_ + 1; }

  // Copies the record into buf (record length bytes) when it is cached.
  bool get(std::uint32_t recno, char* buf);
  // Stores `count` records read from the file starting at `first` (a block
  // start), replacing what the block held. REQUIRES: count <= recordsPerBlock().
  void put(std::uint32_t first, const char* records, std::uint32_t count);
  // Replaces a cached record with what was just written.
  void update(std::uint32_t recno, const char* record);
  void clear();

  std::size_t blocks() const { return used_; }
  // Every slot holds a block: storing one more evicts another.
  bool full() const { return used_ >= maxSlots_; }

 private:
  // Where a cached block's records are, by block number: one small entry per
  // block, so a hit costs one look-up in a compact table and the copy (on a
  // table of millions of records every further indirection is a memory miss).
  struct Block {
    const char* data = nullptr;  // nullptr: not cached
    std::uint32_t count = 0;     // records held, from the block's start
    std::uint32_t slot = 0;
  };
  struct Slot {
    std::uint32_t block = 0;
    bool used = false;
    std::unique_ptr<char[]> data;
  };
  std::uint32_t blockOf(std::uint32_t recno) const { return (recno - 1) / perBlock_; }
  const Block* find(std::uint32_t recno) const {
    const std::uint32_t block = blockOf(recno);
    if (block >= blocks_.size()) return nullptr;
    const Block& b = blocks_[block];
    return b.data && (recno - 1) % perBlock_ < b.count ? &b : nullptr;
  }
  std::size_t freeSlot();

  std::size_t blockBytes_;
  std::size_t capacityBytes_;
  std::size_t length_ = 1;
  std::uint32_t perBlock_ = 1;
  std::size_t budgetSlots_ = 1;
  std::size_t maxSlots_ = 1;
  std::vector<Block> blocks_;
  std::vector<Slot> slots_;
  // Clock bits of the slots, apart so that marking a hit touches a byte in a
  // small array.
  std::vector<std::uint8_t> referenced_;
  std::size_t used_ = 0;
  std::size_t hand_ = 0;
};

}  // namespace storage
