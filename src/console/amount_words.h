// Amounts in Polish words for payment forms: one whole number with its
// currency word in the right grammatical form, and the whole amount text
// in seven formats with "_" where a fixed form breaks its lines. Texts are
// code page 852.
#pragma once

#include <string>

namespace console {

// What the two routines answer for a number that does not fit their 15
// digit positions (10^15 or more), so that no form prints a wrong amount.
inline constexpr const char* kAmountTooLarge = "***************";

// `n` in words followed by the currency word: mode 1 złoty, 2 grosz, a
// mode above 2 is złoty with the text wrapped to that width ("_" at each
// break). Fractions of `n` are dropped.
std::string SLOWNIE(double n, int mode = 1);

// The amount (rounded to grosze) in format 1 to 7 (2 when out of range),
// wrapped to `width` with "_" at each break; width 0 does not wrap.
std::string SLOW_ZL_GR(double amount, int width, int format = 2);

}  // namespace console
