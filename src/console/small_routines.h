// One-line routines that stored expressions (browser layouts, report
// definitions, field validations) call by name: number text, zero-filled
// codes, pushing keys.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/value.h"

namespace console {

// The number as text without leading blanks, in its own width and
// decimals (10 places when it carries none). A number too wide for its
// width is widened rather than shown as asterisks.
std::string LICZBA(const storage::Value& number);
std::string LICZBA(double number, int width = 0, int decimals = 0);

// A code text with its numeric value right-aligned in the text's own
// length with leading zeros ("12" in 5 places -> "00012"; "-3" -> "-0003").
// A blank text, one that is not a number, or one whose value does not fit
// comes back unchanged.
std::string zeroFilled(std::string_view text);

// The value the field reader is reading: its variable (SZ) or the table
// field behind it (SP). Supplied by the field reader while it runs.
struct TextAccess {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};

// Zero-fill the field being read (its variable / its table field); true.
bool SZ(const TextAccess& variable);
bool SP(const TextAccess& tableField);

// Puts the text (code page 852) into the keyboard buffer after what is
// queued; without a text the buffer is cleared. True.
bool KEY(Console& c, std::optional<std::string_view> text = std::nullopt);

}  // namespace console
