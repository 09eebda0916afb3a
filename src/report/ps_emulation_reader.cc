#include "report/ps_emulation_reader.h"

#include <algorithm>
#include <string>

namespace report {

namespace {
constexpr unsigned char ESC = 27;
constexpr unsigned char FF = 12;
constexpr unsigned char CR = 13;
}  // namespace

void EmulationReader::feed(std::string_view bytes) {
  splitter_.feed(bytes, [this](std::string_view l, bool ended) { line(l, ended); });
}

void EmulationReader::finish() {
  splitter_.finish([this](std::string_view l, bool ended) { line(l, ended); });
  afterEsc_ = false;
  flush();
}

void EmulationReader::line(std::string_view bytes, bool endedByCrLf) {
  for (char b : bytes) byte(static_cast<unsigned char>(b));
  if (!endedByCrLf) return;  // a long line goes on in the same row
  // An ESC right before the line end has no code to apply.
  afterEsc_ = false;
  flush();
  ++row_;
  column_ = 0;
}

void EmulationReader::byte(unsigned char b) {
  if (afterEsc_) {
    afterEsc_ = false;
    code(b);
    return;
  }
  switch (b) {
    case ESC:
      flush();
      afterEsc_ = true;
      break;
    case FF:
      flush();
      row_ = 0;
      column_ = 0;
      target_.newPage();
      break;
    case CR:
      // Text before the return stays where it was; what follows overprints.
      flush();
      column_ = 0;
      break;
    default:
      pending_.push_back(static_cast<char>(b < 32 || b == 127 ? ' ' : b));
  }
}

void EmulationReader::code(unsigned char b) {
  switch (b) {
    case 'B':
      styleOn(kBold);
      break;
    case 'b':
      styleOff(kBold);
      break;
    case 'I':
      styleOn(kItalic);
      break;
    case 'i':
      styleOff(kItalic);
      break;
    case 'U':
      styleOn(kUnderline);
      break;
    case 'u':
      styleOff(kUnderline);
      break;
    case 'S':
      styleOn(kStrikeOut);
      break;
    case 's':
      styleOff(kStrikeOut);
      break;
    case 7:
      target_.setCpi(8);
      break;
    case 10:
    case 12:
    case 15:
    case 17:
    case 18:
    case 20:
      target_.setCpi(b);
      break;
    case 6:
    case 8:
      target_.setLpi(b);
      break;
    default:
      break;  // not an emulation code: dropped
  }
}

void EmulationReader::styleOn(int bit) { style_ |= bit; }
void EmulationReader::styleOff(int bit) { style_ &= ~bit; }

void EmulationReader::flush() {
  if (pending_.empty()) return;
  target_.textOut(row_, column_, pending_, style_);
  // Far past any page; kept bounded so that endless text cannot overflow.
  constexpr int kLastColumn = 1 << 20;
  column_ = std::min<int>(kLastColumn, column_ + static_cast<int>(pending_.size()));
  pending_.clear();
}

}  // namespace report
