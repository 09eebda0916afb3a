#include "console/unattended.h"

#include "console/console.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace console {

namespace {

// Frame and shading characters of code page 852 (boxes, the title's
// bars): not words, so the log leaves them out.
bool isGraphic(std::uint8_t ch) {
  return (ch >= 0xB0 && ch <= 0xB4) || (ch >= 0xB9 && ch <= 0xBC) || (ch >= 0xBF && ch <= 0xC5) ||
         (ch >= 0xC8 && ch <= 0xCE) || (ch >= 0xD9 && ch <= 0xDB) || ch == 0xDC || ch == 0xDF || ch == 0xFE;
}

// Runs of blanks become one blank; the ends are trimmed.
std::string squeezed(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += ch;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string joined(const std::vector<std::string>& cp852Lines) {
  std::string line;
  for (const std::string& l : cp852Lines) {
    const std::string part = squeezed(l);
    if (part.empty()) continue;
    if (!line.empty()) line += " | ";
    line += part;
  }
  return line;
}

}  // namespace

void logUnattended(Console& c, const std::vector<std::string>& cp852Lines) {
  if (!c.unattended || !c.unattended->log) return;
  const std::string line = joined(cp852Lines);
  if (!line.empty()) c.unattended->log(storage::cp852::toUtf8(line));
}

void logUnattended(Console& c, std::string_view cp852Line) {
  logUnattended(c, std::vector<std::string>{std::string(cp852Line)});
}

std::string screenSummary(const Screen& screen) {
  std::vector<std::string> rows;
  for (int r = 1; r < Screen::kRows; ++r) {
    std::string row;
    for (int col = 0; col < Screen::kCols; ++col) {
      const std::uint8_t ch = screen.at(r, col).ch;
      row += isGraphic(ch) || ch < 0x20 ? ' ' : static_cast<char>(ch);
    }
    rows.push_back(row);
  }
  return storage::cp852::toUtf8(joined(rows));
}

void UnattendedBackend::keyRequest(const Screen& screen) { asked_ = screenSummary(screen); }

std::optional<KeyEvent> UnattendedBackend::readKey(int timeoutMs) {
  if (timeoutMs < 0) throw UnattendedStop(asked_.empty() ? std::string("unanswered key request") : asked_);
  // A pause for the operator to read the screen has nobody to wait for.
  return std::nullopt;
}

}  // namespace console
