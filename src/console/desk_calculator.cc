/*
 * An adding-machine calculator pops up over the screen. FT_ADDER unbinds F1 and F10 and hides the
 * cursor, then runs Calculator until Esc, or until F10 carries the last TOTAL into the numeric
 * field being read. Afterwards it restores the bindings, the last key and the console state.
 * Calculator keeps the entry being keyed, a running total and a flag for multiply/divide chains.
 * Each operation appends a line to a tape, which can be shown beside the calculator and scrolled.
 * Values appear with thousands commas at the chosen number of decimals. A total too wide for the
 * display clears the machine with an error.
 */
#include "console/desk_calculator.h"

#include "storage/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/boxes.h"
#include "console/error_handler.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "console/text_wrap.h"
#include "storage/codepage.h"
#include "storage/error.h"

namespace console {

using namespace storage::literals;

namespace {

// Screen geometry: the calculator is 29 columns wide on rows 2 to 22, the
// tape window 28 wide on rows 2 to 19 (16 tape lines) in the other half.
constexpr int kTop = 2, kBottom = 22, kWidth = 29;
// The tape box spans kTapeLines + 2 rows: 16 lines plus the top and bottom frame.
constexpr int kTapeTop = 2, kTapeLines = 16, kTapeWidth = 28;
constexpr int kDisplayWidth = 19;
// The D key picks 0 to this many decimals; a larger digit is refused.
constexpr int kMaxDecimals = 8;

enum Operation { kAdd = 1, kSubtract = 2, kMultiply = 3, kDivide = 4 };

// `value` with d decimals and thousands commas ("1,234.56").
std::string withCommas(double value, int d) {
  char buffer[64];
  // Only the magnitude is formatted, so the sign stays out of the grouping; 1234.5 with 2 decimals
  // gives "1234.50" and then "1,234.50".
  std::snprintf(buffer, sizeof buffer, "%.*f", d, std::fabs(value));
  std::string digits = buffer;
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point), fraction = point == std::string::npos ? "" : digits.substr(point);
  const std::string grouped = storage::groupedDigits(whole, ',');
  // The minus is added only when some digit is non-zero, so -0.001 at 2 decimals prints "0.00",
  // not "-0.00".
  const bool negative = value < 0 && std::string(buffer).find_first_not_of("0.") != std::string::npos;
  return (negative ? "-" : "") + grouped + fraction;
}

std::string rightAligned(const std::string& text, int width) {
  // Text wider than `width` is returned whole, not cut.
  return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

class Calculator {
 public:
  explicit Calculator(Console& c) : c_(c), s_(c.screen()) {}

  void run() {
    draw();
    for (;;) {
      // Esc and F10 are taken here before handle(); because FT_ADDER unbinds F1 and F10, both
      // arrive as plain keys.
      const int k = c_.waitKey();
      if (k == key::Esc) return;
      if (k == key::F(10)) {
        if (carryIntoField()) return;
        continue;
      }
      // Any other key resets the flag, so only two Del presses in a row clear everything.
      if (k != key::Del) clearedOnce_ = false;
      handle(k);
    }
  }

 private:
  // --- keys ----------------------------------------------------------------
  void handle(int k) {
    if (k >= '0' && k <= '9') return digit(k - '0');
    switch (k) {
      case '.':
      case ',':
        return point();
      case '+':
        return addSubtract(kAdd);
      case '-':
        return addSubtract(kSubtract);
      case '*':
      case 'x':
      case 'X':
        return multiplyDivide(kMultiply);
      case '/':
        return multiplyDivide(kDivide);
      case key::Enter:
        return enter();
      case key::Del:
        return del();
      case 'd':
      case 'D':
        return askDecimals();
      case 't':
      case 'T':
        tapeShown_ = !tapeShown_;
        return tapeShown_ ? drawTape() : hideTape();
      case 's':
      case 'S':
        return scrollTape();
      case 'm':
      case 'M':
        return move();
      case key::F1:
        return help();
      default:
        return;
    }
  }

  void digit(int d) {
    if (totalDone_ || subtotalShown_) label("");
    totalDone_ = subtotalShown_ = false;
    if (pointTyped_) {
      if (decimalsKeyed_ >= decimals_) return;
      ++decimalsKeyed_;
      // Each fraction digit adds d/10^n, and digits beyond decimals_ are dropped; with 2 decimals,
      // "1.257" keys 1, then 0.2, then 0.05, giving 1.25.
      entry_ += d / std::pow(10.0, decimalsKeyed_);
    } else {
      entry_ = entry_ * 10 + d;
    }
    newEntry_ = true;
    show(entry_);
  }

  void point() {
    if (pointTyped_) {
      c_.tone(800, 1);
      return;
    }
    pointTyped_ = true;
    // Marking a new entry makes a keyed "0." count as zero instead of repeating the last entry.
    newEntry_ = true;
  }

  void addSubtract(Operation op) {
    if (mulDivMode_) {
      // A product or quotient in progress is finished first; its result
      // is what the next entries add to.
      if (newEntry_) applyPending();
      mulDivMode_ = false;
      operation_ = op;
      clearEntry();
      showTotal(false);
      return;
    }
    // With nothing keyed and a zero total, + starts from the last TOTAL; with no new entry it
    // repeats the last entry, so "5 + +" adds 5 twice for 10.
    if (isZero(entry_) && isZero(total_))
      entry_ = lastTotal_;
    else if (!newEntry_)
      entry_ = lastEntry_;
    record(entry_, op == kAdd ? " +" : " -");
    total_ += op == kAdd ? entry_ : -entry_;
    lastEntry_ = entry_;
    operation_ = op;
    clearEntry();
    showTotal(false);
  }

  void multiplyDivide(Operation op) {
    if (isZero(entry_) && isZero(total_)) entry_ = lastTotal_;
    const char* mark = op == kMultiply ? " X" : " /";
    // The first operand becomes the total; later the pending operation is applied, so "6 X 3 /"
    // makes 18 at "/" and "2 Enter" then gives 9.
    if (isZero(total_)) {
      record(entry_, mark);
      total_ = entry_;
    } else {
      record(entry_, mark);
      total_ = combine(total_, mulDivMode_ ? operation_ : op, entry_);
    }
    mulDivMode_ = true;
    operation_ = op;
    clearEntry();
    showTotal(false);
  }

  void enter() {
    // Enter in a multiply/divide chain finishes it at once as a TOTAL marked "=".
    if (mulDivMode_) {
      if (newEntry_) applyPending();
      mulDivMode_ = false;
      finishTotal(" =");
      return;
    }
    // The first Enter adds the keyed entry by the current sign and shows a SUBTOTAL; a second
    // Enter makes the TOTAL marked "*".
    if (!subtotalShown_) {
      if (newEntry_) {
        record(entry_, operation_ == kSubtract ? " -" : " +");
        total_ += operation_ == kSubtract ? -entry_ : entry_;
        lastEntry_ = entry_;
      }
      clearEntry();
      if (!showTotal(true)) return;
      record(total_, " S");
      subtotalShown_ = true;
      return;
    }
    subtotalShown_ = false;
    finishTotal(" *");
  }

  // The pending multiplication or division with the entry keyed since.
  void applyPending() {
    record(entry_, operation_ == kDivide ? " /" : " X");
    total_ = combine(total_, operation_, entry_);
    clearEntry();
  }

  double combine(double total, int op, double entry) {
    if (op == kDivide) {
      // Zero is judged at the current decimals, so dividing by 0.001 with 2 decimals is refused
      // and gives 0.
      if (isZero(entry)) {
        message("nie można dzielić przez ZERO!"_cp);
        return 0;
      }
      return total / entry;
    }
    return op == kMultiply ? total * entry : total;
  }

  void finishTotal(const char* mark) {
    clearEntry();
    if (!showTotal(false, "   <TOTAL>", mark)) return;
    record(total_, mark);
    // lastTotal_ is what F10 carries, and it is the start value for the next operation keyed
    // without an entry.
    lastTotal_ = total_;
    total_ = 0;
    totalDone_ = true;
    operation_ = kAdd;
  }

  void del() {
    // The first Del clears only the entry; a second one in a row clears everything and records "C"
    // on the tape.
    if (!clearedOnce_) {
      clearEntry();
      clearedOnce_ = true;
      show(0);
      return;
    }
    clearedOnce_ = false;
    clearAll();
    record(0, " C");
    show(0);
    label("");
  }

  // --- numbers -------------------------------------------------------------
  bool isZero(double x) const {
    const double scale = std::pow(10.0, decimals_);
    // The magnitude is rounded to decimals_ places, and the small epsilon pushes exact halves up;
    // at 2 decimals, 0.004 counts as zero and 0.005 does not.
    const double rounded = std::floor(std::fabs(x) * scale + 0.5 + 1e-12) / scale;
    return rounded == 0;
  }

  std::string displayText(double x) const { return withCommas(x, decimals_); }
  // Commas, point and sign all count; at 2 decimals "123,456,789,012.34" (18 characters) fits, but
  // a 13-digit whole part needs 20 and does not.
  bool fits(double x) const { return displayText(x).size() <= static_cast<std::size_t>(kDisplayWidth); }

  void clearEntry() {
    entry_ = 0;
    pointTyped_ = false;
    decimalsKeyed_ = 0;
    newEntry_ = false;
  }

  void clearAll() {
    clearEntry();
    total_ = lastTotal_ = lastEntry_ = 0;
    mulDivMode_ = subtotalShown_ = totalDone_ = false;
    operation_ = kAdd;
  }

  // Shows the total (as a subtotal, or with `caption`); an overflow shows
  // the error, records it and clears the calculator. False on overflow.
  bool showTotal(bool subtotal, std::string_view caption = {}, const char* mark = " *") {
    if (!fits(total_)) {
      const double value = total_;
      // The overflowing value is recorded with "ER" before clearAll discards it.
      record(value, subtotal ? " S" : mark, true);
      clearAll();
      const std::string error = subtotal ? "****  BŁĄD  **** "_cp : "****  BŁĆD  **** "_cp;
      s_.write(displayRow(), left() + 4, rightAligned(error, kDisplayWidth), displayAttr());
      label("");
      message("zbyt duża liczba dla wyświetlacza ! "_cp + withCommas(value, decimals_) + ".");
      return false;
    }
    show(total_);
    label(subtotal ? "<SUBTOTAL>" : caption);
    return true;
  }

  // --- tape ----------------------------------------------------------------
  void record(double value, const char* mark, bool overflow = false) {
    // Each tape line is the value right-aligned in 22 columns, then a two-character mark.
    tape_.push_back(rightAligned(withCommas(value, decimals_), 22) + mark + (overflow ? "ER" : ""));
    if (tapeShown_) drawTape();
  }

  // The tape takes the half of the screen the calculator is not on; left() puts the calculator at
  // column 45 when rightHalf_ is set.
  int tapeLeft() const { return rightHalf_ ? 6 : 46; }

  void drawTape() {
    // The area under the tape is saved only on the first draw, so a redraw never saves the tape
    // itself.
    if (!tapeSaved_) tapeSaved_ = s_.save(kTapeTop, tapeLeft(), kTapeTop + kTapeLines + 1, tapeLeft() + kTapeWidth - 1);
    const Attr attr = ColourSet::parse("N/W").standard();
    s_.box(kTapeTop, tapeLeft(), kTapeTop + kTapeLines + 1, tapeLeft() + kTapeWidth - 1, kSingleFrame, attr, true);
    s_.write(kTapeTop, tapeLeft() + 2, " Taśma "_cp, attr);
    const int first = std::max(0, static_cast<int>(tape_.size()) - kTapeLines);
    for (int i = first, row = kTapeTop + 1; i < static_cast<int>(tape_.size()); ++i, ++row)
      s_.write(row, tapeLeft() + 1, tape_[static_cast<std::size_t>(i)], attr);
  }

  void hideTape() {
    if (tapeSaved_) s_.restore(*tapeSaved_);
    tapeSaved_.reset();
  }

  void scrollTape() {
    if (!tapeShown_) return;
    const int n = static_cast<int>(tape_.size());
    if (n <= kTapeLines) {
      message("liczba zapamiętanych działań: "_cp + std::to_string(n) + ". Nie trzeba włączać przewijania!"_cp);
      return;
    }
    const Attr attr = ColourSet::parse("N/W").standard();
    const int bottomRow = kTapeTop + kTapeLines + 1;
    // The bottom frame row is saved because the scroll hint is written over it.
    const SavedRect footer = s_.save(bottomRow, tapeLeft(), bottomRow, tapeLeft() + kTapeWidth - 1);
    std::string hint = " ";
    hint += static_cast<char>(24);
    hint += static_cast<char>(25);
    hint += "-SCROLL  <ESC>-QUIT ";
    s_.write(bottomRow, tapeLeft() + 1, hint, attr);
    // Scrolling starts on the newest page and stays within 0 to n - 16.
    int first = n - kTapeLines;
    for (;;) {
      for (int i = 0; i < kTapeLines; ++i)
        s_.write(kTapeTop + 1 + i, tapeLeft() + 1, rightAligned(tape_[static_cast<std::size_t>(first + i)], 26), attr);
      const int k = c_.waitKey();
      if (k == key::Esc) break;
      if (k == key::Up) first = std::max(0, first - 1);
      if (k == key::Down) first = std::min(n - kTapeLines, first + 1);
      if (k == key::PgUp) first = std::max(0, first - kTapeLines);
      if (k == key::PgDn) first = std::min(n - kTapeLines, first + kTapeLines);
      if (k == key::Home || k == key::CtrlPgUp) first = 0;
      if (k == key::End || k == key::CtrlPgDn) first = n - kTapeLines;
    }
    s_.restore(footer);
    drawTape();
  }

  // --- drawing -------------------------------------------------------------
  int left() const { return (rightHalf_ ? 40 : 0) + 5; }
  int displayRow() const { return 4; }
  Attr windowAttr() const { return ColourSet::parse("W+/B").standard(); }
  Attr displayAttr() const { return ColourSet::parse("N/W").standard(); }

  void draw() {
    const int l = left(), r = l + kWidth - 1;
    const Attr attr = windowAttr();
    s_.box(kTop, l, kBottom, r, kDoubleFrame, attr, true);
    const std::string title = " Kalkulator ";
    s_.write(kTop, l + (kWidth - static_cast<int>(title.size())) / 2, title, attr);
    const std::string footer = " <F1>  Pomoc ";
    s_.write(kBottom, l + (kWidth - static_cast<int>(footer.size())) / 2, footer, attr);
    s_.box(3, l + 2, 5, r - 2, kDoubleFrame, displayAttr(), true);
    // Keys: four columns of boxes five wide; "+" and "=" are two rows tall,
    // "0" two columns wide.
    const int col[4] = {l + 3, l + 9, l + 15, l + 21};
    auto keyBox = [&](int top, int c0, int bottom, int c1, std::string_view face) {
      s_.box(top, c0, bottom, c1, kSingleFrame, attr, true);
      s_.write((top + bottom) / 2, (c0 + c1) / 2 - static_cast<int>(face.size()) / 2, face, attr);
    };
    keyBox(7, col[1], 9, col[1] + 4, "/");
    keyBox(7, col[2], 9, col[2] + 4, "X");
    keyBox(7, col[3], 9, col[3] + 4, "-");
    const char* digits[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 3; ++k) keyBox(10 + 3 * row, col[k], 12 + 3 * row, col[k] + 4, digits[row][k]);
    keyBox(10, col[3], 15, col[3] + 4, "+");
    keyBox(16, col[3], 21, col[3] + 4, "=");
    keyBox(19, col[0], 21, col[1] + 4, "0");
    keyBox(19, col[2], 21, col[2] + 4, ".");
    // Redrawing the shown value and label keeps the display intact after move().
    show(shown_);
    label(label_);
  }

  void show(double value) {
    shown_ = value;
    s_.write(displayRow(), left() + 4,
             rightAligned(fits(value) ? displayText(value) : std::string(kDisplayWidth, '*'), kDisplayWidth),
             displayAttr());
  }

  void label(std::string_view text) {
    label_ = std::string(text);
    s_.write(6, left() + 2, std::string(kWidth - 4, ' '), windowAttr());
    // The label is right-aligned on row 6 inside the frame, after the row is blanked.
    s_.write(6, left() + kWidth - 3 - static_cast<int>(text.size()), text, windowAttr());
  }

  void move() {
    const bool tape = tapeShown_;
    hideTape();
    // The old position is restored first, then the area under the new position is saved before
    // drawing over it.
    s_.restore(*under_);
    rightHalf_ = !rightHalf_;
    under_ = s_.save(kTop, left(), kBottom, left() + kWidth - 1);
    draw();
    if (tape) drawTape();
  }

  // --- dialogs -------------------------------------------------------------
  void askDecimals() {
    const std::string prompt = "Liczba miejsc dziesiętnych : "_cp;
    const SavedRect saved = s_.save(10, 20, 12, 59);
    const Attr attr = displayAttr();
    s_.box(10, 20, 12, 59, kDoubleFrame, attr, true);
    s_.write(11, 22, prompt, attr);
    int k;
    // Only digits or Esc end the prompt; any other key is ignored.
    do k = c_.waitKey();
    while (k != key::Esc && (k < '0' || k > '9'));
    s_.restore(saved);
    if (k == key::Esc) return;
    if (k - '0' > kMaxDecimals) {
      message("nie więcej niż 8 miejsc dziesiętnych!"_cp);
      return;
    }
    decimals_ = k - '0';
    show(shown_);
  }

  void help() {
    const std::vector<std::string> lines = {
        "0 - 9 . liczba",
        "+ - * /  działanie"_cp,
        "Enter   SUBTOTAL, drugi raz TOTAL",
        "D       liczba miejsc dziesiętnych"_cp,
        "M       przesunięcie kalkulatora"_cp,
        "T       taśma: pokaż / ukryj"_cp,
        "S       przewijanie taśmy"_cp,
        "Del     kasowanie liczby,",
        "        drugi raz kasowanie wszystkiego",
        "F10     przeniesienie TOTAL do pola",
        "Esc     zamknięcie kalkulatora"_cp,
        "Alt-K   otwiera kalkulator w każdym polu"_cp,
    };
    popup(" POMOC ", lines, "naciśnij klawisz..."_cp, false);
  }

  // A framed pop-up in the middle of the screen, closed by any key.
  void popup(std::string_view title, const std::vector<std::string>& lines, std::string_view footer, bool beep) {
    // The pop-up is as wide as its widest text, centred on an 80-column screen, and placed around
    // row 12.
    int w = static_cast<int>(std::max(title.size(), footer.size()));
    for (const std::string& l : lines) w = std::max(w, static_cast<int>(l.size()));
    const int h = static_cast<int>(lines.size());
    const int top = std::max(0, 12 - (h + 3) / 2), leftCol = (80 - (w + 4)) / 2;
    const int bottom = top + h + 1, right = leftCol + w + 3;
    const SavedRect saved = s_.save(top, leftCol, bottom, right);
    const Attr attr = ColourSet::parse("W+/R").standard();
    s_.box(top, leftCol, bottom, right, kDoubleFrame, attr, true);
    s_.write(top, leftCol + (w + 4 - static_cast<int>(title.size())) / 2, title, attr);
    for (int i = 0; i < h; ++i) s_.write(top + 1 + i, leftCol + 2, lines[static_cast<std::size_t>(i)], attr);
    s_.write(bottom, leftCol + (w + 4 - static_cast<int>(footer.size())) / 2, footer, attr);
    if (beep) c_.tone(70, 5);
    // The last key is put back so that the key dismissing the pop-up does not replace the one
    // callers see.
    const int last = c_.lastKey();
    c_.waitKey();
    c_.setLastKey(last);
    s_.restore(saved);
  }

 public:
  void message(const std::string& text) {
    std::vector<std::string> lines = wrapAtBlanks("Uwaga : " + text, 66);
    for (std::string& l : lines) l.resize(std::max<std::size_t>(l.size(), 12), ' ');
    lines.push_back("Naciśnij klawisz..."_cp);
    popup(" BŁĄD "_cp, lines, {}, true);
  }

  void open() {
    // open must run before run(): it saves the area under the calculator and starts the tape with
    // a cleared line.
    under_ = s_.save(kTop, left(), kBottom, left() + kWidth - 1);
    tape_.push_back(rightAligned(withCommas(0, decimals_), 22) + " C");
  }

  void close() {
    hideTape();
    if (under_) s_.restore(*under_);
  }

 private:
  // F10: the last TOTAL into the numeric field being read. True when the
  // calculator closes.
  bool carryIntoField() {
    // Only a finished TOTAL can be carried; a subtotal or a pending entry is refused with a
    // message.
    if (!totalDone_) {
      message("Obliczenia nie są skończone ! Należy uzyskać  TOTAL przed przeniesieniem wartości do programu."_cp);
      return false;
    }
    Field* field = GETACTIVE(c_);
    if (!field || field->type() != 'N') {
      message(
          "Nie można podstawić wyliczonej wartości do zmiennej. Należy zamknąć kalkulator klawiszem <ESC> "
          "i wprowadzić wartość ręcznie."_cp);
      return false;
    }
    // The calculator is closed before the field is written, so the field draws over the restored
    // screen; closed_ stops FT_ADDER from restoring a second time.
    close();
    closed_ = true;
    try {
      const storage::Value old = field->varGet();
      // The field's numeric width and decimals are kept; a non-numeric old value gets width 0 and
      // the calculator's decimals.
      const int width = old.isNumeric() ? old.numeric().width : 0;
      const int decimals = old.isNumeric() ? old.numeric().decimals : decimals_;
      field->varPut(storage::Value::number(lastTotal_, width, decimals));
      field->updateBuffer();
      field->display(c_);
    } catch (const storage::Error& e) {
      // A storage error goes to the service error handler; a ServiceAbort from it is swallowed, so
      // the calculator still counts as closed.
      try {
        SERWISERROR(c_, e.description());
      } catch (const ServiceAbort&) {
      }
    }
    return true;
  }

 public:
  bool closed() const { return closed_; }

 private:
  Console& c_;
  Screen& s_;
  double total_ = 0, entry_ = 0, lastTotal_ = 0, lastEntry_ = 0, shown_ = 0;
  bool mulDivMode_ = false, clearedOnce_ = false, pointTyped_ = false;
  int decimalsKeyed_ = 0, decimals_ = 2, operation_ = kAdd;
  bool subtotalShown_ = false, totalDone_ = false, tapeShown_ = false, newEntry_ = false;
  bool rightHalf_ = true, closed_ = false;
  std::vector<std::string> tape_;
  std::string label_;
  std::optional<SavedRect> under_, tapeSaved_;
};

}  // namespace

int calculatorKey() { return key::alt('K'); }

void FT_ADDER(Console& c) {
  // A second calculator opened from inside the first is ignored.
  if (c.calculatorOpen) return;
  c.calculatorOpen = true;
  ConsoleStateGuard state(c);
  const int lastKey = c.lastKey();
  // Emptying the F1 and F10 bindings lets waitKey return those keys to run(); the previous
  // handlers are kept and put back on exit.
  const Console::KeyHandler f1 = c.bindKey(key::F1, {});
  const Console::KeyHandler f10 = c.bindKey(key::F(10), {});
  // Restore is declared after the state guard, so its destructor runs first on every exit,
  // exceptions included: bindings and last key, then colour and cursor.
  struct Restore {
    Console& c;
    int lastKey;
    const Console::KeyHandler &f1, &f10;
    ~Restore() {
      c.bindKey(key::F1, f1);
      c.bindKey(key::F(10), f10);
      c.setLastKey(lastKey);
      c.calculatorOpen = false;
    }
  } restore{c, lastKey, f1, f10};
  c.setCursorShape(kCursorHidden);
  Calculator calculator(c);
  calculator.open();
  try {
    calculator.run();
  } catch (...) {
    // On an exception the screen under the calculator is restored before the exception is
    // rethrown.
    calculator.close();
    throw;
  }
  if (!calculator.closed()) calculator.close();
}

void bindCalculatorKey(Console& c) {
  c.bindKey(calculatorKey(), [](Console& con) {
    // Alt-K opens the calculator only while a field is active.
    if (GETACTIVE(con)) FT_ADDER(con);
  });
}

}  // namespace console
