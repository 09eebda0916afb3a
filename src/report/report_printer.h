// The printing of a report into the raw file: pages with their setup
// string, title block or header callback, table head, rows, carry-forward
// totals, page closing lines and the end of the report. Everything that
// decides what to print (columns, variant, page range) is prepared by the
// caller; this only writes.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "report/print_device.h"
#include "report/print_variant.h"
#include "report/report_columns.h"
#include "storage/runtime.h"
#include "storage/value.h"

namespace report {

struct ReportJob {
  PrintVariant variant;
  std::vector<ReportColumn> columns;
  int width = 0;  // RMARG
  std::string title;
  std::string operatorName;
  std::string firma;     // _FIRMA
  std::string firmaPrn;  // _firma_prn, printed after "- koniec -"
  bool hasFirmaPrn = false;
  storage::Value header, footer, extra, filter, skipTotals;
  std::vector<std::string> totals;  // value expressions to total
  bool pageDescription = false;     // "WIN" or "PDF" destination
  bool parallelPort = false;        // "LPT" destination
  int pageLength = 50;
  int pages = 1;
  int fromPage = 1, toPage = 1;
  bool headerOnFirstPrinted = true;
  int headerLines = 0, footerLines = 0, extraLines = 0;
  bool extraUnderlined = false;
  int mode = 2;
  std::string dateText, timeText;  // "dd.mm.yy", "HH:MM"
  // Skip these rows first (the pages before fromPage); they still count.
  long skipRows = 0;
};

struct ReportOutcome {
  bool aborted = false;       // stopped by the operator or past the last page asked for
  bool stoppedByEsc = false;  // the operator pressed Esc
  bool writeFailed = false;   // the raw file could not be written
  long rowsPrinted = 0;
};

// Prints from the current record of the selected work area to its end.
ReportOutcome printReport(console::Console& c, storage::Runtime& rt, const ReportJob& job, PrintDevice& d);

// Lines to print and pages of a report, as the page-range dialog counts
// them.
int countPages(long rows, int extraLines, int headerLines, int footerLines, int pageLength);

// The title's start column correction for double-width marks ESC "W" 1 ...
// ESC "W" 0: +6 for the two invisible marks, minus the doubled width of
// the text between them.
int doubleWidthCorrection(std::string_view title);

}  // namespace report
