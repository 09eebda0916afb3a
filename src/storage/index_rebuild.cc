// Rebuilding an index file from the expressions in its header.
#include <cstring>

#include "storage/error.h"
#include "storage/index_tools.h"
#include "storage/ntx/ntx_bytes.h"
#include "storage/platform/file.h"

namespace storage {

namespace {

// A zero-terminated expression text of printable bytes; nullopt otherwise.
std::optional<std::string> storedText(const std::uint8_t* p) {
  // The text must end with a zero byte inside the expression slot; a slot filled to its end
  // without one is unreadable.
  const void* end = std::memchr(p, 0, ntx::kExpressionSize);
  if (!end) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(p),
                   static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - p));
  // Control bytes mark damage; bytes from 0x20 upward, code-page letters included, are accepted.
  for (unsigned char c : text)
    if (c < 0x20) return std::nullopt;
  return text;
}

}  // namespace

std::optional<StoredDefinition> readStoredDefinition(const std::string& indexPath, std::string* problem) {
  platform::File file;
  if (int err = platform::File::open(indexPath, platform::File::Access::ReadOnly, &file)) {
    *problem = "cannot open the index (OS error " + std::to_string(err) + ")";
    return std::nullopt;
  }
  std::uint8_t b[ntx::kPageSize] = {};
  // The buffer starts zeroed, so bytes past a short read are zeros.
  long n = file.readAt(0, b, ntx::kPageSize);
  const std::uint16_t signature = ntx::get16(b);
  // At least the bytes up to the condition offset must have been read, and the signature may
  // differ from the standard one only in the condition bit.
  if (n < static_cast<long>(ntx::kConditionOffset) ||
      (signature & ~ntx::kSignatureConditionBit) != ntx::kSignatureStandard) {
    *problem = "the header is not an index header";
    return std::nullopt;
  }
  StoredDefinition d;
  auto key = storedText(b + ntx::kKeyExpressionOffset);
  // A key expression that is empty or only blanks is refused.
  if (!key || key->find_first_not_of(' ') == std::string::npos) {
    *problem = "the key expression in the header is unreadable";
    return std::nullopt;
  }
  d.keyExpression = *key;
  if (signature & ntx::kSignatureConditionBit) {
    // The condition is trusted only when the whole header page was read.
    auto condition = n == static_cast<long>(ntx::kPageSize) ? storedText(b + ntx::kConditionOffset) : std::nullopt;
    if (!condition) {
      *problem = "the condition in the header is unreadable";
      return std::nullopt;
    }
    d.condition = *condition;
  }
  d.unique = b[ntx::kUniqueOffset] == 1;
  // The layout fields are kept only when they agree: an item is the key plus 8 bytes, so keyLength
  // 10 needs itemSize 18. Otherwise keyLength stays 0, and the rebuild creates the index afresh
  // from its expressions.
  const int itemSize = ntx::get16(b + 12), keyLength = ntx::get16(b + 14), decimals = ntx::get16(b + 16);
  if (keyLength >= 1 && keyLength <= ntx::kMaxKeyLength && itemSize == keyLength + 8 && decimals <= keyLength) {
    d.keyLength = keyLength;
    d.decimals = decimals;
  }
  return d;
}

void rebuildIndex(Workspace& ws, std::string_view path) {
  WorkArea* a = ws.current();
  if (!a) raise(GenCode::NoTable, "No table in use", {}, "reindex");
  auto native = ws.resolve(withDefaultExtension(path, ".NTX"));
  if (!native) raise(GenCode::Open, "Open error: drive not mapped", std::string(path), "reindex", 15);
  std::string problem;
  auto def = readStoredDefinition(*native, &problem);
  if (!def) raise(GenCode::Corruption, "Cannot rebuild: " + problem, *native, "reindex");
  // Orders are closed and the area flushed before the file is replaced, so the build reads the
  // table as stored.
  a->clearOrders();
  a->flush();
  // A character or numeric key keeps the key length (and a number its
  // decimals) the header gives it: the other programs build their keys to
  // that length, and a text's width on one record says nothing about the
  // others. Dates and logical values take their own width, as a new index
  // would.
  const int area = ws.selected();
  CompiledExpression key;
  try {
    key = ws.compileFor(area, def->keyExpression);
  } catch (const Error& e) {
    ErrorDescription d = e.description();
    // A compile error that names no file is given the index's path.
    if (d.fileName.empty()) d.fileName = *native;
    throw Error(d);
  }
  // One evaluation on the current record decides the key's type; its width comes from the header,
  // not from this sample.
  const Value sample = key();
  // With no readable layout, or for a date or logical key, the index is made as a new one, and the
  // orders that creation leaves open are closed again.
  if (def->keyLength == 0 || !(sample.isNumeric() || sample.isCharacter())) {
    ws.createIndex(*native, def->keyExpression, def->condition, def->unique);
    a->clearOrders();
    return;
  }
  CompiledExpression condition = def->condition.empty() ? nullptr : ws.compileFor(area, def->condition);
  // Decimals matter only to a numeric key; a character key uses 0.
  const int keyLength = def->keyLength, decimals = sample.isNumeric() ? def->decimals : 0;
  ntx::KeyFunction keyFn = [key, keyLength, decimals] { return keyBytes(key(), keyLength, decimals); };
  ntx::ConditionFunction condFn;
  if (condition)
    condFn = [condition] {
      Value v = condition();
      // A condition giving a non-logical value leaves the record out.
      return v.isLogical() && v.logicalValue();
    };
  ntx::NtxDefinition definition{def->keyExpression, def->condition, keyLength, decimals, def->unique};
  // Records 1..lastRec are offered through loadForIndexing, and the table's exclusive flag carries
  // over into the open.
  ntx::NtxOrder::build(
      *native, definition, a->lastRec(), [a](std::uint32_t r) { return a->loadForIndexing(r); }, keyFn, condFn,
      ntx::NtxOpenOptions{a->table().exclusive(), false});
}

}  // namespace storage
