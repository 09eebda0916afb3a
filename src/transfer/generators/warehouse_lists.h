// The warehouse generators' configuration lists: fixed-width slots inside
// one text. A warehouse list holds 4-character slots (a 3-character
// warehouse number and a separator: "001,002,005"); a kind list holds
// 3-character slots (a 2-character document kind and a separator:
// "MM,PW"). A blank slot is written as blanks ("001,   ,003").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace transfer::generators {

// The entries of a warehouse list: slot count = trimmed length / 4 rounded
// up, slot i = the 3 characters from 4·i (a short last slot as it is).
// Blank slots are kept as blank entries (they match no warehouse) unless
// `dropBlank`. An empty text gives no entries.
std::vector<std::string> warehouseEntries(std::string_view list, bool dropBlank);

// The entries of a kind list: slot count = trimmed length / 3 rounded up,
// slot i = the 2 characters from 3·i, a short last slot taken whole.
std::vector<std::string> kindEntries(std::string_view list);

// Whether `value` begins with `prefix` as the non-exact text comparison
// sees it (an empty prefix matches everything).
bool beginsWith(std::string_view value, std::string_view prefix);

// Equality that ignores trailing blanks, for the excluded warehouse and
// group (a blank setting means none and is tested by the caller).
bool sameCode(std::string_view a, std::string_view b);
bool blank(std::string_view text);

}  // namespace transfer::generators
