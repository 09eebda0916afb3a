/*
 * Splits the configuration lists into fixed-width entries and compares codes. Separators are never
 * checked, because slot positions alone decide each entry.
 */
#include "transfer/generators/warehouse_lists.h"

#include "storage/expr/operators.h"
#include "storage/text_helpers.h"

namespace transfer::generators {

namespace {

std::vector<std::string> slots(std::string_view list, std::size_t slotWidth, std::size_t entryWidth) {
  const std::string_view text = storage::trimBlanks(list);
  // Example: "001,002,005" trimmed is 11 characters, so (11+3)/4 gives 3 slots: "001" from 0,
  // "002" from 4 and "005" from 8.
  const std::size_t count = (text.size() + slotWidth - 1) / slotWidth;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.emplace_back(text.substr(i * slotWidth, entryWidth));
  return out;
}

}  // namespace

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::vector<std::string> warehouseEntries(std::string_view list, bool dropBlank) {
  std::vector<std::string> out = slots(list, 4, 3);
  // Dropping blanks shortens the list, and an all-blank list then means every warehouse to chosen.
  if (dropBlank) std::erase_if(out, [](const std::string& e) { return blank(e); });
  return out;
}

std::vector<std::string> kindEntries(std::string_view list) { return slots(list, 3, 2); }

bool beginsWith(std::string_view value, std::string_view prefix) {
  return storage::expr::textEqualsNonExact(value, prefix, false);
}

bool sameCode(std::string_view a, std::string_view b) {
  return storage::trimRightBlanks(a) == storage::trimRightBlanks(b);
}

}  // namespace transfer::generators
