// Display and entry masks ("pictures") shared by TRANSFORM, the field
// reader, the browser and reports. A picture is an optional function part
// "@..." followed by a blank and a template:
//   functions: E decimal comma and dot grouping, S<n> scroll in n columns,
//              ! upper case, K clear on first key, Z blank when zero,
//              D date, B left-justified, C " CR" after positive numbers,
//              X " DB" after negative numbers, ( negative in parentheses,
//              R literal template characters inserted, not overwriting
//   template:  9 # digit, X any, A letter, N letter or digit, ! upper case,
//              L Y logical; '.' and ',' place the point and grouping of
//              numbers; other characters are shown as they are.
// Pure: formats values, answers questions; no screen.
#pragma once

#include <string>
#include <string_view>

#include "storage/date.h"
#include "storage/value.h"

namespace storage::expr {

class Picture {
 public:
  explicit Picture(std::string_view text);

  // The value as the picture shows it. A number too wide for the template
  // shows asterisks.
  std::string format(const Value& value, const DateSettings& dates) const;

  const std::string& templateText() const { return template_; }
  bool decimalComma() const { return e_; }
  int scrollWidth() const { return scroll_; }  // 0 when not scrolling
  bool upper() const { return upper_; }
  bool clearOnFirstKey() const { return k_; }
  bool blankWhenZero() const { return z_; }
  bool date() const { return d_; }
  bool leftJustify() const { return b_; }

  // Whether the template position accepts a character typed by the operator
  // (for the field reader); literal positions accept nothing.
  static bool isTemplateChar(char c);
  bool accepts(std::size_t position, unsigned char c) const;
  // The character typed at a position as it is stored (upper case under '!').
  unsigned char transformTyped(std::size_t position, unsigned char c) const;

 private:
  std::string formatNumber(const Number& n) const;
  std::string formatText(std::string_view s) const;
  std::string applyTemplate(std::string_view s, const std::string& tmpl) const;

  std::string template_;
  int scroll_ = 0;
  bool e_ = false, upper_ = false, k_ = false, z_ = false, d_ = false, b_ = false;
  bool credit_ = false, debit_ = false, parens_ = false, r_ = false;
};

}  // namespace storage::expr
