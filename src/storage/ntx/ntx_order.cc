/*
 * Ties an NtxIndex to key and condition callables and keeps it in step with the records. build()
 * evaluates every record once and creates the file. evaluate() computes what the index holds for
 * the current record, and appended()/changed() turn that into insert and remove calls. The owner
 * must take the "before" state ahead of changing the record buffer.
 */
#include "storage/ntx/ntx_order.h"

#include "storage/error.h"

namespace storage::ntx {

NtxOrder::NtxOrder(std::unique_ptr<NtxIndex> index, KeyFunction key, ConditionFunction condition, int keyWidth)
    : index_(std::move(index)), key_(std::move(key)), condition_(std::move(condition)) {
  // A keyWidth of -1 skips this check. A date expression passes 8, so an index whose header says
  // key length 10 is refused before a cursor is made or anything is written.
  if (keyWidth >= 0 && keyWidth != index_->keyLength())
    raise(GenCode::Corruption,
          "Corruption detected: key length " + std::to_string(index_->keyLength()) + " of the index differs from " +
              std::to_string(keyWidth) + " of its key expression",
          index_->path(), "open index");
  cursor_ = index_->cursor();
}

std::unique_ptr<NtxOrder> NtxOrder::build(const std::string& path, const NtxDefinition& definition,
                                          std::uint32_t recordCount, const PositionFunction& positionOn,
                                          KeyFunction key, ConditionFunction condition, const NtxOpenOptions& options) {
  NtxKeyList keys(definition.keyLength);
  keys.reserve(recordCount);
  // Records are numbered from 1, and a recordCount of 0 builds an empty index. The condition is
  // asked only after positionOn has made the record current, because both callables read the
  // current record.
  for (std::uint32_t recno = 1; recno <= recordCount; ++recno) {
    if (!positionOn(recno)) continue;
    if (condition && !condition()) continue;
    std::string k = key();
    // A wrong-width key stops the build before create() runs, so the file is neither created nor
    // replaced.
    if (static_cast<int>(k.size()) != definition.keyLength)
      raise(GenCode::DataWidth,
            "Key of " + std::to_string(k.size()) + " bytes for an index of key length " +
                std::to_string(definition.keyLength),
            path, "create index");
    keys.add(k, recno);
  }
  auto index = NtxIndex::create(path, definition, std::move(keys), options);
  // The definition's key length goes in as keyWidth, so the constructor checks it against the
  // header create() wrote.
  return std::make_unique<NtxOrder>(std::move(index), std::move(key), std::move(condition), definition.keyLength);
}

OrderKey NtxOrder::evaluate() const {
  OrderKey k;
  k.included = !condition_ || condition_();
  // An excluded record keeps an empty key, so any two excluded states compare equal and changed()
  // does nothing for them.
  if (!k.included) return k;
  k.key = key_();
  if (static_cast<int>(k.key.size()) != index_->keyLength())
    raise(GenCode::DataWidth,
          "Key of " + std::to_string(k.key.size()) + " bytes for an index of key length " +
              std::to_string(index_->keyLength()),
          index_->path(), "evaluate key");
  return k;
}

void NtxOrder::appended(std::uint32_t recno) {
  OrderKey k = evaluate();
  // The false that insert gives for an entry already there, or a unique key already held, is
  // ignored, and the index stays as it was.
  if (k.included) index_->insert(k.key, recno);
}

void NtxOrder::changed(std::uint32_t recno, const OrderKey& before) { changed(recno, before, evaluate()); }

void NtxOrder::changed(std::uint32_t recno, const OrderKey& before, const OrderKey& after) {
  // Equal states mean the index already holds the right entry. Otherwise the old entry is removed
  // before the new one is added.
  if (before == after) return;
  if (before.included) index_->remove(before.key, recno);
  if (after.included) index_->insert(after.key, recno);
}

}  // namespace storage::ntx
