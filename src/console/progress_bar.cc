/*
 * Paints a progress bar on the bottom screen row, counting steps in the console's progressCalls
 * and reading the expected total from the _TOTAL variable. A call without an interval starts the
 * bar when no step has been counted yet, and finishes it otherwise. A call with an interval counts
 * one step and repaints the filled share.
 */
#include "console/progress_bar.h"

#include <chrono>
#include <thread>

#include "console/boxes.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

namespace {

// Converts the glyph to code page 852 once and repeats those bytes n times; an n of zero or less
// gives an empty string.
std::string bar(const char* glyph, int n) {
  const std::string g = storage::cp852::fromUtf8(glyph);
  std::string out;
  for (int i = 0; i < n; ++i) out += g;
  return out;
}

}  // namespace

void PASEK(Console& c, storage::Runtime& rt, std::optional<int> interval) {
  Screen& s = c.screen();
  if (!interval) {
    if (c.progressCalls != 0) {
      s.write(Screen::kRows - 1, 0, bar("▓", Screen::kCols), c.standard());
      c.refresh();
      // Holds the full bar on screen for half a second before the row is blanked.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      QPC(c, 0);
      s.write(Screen::kRows - 1, 0, std::string(Screen::kCols, ' '), c.standard());
      rt.variables.setPublic("_TOTAL", storage::Value::number(0));
    } else {
      QPC(c, 1);
      s.write(Screen::kRows - 1, 0, bar("░", Screen::kCols), c.standard());
    }
    c.progressCalls = 0;
    c.refresh();
    return;
  }
  ++c.progressCalls;
  const storage::Value* total = rt.variables.find("_TOTAL");
  // A missing or non-numeric _TOTAL counts as zero, and then every step paints the whole row.
  const double steps = total && total->isNumeric() ? total->num() : 0;
  if (steps == 0) {
    s.write(Screen::kRows - 1, 0, bar("▓", Screen::kCols), c.standard());
  } else if (*interval > 0 && c.progressCalls % *interval == 0 && c.progressCalls < steps) {
    // The width is 80 columns times the share done, so call 50 of a _TOTAL of 200 paints 20 cells.
    // Calls at or past the total repaint nothing.
    s.write(Screen::kRows - 1, 0, bar("▓", static_cast<int>(80.0 * c.progressCalls / steps)), c.standard());
  }
  c.showIfDue();
}

}  // namespace console
