/*
 * Turns colour strings into PC text-mode attribute bytes and back. parse splits the text at
 * commas, one pair per slot, and sends each pair through parsePair. parsePair splits a pair at the
 * slash and reads each side with parseSide. A pair that fails leaves that slot's earlier value.
 * attrText formats an attribute the other way.
 */
#include "console/colour.h"

#include "storage/text_helpers.h"

#include <cctype>
#include <string>

namespace console {
namespace {

// One side of a pair: colour letters in any order and case, with "+" / "*".
// Returns false on an unknown letter. An empty side is black.
bool parseSide(std::string_view side, int* colour, bool* plus, bool* star) {
  bool r = false, g = false, b = false, w = false, n = false, inverse = false;
  *plus = *star = false;
  // Letters are ORed together, so "RB" gives 4|1 = 5 and "BG" gives 3; any W gives 7 whatever else
  // appears.
  for (char c : side) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'R':
        r = true;
        break;
      case 'G':
        g = true;
        break;
      case 'B':
        b = true;
        break;
      case 'W':
        w = true;
        break;
      case 'N':
        n = true;
        break;
      case 'I':
        inverse = true;
        break;
      case 'U':
      case 'X':
        break;  // underline / blank: not shown on a colour screen
      case '+':
        *plus = true;
        break;
      case '*':
        *star = true;
        break;
      case ' ':
        break;
      default:
        return false;
    }
  }
  (void)n;
  (void)inverse;
  *colour = w ? 7 : (b ? 1 : 0) | (g ? 2 : 0) | (r ? 4 : 0);
  return true;
}

}  // namespace

bool ColourSet::parsePair(std::string_view pair, Attr* out) {
  pair = storage::trimBlanks(pair);
  // An empty pair reports failure, so parse keeps the slot's previous attribute.
  if (pair.empty()) return false;
  auto slash = pair.find('/');
  std::string_view fgText = storage::trimBlanks(pair.substr(0, slash));
  // A pair without a slash has an empty background side, which parses as black.
  std::string_view bgText =
      slash == std::string_view::npos ? std::string_view() : storage::trimBlanks(pair.substr(slash + 1));
  int fg = 0, bg = 0;
  bool fgPlus, fgStar, bgPlus, bgStar;
  // Example "GR+/B": the foreground is 2|4 = 6, made bright by '+' to 14; the background is 1; the
  // attribute is 0x1E.
  if (!parseSide(fgText, &fg, &fgPlus, &fgStar) || !parseSide(bgText, &bg, &bgPlus, &bgStar)) return false;
  // "I" alone means inverse video: black on white.
  if (fgText == "I" || fgText == "i") {
    fg = 0;
    bg = 7;
  }
  // The markers apply wherever they appear: '+' on either side brightens the foreground, '*' on
  // either side brightens the background.
  if (fgPlus || bgPlus) fg |= 8;
  if (fgStar || bgStar) bg |= 8;
  *out = makeAttr(fg, bg);
  return true;
}

ColourSet ColourSet::parse(std::string_view text) { return parse(text, ColourSet()); }

ColourSet ColourSet::parse(std::string_view text, const ColourSet& base) {
  ColourSet set = base;
  int slot = 0;
  std::size_t start = 0;
  // The slot counter advances even for empty or bad pairs, so positions are kept. In "W/N, N/W,
  // N/N,,,,,W+/N" the last pair lands in slot 7. Pairs past the tenth are ignored.
  while (slot < kSlots && start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string_view pair = text.substr(start, comma == std::string_view::npos ? text.size() - start : comma - start);
    Attr a;
    if (parsePair(pair, &a)) set.slots_[static_cast<std::size_t>(slot)] = a;
    ++slot;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return set;
}

std::string attrText(Attr a) {
  static constexpr const char* kNames[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  // Names come from the low three bits, with brightness shown as '+' or '*'; 0x1E gives "GR+/B".
  std::string s = kNames[foreground(a) & 7];
  if (foreground(a) & 8) s += '+';
  s += '/';
  s += kNames[background(a) & 7];
  if (background(a) & 8) s += '*';
  return s;
}

}  // namespace console
