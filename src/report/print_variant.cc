/*
 * Maps a variant's TRYB text to a printer language and turns the KODY text into raw bytes. KODY is
 * split at its first "/" into a start part and an end part. Each part is a comma-separated list of
 * decimal values, which codeBytes parses.
 */
#include "report/print_variant.h"

#include <cctype>

namespace report {

PrinterLanguage PrintVariant::printerLanguage() const {
  // A prefix match: any TRYB starting with HPPCL or IBM selects that language, and anything else,
  // blank included, is ESC/P.
  if (language.rfind("HPPCL", 0) == 0) return PrinterLanguage::Hppcl;
  if (language.rfind("IBM", 0) == 0) return PrinterLanguage::Ibm;
  return PrinterLanguage::EscP;
}

std::string codeBytes(std::string_view list) {
  std::string out;
  std::size_t i = 0;
  // The <= also parses the item after the last comma, or the whole list when there is no comma. An
  // empty list yields one empty item and no bytes.
  while (i <= list.size()) {
    std::size_t comma = list.find(',', i);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = list.substr(i, comma - i);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // At most three digits and no sign, so stoi cannot overflow. Example: "27, 300,x" gives only
    // byte 27.
    bool digits = !item.empty() && item.size() <= 3;
    for (char ch : item) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
    if (digits) {
      const int n = std::stoi(std::string(item));
      if (n <= 255) out += static_cast<char>(n);
    }
    i = comma + 1;
  }
  return out;
}

std::string startCodes(const PrintVariant& v) {
  // Without a "/", find returns npos and the whole KODY is the start part.
  return codeBytes(std::string_view(v.codes).substr(0, v.codes.find('/')));
}

std::string endCodes(const PrintVariant& v) {
  const std::size_t slash = v.codes.find('/');
  return slash == std::string::npos ? std::string() : codeBytes(std::string_view(v.codes).substr(slash + 1));
}

}  // namespace report
