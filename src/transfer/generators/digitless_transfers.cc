/*
 * Checks the payments table for transfers in the period that carry no bank digit. The digitless
 * predicate picks rows that have a date within from..to, a TYP_ZAP starting with "P" and UWAGI
 * text that parses to zero. copyPayments writes those rows to ZAP_ERR and returns their count.
 * With none the function returns true at once. Otherwise it builds one text line per transfer,
 * clears the screen from row 4 down, writes the lines through ScrollingLines and waits for a key
 * before the stop message.
 */
#include "transfer/generators/digitless_transfers.h"

#include <vector>

#include "console/boxes.h"
#include "storage/codepage.h"
#include "storage/numeric_text.h"
#include "transfer/generators/payment_tables.h"
#include "transfer/posting/generator_texts.h"

namespace transfer::generators {

using namespace storage::literals;

namespace {

// Lines written one under another as console output is: past the last
// row the whole screen moves up by one.
class ScrollingLines {
 public:
  // `row` is the screen row for the next line; it may run past the last row, and write then
  // scrolls.
  ScrollingLines(console::Console& c, int row) : c_(c), row_(row) {}

  void write(const std::string& text) {
    console::Screen& s = c_.screen();
    // When the next row lies past the screen, each row takes the content of the one below it and
    // the last row is reused. For example, with row_ equal to kRows the old row 1 moves to row 0
    // and the text lands on row kRows-1.
    if (row_ >= console::Screen::kRows) {
      for (int r = 0; r + 1 < console::Screen::kRows; ++r)
        for (int col = 0; col < console::Screen::kCols; ++col) {
          const console::Cell& below = s.at(r + 1, col);
          s.put(r, col, below.ch, below.attr);
        }
      row_ = console::Screen::kRows - 1;
    }
    s.fill(row_, 0, row_, console::Screen::kCols - 1, ' ', c_.standard());
    s.write(row_, 0, text, c_.standard());
    s.setCursor(row_, static_cast<int>(text.size()));
    ++row_;
  }

 private:
  console::Console& c_;
  int row_;
};

}  // namespace

bool checkBankDigits(console::Console& c, storage::Runtime& rt, const std::string& work, storage::Date from,
                     storage::Date to) {
  storage::WorkArea& zap = *rt.workspace.current();
  auto digitless = [&zap, from, to] {
    const storage::Date paid = zap.get("DATA_ZAP").dateValue();
    // A blank date is rejected before the range test.
    return !paid.empty() && paid >= from && paid <= to && zap.get("TYP_ZAP").text().starts_with("P") &&
           storage::parseNumber(zap.get("UWAGI").text()) == 0;
  };
  // With no match the empty ZAP_ERR stays and the check passes.
  if (copyPayments(rt, work, "ZAP_ERR", digitless) == 0) return true;

  std::vector<std::string> lines;
  // The same predicate walks ZAP again, so the listed rows are exactly the ones copied.
  zap.evalRecords(digitless, [&] {
    // Only one of the two amounts is expected to be set, so their sum is shown, 12 characters wide
    // with 2 decimals, or as stars when it does not fit.
    lines.push_back(zap.get("DATA_ZAP").dateValue().toText(rt.settings.dates) + "  " +
                    storage::formatFixedOrStars(zap.get("WPLATA").num() + zap.get("WYPLATA").num(), 12, 2) + "  " +
                    zap.get("NR_KON").text());
  });
  // Removes the please-wait box before the list is drawn.
  console::QPC(c, 0);
  c.screen().fill(4, 0, console::Screen::kRows - 1, console::Screen::kCols - 1, ' ', c.standard());
  ScrollingLines out(c, 4);
  out.write("PRZELEWY BEZ WSKAZANIA NUMERU BANKU: ");
  for (const std::string& line : lines) out.write(line);
  out.write("Naciśnik klawisz"_cp);
  c.waitKey();
  console::QKE(c, posting::kTransferStopped);
  return false;
}

}  // namespace transfer::generators
