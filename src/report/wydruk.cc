/*
 * Runs the interactive print flow of a report. WYDRUK reads the print variant and shows the
 * bottom-row menu until the operator chooses printing. printOnce then builds a ReportJob from the
 * request and the selected work area, prints it into PLIK.TXT in the station directory and hands
 * the file to delivery. Before printing, it counts the rows, measures the header, footer and extra
 * callbacks by printing them to scratch files, and asks for the page range. printUntilClosed
 * repeats WYDRUK from the top of the same area while WYDRUK says to go on.
 */
#include "report/wydruk.h"

#include <algorithm>
#include <cstdio>

#include "console/boxes.h"
#include "console/choice_menu.h"
#include "console/clock.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "report/delivery.h"
#include "report/export_table.h"
#include "report/print_log.h"
#include "report/print_settings.h"
#include "report/printer_dialog.h"
#include "report/report_printer.h"
#include "report/report_state.h"
#include "report/station.h"
#include "storage/codepage.h"
#include "storage/confined_name.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace report {

using namespace storage::literals;
using storage::Value;

namespace {

// The menu takes the whole of this row, which is saved before and restored after.
constexpr int kMenuRow = 24;

Value textArray(const std::vector<std::string>& items) {
  auto a = std::make_shared<storage::Array>();
  for (const auto& s : items) a->push_back(Value::character(s));
  return Value::array(a);
}

Value numberArray(const std::vector<int>& items) {
  auto a = std::make_shared<storage::Array>();
  for (int n : items) a->push_back(Value::number(n));
  return Value::array(a);
}

enum class MenuChoice { Print, Settings, Option, Export, End };

// The bottom-row menu of modes 1, 2 and 4.
MenuChoice askMenu(console::Console& c, int mode, bool withOption) {
  std::vector<std::pair<std::string, MenuChoice>> items;
  // Mode 4 offers only the PDF export; in the other modes OPCJA needs an option callback, and
  // EXPORT DBF appears only in mode 2.
  if (mode == 4) {
    items = {{"EXPORT PDF", MenuChoice::Print}, {"KONIEC", MenuChoice::End}};
  } else {
    items.push_back({"WYDRUK", MenuChoice::Print});
    items.push_back({"DRUKARKA", MenuChoice::Settings});
    if (withOption) items.push_back({"OPCJA", MenuChoice::Option});
    if (mode == 2) items.push_back({"EXPORT DBF", MenuChoice::Export});
    items.push_back({"KONIEC", MenuChoice::End});
  }
  std::vector<std::string> texts;
  for (const auto& i : items) texts.push_back(i.first);
  const console::SavedRect saved = c.screen().save(kMenuRow, 0, kMenuRow, console::Screen::kCols - 1);
  c.screen().fill(kMenuRow, 0, kMenuRow, console::Screen::kCols - 1, ' ', c.standard());
  const int chosen = console::HORIZMENU(c, kMenuRow, 0, "", texts);
  c.screen().restore(saved);
  // HORIZMENU gives a 1-based choice; anything outside 1 to the item count is taken as KONIEC.
  if (chosen < 1 || chosen > static_cast<int>(items.size())) return MenuChoice::End;
  return items[static_cast<std::size_t>(chosen - 1)].second;
}

// Rows from the current one to the end (meeting the row filter).
long countRows(storage::Runtime& rt, const Value& filter) {
  storage::WorkArea& a = *rt.workspace.current();
  const std::uint32_t start = a.recno();
  long n = 0;
  // A row rejected by the filter still advances, because skip(1) sits in the loop's step.
  for (; !a.eof(); a.skip(1)) {
    if (hasCallback(filter)) {
      const Value v = runCallback(rt, filter);
      if (!(v.isLogical() && v.logicalValue())) continue;
    }
    ++n;
  }
  // Goes back to the starting record so printing begins where the caller stood.
  a.goTo(start);
  return n;
}

// True when the current record is the one goTop reaches, so the report starts at the top of the
// area.
bool onFirstRow(storage::Runtime& rt) {
  storage::WorkArea& a = *rt.workspace.current();
  const std::uint32_t start = a.recno();
  a.goTop();
  const bool first = a.recno() == start;
  a.goTo(start);
  return first;
}

// Lines a callback prints, found by printing it once to a scratch file.
struct Measure {
  int lines = 0;
  Value result;
};
Measure measure(storage::Runtime& rt, const Value& callback, const std::string& scratchName) {
  Measure m;
  if (!hasCallback(callback)) return m;
  const auto path = stationPath(rt, scratchName + ".prn");
  // Without a mapped station directory the callback prints to a PrintDevice made without a path.
  PrintDevice scratch = path ? PrintDevice(*path) : PrintDevice();
  {
    // While the scope lives, callback output goes to the scratch device; afterwards the previous
    // device comes back.
    DeviceScope scope(rt, scratch);
    const int first = scratch.row();
    m.result = runCallback(rt, callback);
    // The row difference plus one: a callback that stays on row 3 counts 1 line, one that moves
    // from row 3 to row 5 counts 3.
    m.lines = scratch.row() - first + 1;
  }
  scratch.flush();
  // Only the count and the result are kept; the scratch file is flushed and then removed.
  if (path) storage::platform::removeFile(*path);
  return m;
}

std::string twoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Puts the selected area and its record back on every way out.
class AreaGuard {
 public:
  // A record of 0 marks that no area was open at the start, so the destructor then only reselects
  // the area.
  explicit AreaGuard(storage::Runtime& rt) : rt_(rt), area_(rt.workspace.selected()) {
    if (storage::WorkArea* a = rt.workspace.current()) recno_ = a->recno();
  }
  ~AreaGuard() {
    rt_.workspace.select(area_);
    if (storage::WorkArea* a = rt_.workspace.current(); a && recno_ != 0) a->goTo(recno_);
  }
  AreaGuard(const AreaGuard&) = delete;
  AreaGuard& operator=(const AreaGuard&) = delete;

 private:
  storage::Runtime& rt_;
  int area_;
  std::uint32_t recno_ = 0;
};

// Prints once. Returns false when printing was stopped (or could not
// start), which ends the caller's loop.
bool printOnce(console::Console& c, storage::Runtime& rt, const WydrukRequest& r, PrintVariant v, bool& aborted,
               bool& delivered) {
  ReportState& state = reportState(rt);
  // Mode 4 overrides the variant for a PDF export: a fresh file, ESC/P, no printer codes,
  // conversion from LAT to WIN and no frame.
  if (r.mode == 4) {
    v.port = "PDF";
    v.append = false;
    v.language = "ESC/P";
    v.codes.clear();
    v.convertFrom = "LAT";
    v.convertTo = "WIN";
    v.frame = 0;
  }
  // Mode 0 appends to a file destination instead of replacing it.
  if (r.mode == 0 && destinationKind(v.port) == DestinationKind::File) v.append = true;
  state.lastPort = v.port;

  const auto station = stationNative(rt);
  const auto raw = stationPath(rt, "PLIK.TXT");
  if (!station || !raw) {
    console::QKE(c, "Brak katalogu stanowiska "_cp + stationDir(rt));
    return false;
  }
  // The raw file of the previous print is removed before the new one is built.
  storage::platform::removeFile(*raw);

  AreaGuard areaGuard(rt);
  if (!rt.workspace.current()) {
    console::QKE(c, "Brak danych do wydruku !");
    return false;
  }
  const ViewSpec view = splitView(r.view);
  ReportJob job;
  job.variant = v;
  job.mode = r.mode;
  job.pageLength = v.pageLength;
  // With feed lines set, modes 0 and 1 get a page length of 50000 so page breaks practically never
  // come; a length of zero or less falls back to 50.
  if ((r.mode == 0 || r.mode == 1) && v.feedLines != 0) job.pageLength = 50000;
  if (job.pageLength <= 0) job.pageLength = 50;

  const long rows = countRows(rt, r.filter);
  job.title = r.title;
  // A report that does not start on the first record gets "(cd.)" before its title.
  if (!onFirstRow(rt)) job.title = "(cd.)    " + job.title;
  if (rows == 0) {
    console::QKE(c, "Brak danych do wydruku !");
    return false;
  }

  const auto columns = readReportColumns(c, rt, r.set, view);
  if (!columns || columns->empty()) {
    console::QKE(c, "Błąd wewnętrzny - brak BAZY w kartotece EDIT"_cp);
    return false;
  }
  job.columns = *columns;
  // The width is one past the end of the last column: a last column starting at 70 with width 10
  // gives 81.
  job.width = job.columns.back().start + job.columns.back().width + 1;
  {
    std::vector<int> starts;
    std::vector<std::string> names;
    for (const auto& col : job.columns) {
      starts.push_back(col.start);
      names.push_back(col.expression);
    }
    // The column starts, column expressions and width are published as public variables for the
    // callbacks to use.
    rt.variables.setPublic("NUMERY_KOL", numberArray(starts));
    rt.variables.setPublic("NAZWY_KOL", textArray(names));
    rt.variables.setPublic("RMARG", Value::number(job.width));
  }

  job.header = r.header;
  job.footer = r.footer;
  job.extra = r.extra;
  job.filter = r.filter;
  job.skipTotals = r.skipTotals;
  job.totals = r.totals;
  const Measure header = measure(rt, r.header, "nag");
  const Measure footer = measure(rt, r.footer, "stop");
  const Measure extra = measure(rt, r.extra, "dod");
  job.headerLines = header.lines;
  job.footerLines = footer.lines;
  job.extraLines = extra.lines;
  // A non-zero number returned by the extra callback overrides its measured line count, and a
  // returned "P" marks the extra lines as underlined.
  if (extra.result.isNumeric() && extra.result.num() != 0) job.extraLines = static_cast<int>(extra.result.num());
  job.extraUnderlined = extra.result.isCharacter() && storage::trimmed(extra.result.text()) == "P";

  job.pages =
      countPages(rows, hasCallback(r.extra) ? job.extraLines : 0, job.headerLines, job.footerLines, job.pageLength);
  job.fromPage = 1;
  job.toPage = job.pages;
  if (r.mode == 2 && job.pages > 1) {
    const auto range = askPageRange(c, job.pages);
    // Esc in the page-range dialog skips this print but keeps the caller's loop going.
    if (!range) return true;
    job.fromPage = range->from;
    job.toPage = range->to;
    // When printing starts past page 1, the operator decides whether the header still prints on
    // the first printed page.
    if (job.fromPage > 1 && hasCallback(r.header)) job.headerOnFirstPrinted = console::QTN(c, "Dołączyć nagłówek ?"_cp);
  }
  state.ordinal = 0;
  if (job.fromPage > 1) {
    // Rows per page when each row takes one line plus its extra lines: a length of 50 with 4 extra
    // lines gives 10, so starting at page 3 skips 20 rows minus the header lines, never fewer than
    // 0.
    const int perPage = job.pageLength / (1 + (hasCallback(r.extra) ? std::max(0, job.extraLines) : 0));
    job.skipRows = std::max(0L, static_cast<long>(job.fromPage - 1) * perPage - job.headerLines);
  }
  rt.variables.setPublic("_NR_WYDRUKU", Value::number(NR_WYDRUKU(c, rt)));

  job.operatorName = r.operatorName ? *r.operatorName : varText(rt, "_OPERATOR");
  job.firma = varText(rt, "_FIRMA");
  // _FIRMA_PRN is used only when it exists as a text variable.
  if (const Value* prn = rt.variables.find("_FIRMA_PRN"); prn && prn->isCharacter()) {
    job.firmaPrn = prn->text();
    job.hasFirmaPrn = true;
  }
  job.pageDescription = destinationKind(v.port) == DestinationKind::PageDescription;
  // Any port containing LPT, in any letter case, counts as a parallel port.
  job.parallelPort = storage::cp852::upper(v.port).find("LPT") != std::string::npos;
  const console::LocalTime now = console::localNow();
  job.dateText = now.date.toText(rt.settings.dates);
  job.timeText = twoDigits(now.hour) + ":" + twoDigits(now.minute);

  ReportOutcome outcome;
  {
    // The device lives in its own block, so it is destroyed before the outcome is checked and
    // delivery runs.
    PrintDevice device(*raw);
    if (!device.ok()) {
      console::QKE(c, "Nie można utworzyć pliku wydruku "_cp + stationFile(rt, "PLIK.TXT"));
      return false;
    }
    outcome = printReport(c, rt, job, device);
  }
  // The reprint counter rises for every print that reached the file, even one that failed to
  // write.
  ++state.reprintCounter;
  if (outcome.writeFailed) {
    console::QKE(c, "Błąd zapisu pliku wydruku "_cp + stationFile(rt, "PLIK.TXT") + " !", "Brak miejsca na dysku ?"_cp);
    aborted = true;
    return false;
  }
  if (outcome.aborted) aborted = true;
  // Esc skips delivery; an abort past the last page asked for still delivers, but it ends the
  // loop.
  if (outcome.stoppedByEsc) return false;
  DeliveryContext ctx{c, rt, v, *raw, *station};
  delivered = deliverReport(ctx);
  return !outcome.aborted;
}

}  // namespace

// With minus set, the counter starts at -100 instead of 0.
void resetReprintCounter(storage::Runtime& rt, bool minus) { reportState(rt).reprintCounter = minus ? -100 : 0; }

std::optional<PageRange> askPageRange(console::Console& c, int pages) {
  console::ConsoleStateGuard guard(c);
  // The screen area behind the dialog is saved here and restored by Restore on every way out.
  const console::SavedRect saved = c.screen().save(10, 16, 12, 57);
  struct Restore {
    console::Console& c;
    const console::SavedRect& r;
    ~Restore() { c.screen().restore(r); }
  } restore{c, saved};
  c.setColour("N/W,W/N");
  console::drawBox(c.screen(), 10, 16, 12, 57, c.standard());
  c.screen().write(11, 17, "  Wydruk od strony  999  do strony  999 ", c.standard());
  double from = 1, to = pages;
  const double one = 1, last = pages;
  std::vector<console::Field> fields;
  fields.emplace_back("OD", 11, 37, console::valueAccess(from, 3, 0), "999");
  // OD must lie between 1 and the page count.
  fields.back().postBlock = [&c, &one, &last](console::Field& f) {
    return console::RANGECHECK(c, f, Value::number(one), Value::number(last));
  };
  fields.emplace_back("DO", 11, 53, console::valueAccess(to, 3, 0), "999");
  fields.back().postBlock = [&to, &last, &from](console::Field& f) {
    const Value v = f.bufferValue();
    const double n = v.isNumeric() ? v.num() : 0;
    // A DO past the last page is set to the last page, and the field must be confirmed again;
    // otherwise DO must be at least OD and at least 1.
    if (n > last) {
      // Past the last page: the last page is offered instead.
      to = last;
      f.updateBuffer();
      return false;
    }
    return n >= from && n >= 1;
  };
  console::READMODAL(c, fields);
  // Esc on leaving the fields means no range is given.
  if (c.lastKey() == console::key::Esc) return std::nullopt;
  return PageRange{static_cast<int>(from), static_cast<int>(to)};
}

WydrukResult WYDRUK(console::Console& c, storage::Runtime& rt, const WydrukRequest& r, bool continueLoop,
                    bool aborted) {
  WydrukResult result{continueLoop, aborted};
  // Mode 3 prints nothing and ends the loop.
  if (r.mode == 3) {
    result.continueLoop = false;
    return result;
  }
  const auto variant = readPrintVariant(c, rt, r.variant);
  if (!variant) {
    result.continueLoop = false;
    return result;
  }
  PrintVariant v = *variant;
  // Modes 0 and 1 print only once.
  if (r.mode == 0 || r.mode == 1) result.continueLoop = false;
  // Mode 0 prints at once without the menu; the other modes stay in the menu until WYDRUK or
  // KONIEC is chosen.
  if (r.mode != 0) {
    for (;;) {
      const MenuChoice choice = askMenu(c, r.mode, hasCallback(r.option));
      if (choice == MenuChoice::End) {
        result.continueLoop = false;
        return result;
      }
      if (choice == MenuChoice::Export) {
        DO_DBF(c, rt, r.set, r.view, r.filter);
        continue;
      }
      if (choice == MenuChoice::Option) {
        runCallback(rt, r.option);
        continue;
      }
      if (choice == MenuChoice::Settings) {
        printerDialog(c, rt, v);
        continue;
      }
      break;
    }
    if (c.activityLog) c.activityLog("Wielokrotny wydruk dokumentu");
  }
  // A print that was stopped or could not start ends the loop.
  if (!printOnce(c, rt, r, v, result.aborted, result.delivered)) result.continueLoop = false;
  return result;
}

void printUntilClosed(console::Console& c, storage::Runtime& rt, const WydrukRequest& request) {
  const int area = rt.workspace.selected();
  bool continueLoop = true, aborted = false;
  while (continueLoop) {
    // Each pass reselects the original area and starts at its top record.
    rt.workspace.select(area);
    if (storage::WorkArea* a = rt.workspace.current()) a->goTop();
    const WydrukResult r = WYDRUK(c, rt, request, continueLoop, aborted);
    continueLoop = r.continueLoop;
    aborted = r.aborted;
  }
  rt.workspace.select(area);
}

}  // namespace report
