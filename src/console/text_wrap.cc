#include "console/text_wrap.h"

namespace console {

std::vector<std::string> wrapAtBlanks(std::string_view text, int width) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 1;
  std::vector<std::string> lines;
  while (text.size() > w) {
    // The last blank that still leaves the line within the width; the blank
    // just after a full line counts too.
    std::size_t cut = text.rfind(' ', w);
    std::size_t end = cut;
    while (end != std::string_view::npos && end > 0 && text[end - 1] == ' ') --end;
    if (cut == std::string_view::npos || end == 0) {
      cut = end = w;  // one word wider than the line
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (lines.empty()) return {std::string(text)};
  // The blanks a continued text ends with would only widen the box.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

}  // namespace console
