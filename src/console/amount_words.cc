/*
 * Spells whole numbers in Polish by groups of three digits: each group gets its hundreds, tens or
 * teen word and units, then its thousand/million word, and formFor picks the grammatical form for
 * a count. SLOWNIE adds the currency word to one number. SLOW_ZL_GR splits an amount into złoty
 * and rounded grosze and builds one of seven formats from SLOWNIE's text. It can also abbreviate
 * the currency words and wraps the lines with "_" marks.
 */
#include "console/amount_words.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

namespace {

// Every word begins with the blank that separates it from the text before.
const std::array<std::string, 10> kUnits = {"",         " jeden",    " dwa",    " trzy",  " cztery",
                                            " pięć"_cp, " sześć"_cp, " siedem", " osiem", " dziewięć"_cp};
const std::array<std::string, 10> kTeens = {"",
                                            " jedenaście"_cp,
                                            " dwanaście"_cp,
                                            " trzynaście"_cp,
                                            " czternaście"_cp,
                                            " piętnaście"_cp,
                                            " szesnaście"_cp,
                                            " siedemnaście"_cp,
                                            " osiemnaście"_cp,
                                            " dziewiętnaście"_cp};
const std::array<std::string, 10> kTens = {"",
                                           " dziesięć"_cp,
                                           " dwadzieścia"_cp,
                                           " trzydzieści"_cp,
                                           " czterdzieści"_cp,
                                           " pięćdziesiąt"_cp,
                                           " sześćdziesiąt"_cp,
                                           " siedemdziesiąt"_cp,
                                           " osiemdziesiąt"_cp,
                                           " dziewięćdziesiąt"_cp};
const std::array<std::string, 10> kHundreds = {"",           " sto",           " dwieście"_cp, " trzysta",
                                               " czterysta", " pięćset"_cp,    " sześćset"_cp, " siedemset",
                                               " osiemset",  " dziewięćset"_cp};

// Singular, plural for 2-4, plural for the rest.
using Forms = std::array<std::string, 3>;
// Indexed by the three-digit group, counting from 1 for units: group 1 has no word and slot 0 is
// never read. Five groups reach the bilion place, below 10^15.
const std::array<Forms, 6> kGroupWords = {Forms{"", "", ""},
                                          Forms{"", "", ""},
                                          Forms{" tysiąc"_cp, " tysiące"_cp, " tysięcy"_cp},
                                          Forms{" milion", " miliony", " milionów"_cp},
                                          Forms{" miliard", " miliardy", " miliardów"_cp},
                                          Forms{" bilion", " biliony", " bilionów"_cp}};
const Forms kZloty = {" złoty"_cp, " złote"_cp, " złotych"_cp};
const Forms kGrosz = {" grosz", " grosze", " groszy"};
// The currency words as they are removed or abbreviated, in that order.
const std::array<std::string, 3> kZlotyWords = {"złote"_cp, "złotych"_cp, "złoty"_cp};
const std::string kZl = "zł"_cp;

constexpr std::int64_t kLimit = 1'000'000'000'000'000;

// The grammatical form for a number: singular for exactly one, the 2-4
// plural when it ends in 2, 3 or 4 outside the teens, else the other one.
const std::string& formFor(const Forms& forms, std::int64_t n) {
  // Applied to a group's value, not the whole number. A thousands group of 22 gives tysiące and 12
  // gives tysięcy. A group of 101 also gives tysięcy, because only exactly 1 is singular.
  const int units = static_cast<int>(n % 10), tens = static_cast<int>(n / 10 % 10);
  if (n == 1) return forms[0];
  if (units >= 2 && units <= 4 && tens != 1) return forms[1];
  return forms[2];
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // matched again.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Greedy lines of at most `width`; the blank ending each line becomes "_".
// A word longer than a line stands on a line of its own, never cut.
std::string wrapWords(const std::string& text, int width) {
  if (width <= 0) return text;
  std::string out;
  int lineLength = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view word(text.data() + pos, end - pos);
    const int w = static_cast<int>(word.size());
    // For width 10, "sto dwa złote" gives "sto" (3), then "dwa" fits at 3+1+3 = 7, and "złote"
    // would make 13. The result is "sto dwa_złote".
    if (lineLength == 0) {
      out += word;
      lineLength = w;
    } else if (lineLength + 1 + w <= width) {
      out += ' ';
      out += word;
      lineLength += 1 + w;
    } else {
      out += '_';
      out += word;
      lineLength = w;
    }
    pos = end + 1;
  }
  return out;
}

// The words of 0 < n < 10^15, with a leading blank.
std::string numberWords(std::int64_t n) {
  std::string result;
  // Example 1234: group 1 holds 234 and yields " dwieście trzydzieści cztery", and group 2 holds 1
  // and yields " jeden tysiąc", which goes in front. A group of 0 is skipped whole, so 1000000
  // reads " jeden milion" with no thousands word.
  for (int group = 1; group <= 5 && n > 0; ++group, n /= 1000) {
    const int three = static_cast<int>(n % 1000);
    if (three == 0) continue;
    const int hundreds = three / 100, tens = three / 10 % 10, units = three % 10;
    std::string text = kHundreds[hundreds];
    // A tens digit of 1 with units takes a teen word, and the unit word is then left out. A tens
    // digit of 1 alone gives "dziesięć".
    if (tens > 1)
      text += kTens[tens];
    else if (tens == 1)
      text += units != 0 ? kTeens[units] : kTens[1];
    if (units > 0 && tens != 1) text += kUnits[units];
    text += formFor(kGroupWords[group], three);
    result = text + result;
  }
  return result;
}

}  // namespace

std::string SLOWNIE(double number, int mode) {
  if (!std::isfinite(number) || std::fabs(number) >= static_cast<double>(kLimit)) return kAmountTooLarge;
  const std::int64_t n = static_cast<std::int64_t>(std::trunc(number));
  const Forms& currency = mode == 2 ? kGrosz : kZloty;
  if (n == 0) return "zero" + currency[2];
  const std::int64_t magnitude = n < 0 ? -n : n;
  // substr(1) drops the leading blank of the first word. The sign is added after wrapping, so
  // "minus " does not count toward the wrap width.
  std::string text = (numberWords(magnitude) + formFor(currency, magnitude)).substr(1);
  if (mode > 2) text = wrapWords(text, mode);
  return n < 0 ? "minus " + text : text;
}

std::string SLOW_ZL_GR(double amount, int width, int format) {
  if (!std::isfinite(amount) || std::fabs(amount) >= static_cast<double>(kLimit)) return kAmountTooLarge;
  if (format < 1 || format > 7) format = 2;
  const double magnitude = std::fabs(amount);
  std::int64_t z = static_cast<std::int64_t>(std::trunc(magnitude));
  std::int64_t g = std::llround((magnitude - static_cast<double>(z)) * 100);
  // Grosze that round up to a whole złoty carry into it: 0.999 is one
  // złoty, never "sto groszy".
  if (g == 100) {
    ++z;
    g = 0;
  }
  // Only the non-negative złoty part is spelled, so these words never carry a sign of their own.
  std::string zlote = SLOWNIE(static_cast<double>(z), 1);
  auto withoutCurrency = [&] {
    std::string s = zlote;
    // "złoty" is a prefix of "złotych", so the longer word has to go first or "ch" would be left
    // behind; the grosz words below follow the same rule.
    for (const std::string& word : kZlotyWords) replaceAll(s, " " + word, "");
    return s;
  };
  const std::string digits = std::to_string(g);
  std::string text;
  switch (format) {
    case 1:
    case 2:
      text = zlote + " " + SLOWNIE(static_cast<double>(g), 2);
      break;
    case 3:
    case 4:
      // The grosze are not zero-padded: 5 grosze read "5 groszy" after the złoty words.
      text = zlote + " " + digits + formFor(kGrosz, g);
      break;
    case 5:
      text = withoutCurrency() + " + " + digits + "/100 zł"_cp;
      break;
    case 6:
      text = withoutCurrency() + " i " + digits + "/100 zł"_cp;
      break;
    default:
      text = withoutCurrency() + " + " + digits + "/100";
  }
  // Formats 2 and 4 abbreviate: "trzy złote pięćdziesiąt groszy" becomes "trzy zł pięćdziesiąt
  // gr".
  if (format == 2 || format == 4) {
    for (const std::string& word : kZlotyWords) replaceAll(text, word, kZl);
    for (const char* word : {"grosze", "groszy", "grosz"}) replaceAll(text, word, "gr");
  }
  // An amount that rounds to zero, such as -0.001, is printed without "minus".
  if (amount < 0 && (z != 0 || g != 0)) text = "minus " + text;
  text = wrapWords(text, width);
  // After wrapping, a "gr" that would open a line is joined back to the line before it with a
  // blank, so that line may run three characters past the width.
  replaceAll(text, "_gr", " gr");
  return text;
}

}  // namespace console
