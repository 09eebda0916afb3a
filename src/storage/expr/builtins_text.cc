// Text functions.
#include <algorithm>
#include <cctype>

#include "storage/codepage.h"
#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/expr/number_format.h"
#include "storage/expr/picture.h"
#include "storage/numeric_text.h"
#include "storage/runtime.h"
#include "storage/text_helpers.h"

namespace storage::expr {

namespace {

Value SUBSTR(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "SUBSTR");
  // toInt saturates an out-of-range start instead of converting it with undefined behaviour.
  long start = toInt(numArg(a, 1, "SUBSTR"));
  long size = static_cast<long>(s.size());
  // A negative start counts from the end; zero means the first character.
  if (start < 0)
    start = std::max(0L, size + start);
  else if (start > 0)
    --start;
  // SUBSTR("ABCDE", -2) makes start 3 and gives "DE". SUBSTR("ABCDE", 2, 3) makes start 1 and
  // gives "BCD". A start at or past the end gives "".
  if (start >= size) return text({});
  // Without a count, npos takes the rest. substr itself clamps a count past the end.
  std::size_t count = given(a, 2) ? sizeArg(a, 2, "SUBSTR") : std::string::npos;
  return text(s.substr(static_cast<std::size_t>(start), count));
}

Value LEFT(Runtime&, Args a) { return text(textArg(a, 0, "LEFT").substr(0, sizeArg(a, 1, "LEFT"))); }

Value RIGHT(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "RIGHT");
  // n is clamped to the length, so s.size() - n cannot wrap.
  std::size_t n = std::min(sizeArg(a, 1, "RIGHT"), s.size());
  return text(s.substr(s.size() - n));
}

// Case changes use the code page 852 tables, not the C locale.
Value UPPER(Runtime&, Args a) { return text(cp852::upper(textArg(a, 0, "UPPER"))); }
Value LOWER(Runtime&, Args a) { return text(cp852::lower(textArg(a, 0, "LOWER"))); }
// Errors name "TRIM" for both TRIM and RTRIM.
Value RTRIM(Runtime&, Args a) { return text(std::string(trimRightBlanks(textArg(a, 0, "TRIM")))); }
Value LTRIM(Runtime&, Args a) { return text(std::string(trimLeftBlanks(textArg(a, 0, "LTRIM")))); }
Value ALLTRIM(Runtime&, Args a) { return text(std::string(trimLeftBlanks(trimRightBlanks(textArg(a, 0, "ALLTRIM"))))); }

// PADR/PADL/PADC take any value that has a text form.
std::string padSource(Runtime& rt, Args a, const char* fn) {
  if (a.empty()) argumentError(fn);
  const Value& v = a[0];
  if (v.isCharacter()) return v.text();
  // A number uses str()'s text with its leading blanks removed.
  if (v.isNumeric()) return std::string(trimLeftBlanks(str(v.numeric())));
  if (v.isDate()) return v.dateValue().toText(rt.settings.dates);
  // A logical value gives "T" or "F". Any other type gives "" and so becomes all fill.
  if (v.isLogical()) return v.logicalValue() ? "T" : "F";
  return {};
}

char padChar(Args a, std::size_t i, const char* fn) {
  if (!given(a, i)) return ' ';
  const std::string& f = textArg(a, i, fn);
  // Only the first character of the fill text is used; an empty fill text means a blank.
  return f.empty() ? ' ' : f[0];
}

Value pad(Runtime& rt, Args a, const char* fn, int where) {
  std::string s = padSource(rt, a, fn);
  std::size_t n = lengthArg(a, 1, fn);
  char fill = padChar(a, 2, fn);
  // A source longer than n is cut to its first n characters, whichever side pads.
  if (s.size() >= n) return text(s.substr(0, n));
  std::size_t extra = n - s.size();
  // PADC("AB", 7): extra is 5, left is 2 and right is 3, giving two blanks, "AB", then three
  // blanks. Odd extra goes to the right.
  std::size_t left = where < 0 ? 0 : where > 0 ? extra : extra / 2;
  return text(std::string(left, fill) + s + std::string(extra - left, fill));
}

Value PADR(Runtime& rt, Args a) { return pad(rt, a, "PADR", -1); }
Value PADL(Runtime& rt, Args a) { return pad(rt, a, "PADL", 1); }
Value PADC(Runtime& rt, Args a) { return pad(rt, a, "PADC", 0); }

// lengthArg raises the string overflow past kMaxTextLength.
Value SPACE(Runtime&, Args a) { return text(std::string(lengthArg(a, 0, "SPACE"), ' ')); }

Value REPLICATE(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "REPLICATE");
  std::size_t n = sizeArg(a, 1, "REPLICATE");
  // An empty text gives "" for any count, before the size test.
  if (s.empty()) return text({});
  // Dividing avoids an overflowing product: a 3-character text allows at most 5,592,405 copies.
  if (s.size() > kMaxTextLength / std::max<std::size_t>(n, 1)) stringOverflow("REPLICATE");
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return text(std::move(out));
}

Value LEN(Runtime&, Args a) {
  // Only texts and arrays have a length; anything else raises argument error 1111.
  if (!a.empty() && a[0].isCharacter()) return num(static_cast<double>(a[0].text().size()));
  if (!a.empty() && a[0].isArray()) return num(static_cast<double>(a[0].arrayValue()->size()));
  argumentError("LEN", 1111);
}

Value AT(Runtime&, Args a) {
  const std::string& needle = textArg(a, 0, "AT");
  const std::string& hay = textArg(a, 1, "AT");
  // An empty needle gives 0 rather than a match at position 1.
  if (needle.empty()) return num(0);
  std::size_t p = hay.find(needle);
  // The 1-based position of the match; 0 means no match.
  return num(p == std::string::npos ? 0 : static_cast<double>(p + 1));
}

Value RAT(Runtime&, Args a) {
  const std::string& needle = textArg(a, 0, "RAT");
  const std::string& hay = textArg(a, 1, "RAT");
  if (needle.empty()) return num(0);
  std::size_t p = hay.rfind(needle);
  return num(p == std::string::npos ? 0 : static_cast<double>(p + 1));
}

// STRTRAN(text, search [, replace [, first occurrence [, count]]])
Value STRTRAN(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "STRTRAN");
  const std::string& search = textArg(a, 1, "STRTRAN");
  std::string replace = given(a, 2) ? textArg(a, 2, "STRTRAN") : std::string();
  // The first occurrence to replace is 1-based, and 0 is treated as 1.
  std::size_t first = given(a, 3) ? std::max<std::size_t>(1, sizeArg(a, 3, "STRTRAN")) : 1;
  // An absent count replaces every occurrence from first onwards.
  std::size_t count = given(a, 4) ? sizeArg(a, 4, "STRTRAN") : std::string::npos;
  // An empty search would match at every position without advancing, so the text is returned
  // unchanged.
  if (search.empty()) return text(s);
  std::string out;
  std::size_t pos = 0, seen = 0, done = 0;
  for (;;) {
    std::size_t hit = s.find(search, pos);
    // Once count replacements are done, the rest is copied as it is.
    if (hit == std::string::npos || done >= count) break;
    ++seen;
    out.append(s, pos, hit - pos);
    // Earlier occurrences are copied back unchanged. STRTRAN("a-b-c-d", "-", "+", 2, 1) gives
    // "a-b+c-d".
    if (seen >= first) {
      // Only a replacement can make the result longer than the source, so only that step checks
      // the limit.
      if (out.size() + replace.size() > kMaxTextLength) stringOverflow("STRTRAN");
      out += replace;
      ++done;
    } else {
      out += search;
    }
    // The search resumes after the match, so matches never overlap and inserted text is never
    // rescanned.
    pos = hit + search.size();
  }
  out.append(s, pos, std::string::npos);
  return text(std::move(out));
}

// STUFF(text, start, delete count, insert)
Value STUFF(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "STUFF");
  std::size_t start = sizeArg(a, 1, "STUFF");
  std::size_t del = sizeArg(a, 2, "STUFF");
  const std::string& ins = textArg(a, 3, "STUFF");
  // Starts 0 and 1 both insert before the first character.
  if (start > 0) --start;
  start = std::min(start, s.size());
  // The delete count is clamped to the characters after start.
  del = std::min(del, s.size() - start);
  // STUFF("ABCDE", 2, 2, "xy") makes start 1 and gives "A" + "xy" + "DE".
  return text(s.substr(0, start) + ins + s.substr(start + del));
}

Value ASC(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "ASC");
  // The cast makes bytes above 127 give 128 to 255; an empty text gives 0.
  return num(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

Value CHR(Runtime&, Args a) {
  int c = intArg(a, 0, "CHR");
  // Only the low 8 bits are kept: CHR(321) gives the same character as CHR(65).
  return text(std::string(1, static_cast<char>(c & 0xFF)));
}

unsigned char firstByte(Args a, const char* fn) {
  const std::string& s = textArg(a, 0, fn);
  // An empty text gives byte 0 to the classifying functions.
  return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

Value ISDIGIT(Runtime&, Args a) {
  auto c = firstByte(a, "ISDIGIT");
  // Only ASCII digits count, whatever the code page.
  return logical(c >= '0' && c <= '9');
}
Value ISALPHA(Runtime&, Args a) { return logical(cp852::isAlpha(firstByte(a, "ISALPHA"))); }
Value ISUPPER(Runtime&, Args a) { return logical(cp852::isUpper(firstByte(a, "ISUPPER"))); }
Value ISLOWER(Runtime&, Args a) { return logical(cp852::isLower(firstByte(a, "ISLOWER"))); }

Value VAL(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "VAL");
  double v = parseNumber(s);
  // The decimals shown are the digits written after the point.
  int decimals = 0;
  // The decimals count only the digits right after the point: " -12.345x" gives 3 and "12." gives
  // 0. parseNumber alone supplies the value.
  std::size_t i = s.find_first_not_of(" \t");
  if (i != std::string::npos && (s[i] == '-' || s[i] == '+')) ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++decimals;
  return num(v, decimals);
}

Value STR(Runtime&, Args a) {
  // A missing or non-numeric first argument raises argument error 1099.
  if (a.empty() || !a[0].isNumeric()) argumentError("STR", 1099);
  std::optional<int> width, decimals;
  if (given(a, 1)) width = widthArg(a, 1, "STR");
  // Decimals also go through widthArg, so they share the length cap.
  if (given(a, 2)) decimals = widthArg(a, 2, "STR");
  return text(str(a[0].numeric(), width, decimals));
}

Value STRZERO(Runtime&, Args a) {
  if (a.empty() || !a[0].isNumeric()) argumentError("STRZERO");
  std::optional<int> width, decimals;
  if (given(a, 1)) width = widthArg(a, 1, "STRZERO");
  if (given(a, 2)) decimals = widthArg(a, 2, "STRZERO");
  std::string s = str(a[0].numeric(), width, decimals);
  bool negative = false;
  // Blanks and a minus sign become zeros: a text such as "  -5" becomes "0005".
  for (char& c : s) {
    if (c == ' ')
      c = '0';
    else if (c == '-') {
      c = '0';
      negative = true;
    }
  }
  // The sign then takes the first position, so "0005" becomes "-005" and the width is kept.
  if (negative && !s.empty() && s[0] == '0') s[0] = '-';
  return text(std::move(s));
}

Value TRANSFORM(Runtime& rt, Args a) {
  if (a.empty()) argumentError("TRANSFORM");
  // An absent picture formats with an empty Picture.
  std::string picture = given(a, 1) ? textArg(a, 1, "TRANSFORM") : std::string();
  // Dates are formatted by the runtime's date settings.
  return text(Picture(picture).format(a[0], rt.settings.dates));
}

const FunctionDef kText[] = {
    {"SUBSTR", SUBSTR, 2, 3},   {"LEFT", LEFT, 2, 2},       {"RIGHT", RIGHT, 2, 2},
    {"UPPER", UPPER, 1, 1},     {"LOWER", LOWER, 1, 1},     {"TRIM", RTRIM, 1, 1},
    {"RTRIM", RTRIM, 1, 1},     {"LTRIM", LTRIM, 1, 1},     {"ALLTRIM", ALLTRIM, 1, 1},
    {"PADR", PADR, 2, 3},       {"PADL", PADL, 2, 3},       {"PADC", PADC, 2, 3},
    {"PAD", PADR, 2, 3},        {"SPACE", SPACE, 1, 1},     {"REPLICATE", REPLICATE, 2, 2},
    {"LEN", LEN, 1, 1},         {"AT", AT, 2, 2},           {"RAT", RAT, 2, 2},
    {"STRTRAN", STRTRAN, 2, 5}, {"STUFF", STUFF, 4, 4},     {"ASC", ASC, 1, 1},
    {"CHR", CHR, 1, 1},         {"ISDIGIT", ISDIGIT, 1, 1}, {"ISALPHA", ISALPHA, 1, 1},
    {"ISUPPER", ISUPPER, 1, 1}, {"ISLOWER", ISLOWER, 1, 1}, {"VAL", VAL, 1, 1},
    {"STR", STR, 1, 3},         {"STRZERO", STRZERO, 1, 3}, {"TRANSFORM", TRANSFORM, 2, 2},
};

}  // namespace

void registerTextFunctions(FunctionTable& table) { table.add(kText); }

}  // namespace storage::expr
