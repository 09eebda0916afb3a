// Colour strings ("W/N, N/W, N/N,,,,,W+/N") parsed into cell attributes.
//
// An attribute byte is the PC text-mode one: bits 0-3 foreground (bit 3
// bright), bits 4-7 background (bit 7 bright background). Colour letters:
// N black 0, B blue 1, G green 2, BG cyan 3, R red 4, RB magenta 5,
// GR brown 6, W white 7; "+" makes the foreground bright, "*" the background.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

using Attr = std::uint8_t;

constexpr Attr makeAttr(int fg, int bg) { return static_cast<Attr>((fg & 0x0F) | ((bg & 0x0F) << 4)); }
constexpr int foreground(Attr a) { return a & 0x0F; }
constexpr int background(Attr a) { return (a >> 4) & 0x0F; }

// The slots of a colour string.
enum ColourSlot { kStandard = 0, kEnhanced = 1, kBorder = 2, kBackground = 3, kUnselected = 4 };

class ColourSet {
 public:
  static constexpr int kSlots = 10;
  // "W/N, N/W" style; empty or malformed pairs keep the slot's previous value
  // (the defaults on a fresh set: W/N standard, N/W enhanced and unselected).
  static ColourSet parse(std::string_view text);
  static ColourSet parse(std::string_view text, const ColourSet& base);
  // One pair ("GR+/B"); returns false when it does not parse.
  static bool parsePair(std::string_view pair, Attr* out);

  Attr slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }
  Attr standard() const { return slots_[kStandard]; }
  Attr enhanced() const { return slots_[kEnhanced]; }
  Attr unselected() const { return slots_[kUnselected]; }
  void setSlot(int i, Attr a) { slots_[static_cast<std::size_t>(i)] = a; }

  bool operator==(const ColourSet&) const = default;

 private:
  std::array<Attr, kSlots> slots_ = {makeAttr(7, 0), makeAttr(0, 7), makeAttr(0, 0), makeAttr(0, 0), makeAttr(0, 7),
                                     makeAttr(7, 0), makeAttr(7, 0), makeAttr(7, 0), makeAttr(7, 0), makeAttr(7, 0)};
};

// Text form of an attribute ("W+/B"), for diagnostics and colour setup.
std::string attrText(Attr a);

}  // namespace console
