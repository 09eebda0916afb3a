// Fixed-point text of numbers, as numeric fields store them and as the
// runtime's STR() shows them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace storage {

// Rounds half away from zero at `decimals` places, forgiving the binary
// representation error of values such as 1.005 or 2.675 that are meant to be
// exact decimal amounts.
double roundHalfAway(double value, int decimals);

// Right-aligned text of exactly `width` characters with `decimals` places
// (no point when decimals is 0). nullopt when the value does not fit.
std::optional<std::string> formatFixed(double value, int width, int decimals);

// Same, but a value that does not fit gives `width` asterisks (display use).
std::string formatFixedOrStars(double value, int width, int decimals);

// Reads the leading number of a text the way a numeric field is read:
// blanks are skipped, an empty or non-numeric text is 0, trailing garbage is
// ignored. Accepts a sign and one decimal point.
double parseNumber(std::string_view text);

}  // namespace storage
