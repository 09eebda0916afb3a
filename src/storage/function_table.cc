/*
 * Keeps the callable functions in a map under a normalized key, so registrations and lookups that
 * differ only in case or past ten characters reach one entry. Each add, and each remove that finds
 * an entry, bumps a generation counter.
 */
#include "storage/function_table.h"

#include "storage/codepage.h"

namespace storage {

std::string FunctionTable::normalize(std::string_view name) {
  // Trailing blanks within the first ten characters are dropped too, so "LEN  " and "len" share
  // one key.
  std::string key = cp852::upper(name.substr(0, 10));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

void FunctionTable::add(std::string_view name, NativeFunction function, int minArgs, int maxArgs) {
  entries_.insert_or_assign(normalize(name), FunctionEntry{std::string(name), std::move(function), minArgs, maxArgs});
  ++generation_;
}

void FunctionTable::add(std::span<const FunctionDef> defs) {
  for (const auto& d : defs) add(d.name, d.function, d.minArgs, d.maxArgs);
}

const FunctionEntry* FunctionTable::find(std::string_view name) const {
  auto it = entries_.find(normalize(name));
  return it == entries_.end() ? nullptr : &it->second;
}

bool FunctionTable::remove(std::string_view name) {
  bool removed = entries_.erase(normalize(name)) != 0;
  if (removed) ++generation_;
  return removed;
}

}  // namespace storage
