/*
 * Keeps blocks of records in reusable slots, with blocks_ indexed by block number so that a hit is
 * one look-up and a copy. setRecordLength must come first: it sizes the blocks and the slot
 * budget, and it empties the cache. put fills new slots up to maxSlots_, then reuses the slot that
 * the clock in freeSlot picks.
 */
#include "storage/record_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace storage {

namespace {
// Relaxed order: only the number itself is exchanged, and no other data is ordered by it.
std::atomic<std::size_t> defaultBudgetBytes{RecordCache::kDefaultBudgetBytes};
}  // namespace

std::size_t RecordCache::defaultBudget() { return defaultBudgetBytes.load(std::memory_order_relaxed); }
void RecordCache::setDefaultBudget(std::size_t bytes) { defaultBudgetBytes.store(bytes, std::memory_order_relaxed); }

void RecordCache::setRecordLength(std::size_t length) {
  length_ = std::max<std::size_t>(1, length);
  // With 8192-byte blocks of 123-byte records, a block holds 66 records, and a 128 MiB budget
  // gives 134217728 / 8118 = 16533 slots.
  perBlock_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, blockBytes_ / length_));
  budgetSlots_ = std::max<std::size_t>(1, capacityBytes_ / (perBlock_ * length_));
  maxSlots_ = budgetSlots_;
  clear();
}

bool RecordCache::get(std::uint32_t recno, char* buf) {
  const Block* b = find(recno);
  if (!b) return false;
  referenced_[b->slot] = 1;
  // Offset of the record in its block: with 66 records per block, record 67 is the first record of
  // its block.
  std::memcpy(buf, b->data + std::size_t((recno - 1) % perBlock_) * length_, length_);
  return true;
}

std::size_t RecordCache::freeSlot() {
  if (slots_.size() < maxSlots_) {
    slots_.emplace_back();
    referenced_.push_back(0);
    return slots_.size() - 1;
  }
  // Clock: pass over recently used blocks once, take the first one not used
  // since the hand last went by.
  for (;;) {
    const std::size_t at = hand_;
    // The hand moves on before the test, so the next search starts past the slot returned.
    hand_ = (hand_ + 1) % slots_.size();
    if (referenced_[at]) {
      referenced_[at] = 0;
      continue;
    }
    Slot& s = slots_[at];
    if (s.used) {
      blocks_[s.block] = Block{};
      s.used = false;
      --used_;
    }
    return at;
  }
}

void RecordCache::put(std::uint32_t first, const char* records, std::uint32_t count) {
  if (count == 0) return;
  const std::uint32_t block = blockOf(first);
  if (block >= blocks_.size()) blocks_.resize(std::size_t(block) + 1);
  std::size_t at;
  if (blocks_[block].data) {
    at = blocks_[block].slot;
  } else {
    at = freeSlot();
    ++used_;
  }
  Slot& s = slots_[at];
  if (!s.data) s.data.reset(new char[std::size_t(perBlock_) * length_]);
  s.block = block;
  s.used = true;
  referenced_[at] = 1;
  std::memcpy(s.data.get(), records, std::size_t(count) * length_);
  blocks_[block] = Block{s.data.get(), count, static_cast<std::uint32_t>(at)};
}

void RecordCache::update(std::uint32_t recno, const char* record) {
  if (const Block* b = find(recno))
    std::memcpy(const_cast<char*>(b->data) + std::size_t((recno - 1) % perBlock_) * length_, record, length_);
}

void RecordCache::clear() {
  slots_.clear();
  referenced_.clear();
  blocks_.clear();
  used_ = 0;
  hand_ = 0;
}

}  // namespace storage
