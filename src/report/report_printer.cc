/*
 * Prints a report's rows from the currently selected work area onto a PrintDevice as a table: a
 * title block or header callback, two-line column heads, an optional frame of box characters,
 * running totals carried from page to page, and a closing line with the operator's name.
 * printReport builds a Printer, which compiles each column and total expression once. run first
 * evaluates the rows before the first wanted page only for the totals. It then starts each page
 * with startPage, prints rows until pageLength, closes the page with carryOver, and finishes with
 * the footer or an end mark. Escape is looked for at most every 200 ms and stops the print.
 */
#include "report/report_printer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "console/boxes.h"
#include "console/keys.h"
#include "report/printer_codes.h"
#include "report/report_state.h"
#include "report/station.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/expr/picture.h"

namespace report {

using namespace storage::literals;
using storage::Value;

namespace {

// Box-drawing characters of code page 852.
constexpr char kVert = '\xB3';         // │
constexpr char kHoriz = '\xC4';        // ─
constexpr char kTopLeft = '\xDA';      // ┌
constexpr char kTopTee = '\xC2';       // ┬
constexpr char kTopRight = '\xBF';     // ┐
constexpr char kBottomLeft = '\xC0';   // └
constexpr char kBottomTee = '\xC1';    // ┴
constexpr char kBottomRight = '\xD9';  // ┘
constexpr char kDouble = '\xCD';       // ═

bool truthy(const Value& v) { return v.isLogical() && v.logicalValue(); }

std::string upperAscii(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A column of the run: compiled value, picture, whether it is hidden.
struct RunColumn {
  const ReportColumn* def;
  storage::BlockPtr value;
  storage::expr::Picture picture;
  bool hidden;
};

struct Total {
  storage::BlockPtr value;
  int start;
  storage::expr::Picture picture;
  double sum = 0;
};

class Printer {
 public:
  Printer(console::Console& c, storage::Runtime& rt, const ReportJob& job, PrintDevice& d)
      : c_(c), rt_(rt), job_(job), d_(d), lang_(job.variant.printerLanguage()) {
    // Columns whose upper-cased expression mentions WART_ZAK, CENA_ZAK or MARZA print "*" unless
    // _UDOCEZAK reads as true.
    const bool seesPurchasePrices = varLogical(rt, "_UDOCEZAK");
    for (const ReportColumn& col : job.columns) {
      const std::string expr = upperAscii(col.expression);
      const bool hidden = !seesPurchasePrices &&
                          (expr.find("WART_ZAK") != std::string::npos || expr.find("CENA_ZAK") != std::string::npos ||
                           expr.find("MARZA") != std::string::npos);
      // An empty expression is compiled as the empty-text literal.
      columns_.push_back({&col, storage::expr::compile(rt, col.expression.empty() ? "\"\"" : col.expression),
                          storage::expr::Picture(col.picture), hidden});
    }
    // One total per totals expression that is a report column, in column order.
    for (const std::string& t : job.totals) {
      // Totals match column expressions case-insensitively. A totals text that is no column's
      // expression gives no total, and a repeated text gives two totals.
      const std::string wanted = upperAscii(t);
      for (const ReportColumn& col : job.columns) {
        if (upperAscii(col.expression) != wanted) continue;
        totals_.push_back({storage::expr::compile(rt, col.expression), col.start, storage::expr::Picture(col.picture)});
        break;
      }
    }
    // Sorted by start column so totalsLine prints left to right. A total prints at col.start, one
    // place right of the column's separator.
    std::stable_sort(totals_.begin(), totals_.end(), [](const Total& a, const Total& b) { return a.start < b.start; });
    // Frame 1 separates columns with a vertical bar; any other frame uses a blank.
    separator_ = job.variant.frame == 1 ? std::string(1, kVert) : std::string(" ");
    setup_ = pageSetup(job.variant);
    endCodes_ = endCodes(job.variant);
    lastEscCheck_ = std::chrono::steady_clock::now();
  }

  ReportOutcome run();

 private:
  int row() const { return d_.row(); }
  void newLine() { d_.at(d_.row() + 1, 0); }
  void sendCodes(std::string_view codes) {
    // Control codes go to the device, but the column is restored, so they take no printed width.
    const int col = d_.col();
    d_.out(codes);
    d_.setPosition(d_.row(), col);
  }
  bool escWaiting();
  bool startPage(bool firstPrinted);
  void titleBlock();
  void pageMark();
  void tableHead();
  std::string border(char left, char tee, char right, char fill) const;
  void printRow();
  void addTotals();
  void totalsLine(std::string_view label);
  void closePage(bool last);
  // Ends a full page with the totals carried over and "cd.->" under them;
  // the next page number follows.
  void carryOver();
  void feed(bool last);
  std::string formatted(RunColumn& col);
  bool anyTotals() const { return !totals_.empty(); }

  console::Console& c_;
  storage::Runtime& rt_;
  const ReportJob& job_;
  PrintDevice& d_;
  PrinterLanguage lang_;
  std::vector<RunColumn> columns_;
  std::vector<Total> totals_;
  std::string separator_, setup_, endCodes_;
  int page_ = 1;
  bool carried_ = false;  // totals were shown at the end of the previous page
  ReportOutcome outcome_;
  std::chrono::steady_clock::time_point lastEscCheck_;
};

// Looking at the keyboard shows the screen, so it is done a few times a
// second rather than for every row.
bool Printer::escWaiting() {
  const auto now = std::chrono::steady_clock::now();
  // Only Esc is taken from the keyboard; any other key stays waiting.
  if (now - lastEscCheck_ < std::chrono::milliseconds(200)) return false;
  lastEscCheck_ = now;
  if (c_.nextKey() != console::key::Esc) return false;
  c_.pollKey();
  outcome_.aborted = outcome_.stoppedByEsc = true;
  return true;
}

std::string Printer::border(char left, char tee, char right, char fill) const {
  // With width 17 and columns starting at 1 and 8, tees go to indexes 0 and 7. The corners then
  // overwrite indexes 0 and 16. Width 0 gives empty text.
  std::string s(static_cast<std::size_t>(job_.width), fill);
  if (s.empty()) return s;
  for (const ReportColumn& col : job_.columns)
    if (col.start - 1 >= 0 && col.start - 1 < job_.width) s[static_cast<std::size_t>(col.start - 1)] = tee;
  s.front() = left;
  s.back() = right;
  return s;
}

void Printer::titleBlock() {
  const std::string& title = job_.title;
  // The title is right-aligned on the report width, corrected for double-width codes. With width
  // 80 and a 20-character title without codes, it starts at 60; a 3-character firm name fits
  // before it. When it would not fit, the title alone goes to column 0 of the current row.
  const int correction = doubleWidthCorrection(title);
  const int start = job_.width - static_cast<int>(title.size()) + correction;
  if (start > static_cast<int>(job_.firma.size())) {
    newLine();
    d_.out(job_.firma);
    d_.at(row(), start);
    d_.out(title);
  } else {
    d_.at(row(), 0);
    d_.out(title);
  }
  newLine();
  d_.out(job_.dateText + "  " + job_.timeText);
  if (job_.pages > 1) {
    const std::string mark = "-" + std::to_string(page_) + "/" + std::to_string(job_.pages) + "-";
    // The page mark "-2/5-" is right-aligned but never starts left of the date and time already
    // printed.
    d_.at(row(), std::max(d_.col(), job_.width - static_cast<int>(mark.size())));
    d_.out(mark);
  }
}

void Printer::pageMark() {
  // The mark is printed only when more than one page was estimated.
  if (job_.pages <= 1) return;
  const std::string mark = "-" + std::to_string(page_) + "/" + std::to_string(job_.pages) + "-";
  newLine();
  d_.at(row(), std::max(0, job_.width - static_cast<int>(mark.size())));
  d_.out(mark);
}

void Printer::tableHead() {
  newLine();
  if (job_.variant.frame == 1) {
    d_.out(border(kTopLeft, kTopTee, kTopRight, kHoriz));
  } else {
    d_.out(std::string(static_cast<std::size_t>(job_.width), '-'));
  }
  // Each column's separator goes to start-1, heads are cut to the column width, and the closing
  // separator goes to width-1.
  for (int line = 0; line < 2; ++line) {
    newLine();
    for (const ReportColumn& col : job_.columns) {
      d_.at(row(), col.start - 1);
      d_.out(separator_);
      const std::string& h = line == 0 ? col.header1 : col.header2;
      d_.out(h.substr(0, static_cast<std::size_t>(col.width)));
    }
    d_.at(row(), job_.width - 1);
    d_.out(separator_);
  }
  newLine();
  if (job_.variant.frame == 1) {
    d_.out(border(kVert, kVert, kVert, kDouble));
  } else {
    d_.out(std::string(static_cast<std::size_t>(job_.width), '='));
  }
}

void Printer::totalsLine(std::string_view label) {
  newLine();
  // The label is printed only when the first total starts past column 18. Callers check anyTotals
  // first, since front() needs one total.
  if (totals_.front().start > 18) {
    d_.at(row(), 1);
    d_.out(label);
  }
  for (Total& t : totals_) {
    d_.at(row(), t.start);
    d_.out(t.picture.format(Value::number(t.sum, 0, 2), rt_.settings.dates));
  }
  if (job_.variant.frame == 0) {
    newLine();
    d_.out(std::string(static_cast<std::size_t>(job_.width), '-'));
  }
}

bool Printer::startPage(bool firstPrinted) {
  // The page count is an estimate made before printing (it leaves out the
  // title and table head), so only a range the operator narrowed stops
  // the print: "to" the last counted page means to the end.
  if (job_.toPage < job_.pages && page_ > job_.toPage) {
    outcome_.aborted = job_.mode != 2;
    return false;
  }
  if (!job_.variant.continuous && job_.parallelPort) {
    // The page number is padded to three places: page 7 gives two blanks before the 7.
    std::string text = job_.pages == 1
                           ? std::string("Przygotuj drukarkę !"_cp)
                           : "Strona nr"_cp +
                                 std::string(3 - std::min<std::size_t>(3, std::to_string(page_).size()), ' ') +
                                 std::to_string(page_) + "    Przygotuj drukarkę !"_cp;
    console::QKE(c_, text, {}, "N/W", "ENTER", true);
    // Esc at the prompt aborts the print before anything of the page is sent.
    if (c_.lastKey() == console::key::Esc) {
      outcome_.aborted = outcome_.stoppedByEsc = true;
      return false;
    }
  }
  d_.at(0, 0);
  sendCodes(setup_);
  // The setup codes go at the page's origin, and printing begins at the top margin row.
  d_.at(job_.variant.topMargin, 0);
  const bool header = hasCallback(job_.header);
  // The header callback runs on page 1, and on the first printed page when headerOnFirstPrinted is
  // set; other pages get only the page mark. Without a callback, every page gets the title block.
  if (header && (page_ == 1 || (firstPrinted && job_.headerOnFirstPrinted))) {
    runCallback(rt_, job_.header);
  } else if (header) {
    pageMark();
  } else {
    titleBlock();
  }
  tableHead();
  // Carried totals are repeated under the head when the previous page showed them, or when this
  // first printed page follows skipped rows.
  if (page_ > 1 && anyTotals() && (carried_ || firstPrinted)) totalsLine("Z przeniesienia");
  if (!endCodes_.empty()) sendCodes(endCodes_);
  return !escWaiting();
}

void Printer::carryOver() {
  closePage(false);
  if (anyTotals()) totalsLine("Do przeniesienia");
  carried_ = anyTotals();
  // "cd.->" goes two rows below, at column 0 for a page-description device and otherwise ten
  // places from the right edge.
  d_.at(row() + 2, job_.pageDescription ? 0 : std::max(0, job_.width - 10));
  const SwitchCodes wide = doubleWidthCodes(lang_);
  d_.out(wide.on + "cd.->" + wide.off);
  feed(false);
  ++page_;
}

void Printer::closePage(bool last) {
  newLine();
  // When end codes exist, the setup codes are sent again before the bottom line.
  if (!endCodes_.empty()) sendCodes(setup_);
  if (job_.variant.frame == 1) {
    std::string line = border(kBottomLeft, kBottomTee, kBottomRight, kHoriz);
    if (last && line.size() > 1) {
      // "└<operator>" and five "─" fewer in the first cell.
      const std::size_t firstSep =
          job_.columns.size() > 1 ? static_cast<std::size_t>(job_.columns[1].start - 1) : line.size() - 1;
      const std::size_t cut = std::min<std::size_t>(5, firstSep > 1 ? firstSep - 1 : 0);
      line = std::string(1, kBottomLeft) + "<" + job_.operatorName + ">" + line.substr(1 + cut);
    }
    d_.out(line);
  } else if (last) {
    // Without a frame, the last line is "---<name>" followed by width-8 dashes.
    d_.out("---<" + job_.operatorName + ">" + std::string(static_cast<std::size_t>(std::max(0, job_.width - 8)), '-'));
  } else {
    d_.out(std::string(static_cast<std::size_t>(job_.width), '-'));
  }
}

void Printer::feed(bool last) {
  // With no feed lines the page is ejected, except after the last page on a page-description
  // device.
  if (job_.variant.feedLines == 0) {
    if (!(last && job_.pageDescription)) d_.eject();
  } else {
    // The paper is moved down feedLines rows, and the device's position is then reset to 0,0 for
    // the next page.
    d_.at(row() + job_.variant.feedLines, 0);
    d_.setPosition(0, 0);
  }
}

std::string Printer::formatted(RunColumn& col) {
  const std::size_t width = static_cast<std::size_t>(col.def->width);
  // A hidden column is a single "*", not padded; NIL, array and block values print as blanks of
  // the column width.
  if (col.hidden) return "*";
  const Value v = col.value->eval(rt_);
  if (v.isNil() || v.isArray() || v.isBlock()) return std::string(width, ' ');
  std::string s = col.picture.format(v, rt_.settings.dates);
  if (s.size() > width) s.resize(width);
  return s;
}

void Printer::addTotals() {
  if (totals_.empty()) return;
  // A true skipTotals callback leaves this row out of every total; non-numeric values add nothing.
  if (hasCallback(job_.skipTotals) && truthy(runCallback(rt_, job_.skipTotals))) return;
  for (Total& t : totals_) {
    const Value v = t.value->eval(rt_);
    if (v.isNumeric()) t.sum += v.num();
  }
}

void Printer::printRow() {
  const bool extra = hasCallback(job_.extra);
  // The extra callback runs before the row unless extraUnderlined is set. It runs even for a row
  // the filter then rejects; such a row adds no totals and is not counted.
  if (extra && !job_.extraUnderlined) runCallback(rt_, job_.extra);
  if (hasCallback(job_.filter) && !truthy(runCallback(rt_, job_.filter))) return;
  const SwitchCodes underline = underlineCodes(lang_);
  newLine();
  if (job_.variant.underline) {
    d_.out(underline.on);
    // The underline code is sent and the column set back to 0, so it takes no width.
    d_.setPosition(row(), 0);
  }
  storage::Value* strike = rt_.variables.find("_DOUBLESTRIKE");
  const bool doubleStrike = strike && truthy(*strike);
  const SwitchCodes bold = doubleStrikeCodes(lang_);
  for (RunColumn& col : columns_) {
    d_.at(row(), col.def->start - 1);
    d_.out(separator_);
    const std::string value = formatted(col);
    if (doubleStrike) {
      d_.out(bold.on + value + bold.off);
      // The column is pulled back by the length of the bold codes, so they take no printed width.
      d_.setPosition(row(), d_.col() - static_cast<int>(bold.on.size() + bold.off.size()));
    } else {
      d_.out(value);
    }
  }
  d_.at(row(), job_.width - 1);
  d_.out(separator_);
  if (doubleStrike) {
    // _DOUBLESTRIKE is set back to false after the row, so it affects one row per setting.
    if ((strike = rt_.variables.find("_DOUBLESTRIKE")) != nullptr) *strike = Value::logical(false);
  }
  if (job_.variant.underline) sendCodes(underline.off);
  addTotals();
  if (extra && job_.extraUnderlined) {
    sendCodes(underline.on);
    runCallback(rt_, job_.extra);
    sendCodes(underline.off);
  }
  ++outcome_.rowsPrinted;
}

ReportOutcome Printer::run() {
  storage::WorkArea* area = rt_.workspace.current();
  // The pages before the first one asked for: their rows still count in
  // the totals and the numbering.
  for (long skipped = 0; skipped < job_.skipRows && area && !area->eof(); ++skipped) {
    if (!hasCallback(job_.filter) || truthy(runCallback(rt_, job_.filter))) {
      for (RunColumn& col : columns_)
        if (!col.hidden) col.value->eval(rt_);
      addTotals();
    }
    area->skip(1);
  }
  page_ = job_.fromPage;
  if (!startPage(true)) return outcome_;
  const bool footer = hasCallback(job_.footer);
  while (area && !area->eof()) {
    // A row at or past pageLength first closes the page and starts the next one.
    if (row() >= job_.pageLength) {
      carryOver();
      if (!startPage(false)) return outcome_;
    }
    printRow();
    if (escWaiting()) return outcome_;
    area->skip(1);
    if (!d_.ok()) {
      outcome_.writeFailed = true;
      return outcome_;
    }
  }

  // When fewer than footerLines rows remain, the footer gets a page of its own: the head, the
  // carried totals, the closing line, and the footer three rows below.
  if (footer && job_.footerLines > job_.pageLength - row()) {
    // The footer goes to a page of its own, after the page head.
    carryOver();
    d_.at(0, 0);
    sendCodes(setup_);
    d_.at(job_.variant.topMargin, 0);
    if (hasCallback(job_.header)) {
      pageMark();
    } else {
      titleBlock();
    }
    tableHead();
    if (anyTotals()) totalsLine("Z przeniesienia");
    closePage(true);
    d_.at(row() + 3, 0);
    runCallback(rt_, job_.footer);
  } else {
    closePage(true);
    if (footer) {
      runCallback(rt_, job_.footer);
    } else {
      newLine();
      d_.out("- koniec -");
      // The firm text goes at width-31 only when the width exceeds its length plus 20.
      if (job_.hasFirmaPrn && job_.width > 20 + static_cast<int>(job_.firmaPrn.size())) {
        d_.at(row(), job_.width - 31);
        d_.out(job_.firmaPrn);
      }
    }
  }
  feed(true);
  if (!d_.flush()) outcome_.writeFailed = true;
  return outcome_;
}

}  // namespace

int doubleWidthCorrection(std::string_view title) {
  const std::string on("\x1bW\x01", 3), off("\x1bW\x00", 3);
  // Without both the on and the off code, there is no correction. With four bytes between them, it
  // is 6 - 4 = 2.
  const std::size_t i = title.find(on);
  if (i == std::string_view::npos) return 0;
  const std::size_t j = title.find(off, i + 3);
  if (j == std::string_view::npos) return 0;
  return 6 - static_cast<int>(j - i - 3);
}

int countPages(long rows, int extraLines, int headerLines, int footerLines, int pageLength) {
  if (pageLength <= 0) pageLength = 1;
  // With 100 rows, 1 extra line each, 5 header lines and pageLength 60: lines is 205 and pages is
  // 4. The remainder 25 leaves 35 lines, enough for a 10-line footer but not a 40-line one, which
  // adds a fifth page. A remainder of 0 always adds one.
  const long lines = rows * (1 + std::max(0, extraLines)) + headerLines;
  long pages = (lines + pageLength - 1) / pageLength;
  if (pages < 1) pages = 1;
  if (footerLines > 0) {
    const long rest = lines % pageLength;
    if (rest == 0 || pageLength - rest < footerLines) ++pages;
  }
  // The count is capped at one million, and a pageLength of 0 or less is taken as 1.
  return static_cast<int>(std::min<long>(pages, 1000000));
}

ReportOutcome printReport(console::Console& c, storage::Runtime& rt, const ReportJob& job, PrintDevice& d) {
  // The scope is built before the Printer, so it outlives it; the device is flushed again after
  // run.
  DeviceScope scope(rt, d);
  Printer p(c, rt, job, d);
  ReportOutcome o = p.run();
  if (!d.flush()) o.writeFailed = true;
  return o;
}

}  // namespace report
