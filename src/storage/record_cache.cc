#include "storage/record_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace storage {

namespace {
std::atomic<std::size_t> defaultBudgetBytes{RecordCache::kDefaultBudgetBytes};
}  // namespace

std::size_t RecordCache::defaultBudget() { return defaultBudgetBytes.load(std::memory_order_relaxed); }
void RecordCache::setDefaultBudget(std::size_t bytes) { defaultBudgetBytes.store(bytes, std::memory_order_relaxed); }

void RecordCache::setRecordLength(std::size_t length) {
  length_ = std::max<std::size_t>(1, length);
  perBlock_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, blockBytes_ / length_));
  budgetSlots_ = std::max<std::size_t>(1, capacityBytes_ / (perBlock_ * length_));
  maxSlots_ = budgetSlots_;
  clear();
}

RecordCache::Slot* RecordCache::find(std::uint32_t recno) {
  const std::uint32_t block = blockOf(recno);
  if (block >= index_.size() || index_[block] == 0) return nullptr;
  Slot& s = slots_[index_[block] - 1];
  return recno - s.first < s.count ? &s : nullptr;
}

bool RecordCache::get(std::uint32_t recno, char* buf) {
  Slot* s = find(recno);
  if (!s) return false;
  s->referenced = true;
  std::memcpy(buf, s->data.data() + std::size_t(recno - s->first) * length_, length_);
  return true;
}

std::size_t RecordCache::freeSlot() {
  if (slots_.size() < maxSlots_) {
    slots_.emplace_back();
    return slots_.size() - 1;
  }
  // Clock: pass over recently used blocks once, take the first one not used
  // since the hand last went by.
  for (;;) {
    Slot& s = slots_[hand_];
    std::size_t at = hand_;
    hand_ = (hand_ + 1) % slots_.size();
    if (s.referenced) {
      s.referenced = false;
      continue;
    }
    if (s.count) {
      index_[blockOf(s.first)] = 0;
      --used_;
    }
    s.count = 0;
    return at;
  }
}

void RecordCache::put(std::uint32_t first, const char* records, std::uint32_t count) {
  if (count == 0) return;
  const std::uint32_t block = blockOf(first);
  if (block >= index_.size()) index_.resize(std::size_t(block) + 1, 0);
  std::size_t at;
  if (index_[block] != 0) {
    at = index_[block] - 1;
  } else {
    at = freeSlot();
    index_[block] = static_cast<std::uint32_t>(at + 1);
    ++used_;
  }
  Slot& s = slots_[at];
  s.first = first;
  s.count = count;
  s.referenced = true;
  s.data.resize(std::size_t(perBlock_) * length_);
  std::memcpy(s.data.data(), records, std::size_t(count) * length_);
}

void RecordCache::update(std::uint32_t recno, const char* record) {
  if (Slot* s = find(recno)) std::memcpy(s->data.data() + std::size_t(recno - s->first) * length_, record, length_);
}

void RecordCache::clear() {
  slots_.clear();
  index_.clear();
  used_ = 0;
  hand_ = 0;
}

}  // namespace storage
