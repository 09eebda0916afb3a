/*
 * Formats values through a picture and answers the field reader's questions about typed
 * characters. The constructor splits the picture once into flag fields and the template text.
 * format() sends each value type down its own path: numbers through formatNumber(), which fits
 * digits into the template's slots, and texts and dates through applyTemplate(). accepts() and
 * transformTyped() look only at the template character at a position plus the @! flag.
 */
#include "storage/expr/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "storage/codepage.h"
#include "storage/expr/number_format.h"
#include "storage/numeric_text.h"

namespace storage::expr {

Picture::Picture(std::string_view text) {
  // Function letters are read case-insensitively up to the first blank, which is skipped; the rest
  // is the template. Without a leading '@' the whole text is the template, and "@!" with no blank
  // leaves it empty.
  std::size_t i = 0;
  if (!text.empty() && text[0] == '@') {
    for (i = 1; i < text.size() && text[i] != ' '; ++i) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
      switch (c) {
        case 'E':
          e_ = true;
          break;
        case '!':
          upper_ = true;
          break;
        case 'K':
          k_ = true;
          break;
        case 'Z':
          z_ = true;
          break;
        case 'D':
          d_ = true;
          break;
        case 'B':
          b_ = true;
          break;
        case 'C':
          credit_ = true;
          break;
        case 'X':
          debit_ = true;
          break;
        case '(':
          parens_ = true;
          break;
        case 'R':
          r_ = true;
          break;
        case 'S': {
          // The digits are consumed here so they are not read as letters; the value is capped at
          // 10000, and "@S" alone gives 0. "@S20 XXX" gives scroll_ 20 and template "XXX".
          int n = 0;
          while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            n = std::min(n * 10 + (text[++i] - '0'), 10000);
          scroll_ = n;
          break;
        }
        default:
          break;  // unknown function letters are ignored
      }
    }
    if (i < text.size()) ++i;  // the blank before the template
  }
  template_ = std::string(text.substr(std::min(i, text.size())));
}

bool Picture::isTemplateChar(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case '9':
    case '#':
    case 'X':
    case 'A':
    case '!':
    case 'L':
    case 'Y':
    case 'N':
      return true;
    default:
      return false;
  }
}

bool Picture::accepts(std::size_t position, unsigned char c) const {
  // Past the template's end only an empty template accepts, and then anything.
  if (position >= template_.size()) return template_.empty();
  switch (std::toupper(static_cast<unsigned char>(template_[position]))) {
    case '9':
      return std::isdigit(c) || c == '-' || c == '.';
    case '#':
      return std::isdigit(c) || c == '-' || c == '+' || c == ' ' || c == '.';
    case 'A':
      return cp852::isAlpha(c);
    case 'N':
      return cp852::isAlpha(c) || std::isdigit(c);
    case 'L':
      // strchr also finds the terminating zero, so c != 0 keeps a NUL out.
      return std::strchr("TFtfYNyn", c) != nullptr && c != 0;
    case 'Y':
      return std::strchr("YNyn", c) != nullptr && c != 0;
    case 'X':
    case '!':
      return true;
    default:
      return false;
  }
}

unsigned char Picture::transformTyped(std::size_t position, unsigned char c) const {
  bool up = upper_;
  if (position < template_.size()) {
    char t = static_cast<char>(std::toupper(static_cast<unsigned char>(template_[position])));
    up = up || t == '!' || t == 'L' || t == 'Y';
  }
  return up ? cp852::toUpper(c) : c;
}

std::string Picture::format(const Value& value, const DateSettings& dates) const {
  switch (value.type()) {
    case ValueType::Numeric:
      return formatNumber(value.numeric());
    case ValueType::Character:
      return formatText(value.text());
    case ValueType::Date: {
      std::string s = value.dateValue().toText(dates);
      return template_.empty() ? s : applyTemplate(s, template_);
    }
    case ValueType::Logical: {
      bool b = value.logicalValue();
      // A first template character Y gives Y or N; anything else, or no template, gives T or F.
      char t = template_.empty() ? 'L' : static_cast<char>(std::toupper(static_cast<unsigned char>(template_[0])));
      return std::string(1, t == 'Y' ? (b ? 'Y' : 'N') : (b ? 'T' : 'F'));
    }
    default:
      return {};
  }
}

std::string Picture::formatText(std::string_view s) const {
  std::string tmpl = template_;
  if (tmpl.empty() && d_) tmpl = "99.99.99";
  std::string out = tmpl.empty() ? std::string(s) : applyTemplate(s, tmpl);
  return upper_ ? cp852::upper(out) : out;
}

// Each mask character takes the next source character, or a blank once the source runs out; a
// literal is copied and, without @R, uses up the source character at its place. "123456" under
// "99.99.99" gives "12.45.  ", and with @R "12.34.56".
std::string Picture::applyTemplate(std::string_view s, const std::string& tmpl) const {
  std::string out;
  out.reserve(tmpl.size());
  std::size_t src = 0;
  for (char t : tmpl) {
    if (isTemplateChar(t)) {
      unsigned char c = src < s.size() ? static_cast<unsigned char>(s[src]) : ' ';
      ++src;
      if (t == '!') c = cp852::toUpper(c);
      out += static_cast<char>(c);
    } else {
      out += t;
      if (!r_) ++src;  // a literal overwrites the character at its place
    }
  }
  return out;
}

std::string Picture::formatNumber(const Number& n) const {
  std::string out;
  double v = n.value;
  if (z_ && v == 0.0) {
    std::size_t w = template_.empty() ? static_cast<std::size_t>(defaultWidth(n)) : template_.size();
    return std::string(w, ' ');
  }
  // A value that roundHalfAway(v, 18) turns into zero gets no sign, parentheses or DB.
  bool negative = v < 0 && roundHalfAway(v, 18) != 0;
  if (template_.empty()) {
    out = str(n);
    // "(" takes the blank before the first character of the absolute value and ")" is appended, so
    // "   12.50" becomes "  (12.50)"; with no leading blank the result is asterisks two wider.
    if (parens_ && negative) {
      std::string abs = str(Number{-v, n.width, n.decimals});
      std::size_t first = abs.find_first_not_of(' ');
      if (first == 0 || first == std::string::npos)
        out = std::string(abs.size() + 2, '*');
      else
        out = abs.substr(0, first - 1) + "(" + abs.substr(first) + ")";
    }
  } else {
    // Digit positions of the template before and after its point.
    std::size_t point = template_.find('.');
    int intSlots = 0, decSlots = 0;
    for (std::size_t i = 0; i < template_.size(); ++i) {
      if (template_[i] == '9' || template_[i] == '#') (point != std::string::npos && i > point ? decSlots : intSlots)++;
    }
    std::string digits = formatFixedOrStars(std::fabs(v), 40, decSlots);
    digits = digits.substr(digits.find_first_not_of(' '));
    std::string intDigits = digits.substr(0, digits.find('.'));
    std::string fracDigits = decSlots > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    // With no integer slots the lone zero is dropped, so 0.5 under ".99" shows ".50".
    if (intDigits == "0" && intSlots == 0) intDigits.clear();
    bool sign = negative && !parens_ && !debit_;
    // The minus needs a slot of its own unless @( or @X marks the value; 1234.5 under "999.99"
    // shows "***.**".
    bool overflow = static_cast<int>(intDigits.size() + (sign ? 1 : 0)) > intSlots;
    if (overflow) {
      out = std::string(template_.size(), '*');
      if (point != std::string::npos) out[point] = '.';
    } else {
      out = template_;
      // Integer part, right to left from the point.
      std::size_t end = point == std::string::npos ? template_.size() : point;
      int next = static_cast<int>(intDigits.size()) - 1;
      int firstDigitAt = -1;
      // Spare slots turn blank, and a comma stays only while digits remain to its left, so 1234
      // under "99,999" gives " 1,234" and 123 gives "   123".
      for (int i = static_cast<int>(end) - 1; i >= 0; --i) {
        char t = template_[static_cast<std::size_t>(i)];
        if (t == '9' || t == '#') {
          if (next >= 0) {
            out[static_cast<std::size_t>(i)] = intDigits[static_cast<std::size_t>(next--)];
            firstDigitAt = i;
          } else {
            out[static_cast<std::size_t>(i)] = ' ';
          }
        } else if (t == ',') {
          out[static_cast<std::size_t>(i)] = next >= 0 ? ',' : ' ';
        }
      }
      if (sign) {
        // The minus goes to the first blank left of the leading digit, passing non-blank literals;
        // with no blank left, the field becomes asterisks.
        int at = (firstDigitAt < 0 ? static_cast<int>(end) : firstDigitAt) - 1;
        while (at >= 0 && out[static_cast<std::size_t>(at)] != ' ') --at;
        if (at >= 0)
          out[static_cast<std::size_t>(at)] = '-';
        else
          out = std::string(template_.size(), '*');
      }
      // Fraction, left to right after the point.
      std::size_t f = 0;
      for (std::size_t i = end + 1; i < template_.size() && point != std::string::npos; ++i) {
        char t = template_[i];
        if (t == '9' || t == '#') out[i] = f < fracDigits.size() ? fracDigits[f++] : '0';
      }
      if (parens_ && negative) {
        std::size_t first = out.find_first_not_of(' ');
        if (first == 0 || first == std::string::npos)
          out = "(" + out + ")";
        else
          out = out.substr(0, first - 1) + "(" + out.substr(first) + ")";
      }
    }
  }
  if (e_) {
    for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  }
  if (b_) {
    std::size_t first = out.find_first_not_of(' ');
    if (first != std::string::npos && first > 0) out = out.substr(first) + std::string(first, ' ');
  }
  // CR needs a strictly positive value, so zero gets no suffix.
  if (credit_ && v > 0) out += " CR";
  if (debit_ && negative) out += " DB";
  return out;
}

}  // namespace storage::expr
