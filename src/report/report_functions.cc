/*
 * Registers the report routines in the runtime's function table so that stored expressions can
 * call them by name. Each entry is a lambda that unpacks its argument list, filling defaults for
 * omitted arguments, and hands off to the report routines such as WYDRUK, DO_DBF or PLIK. The
 * printer functions PROW to EJECT act on the PrintDevice held in reportState. When no device is
 * set, they do nothing or answer 0. The lambdas hold the console by reference.
 */
#include "report/report_functions.h"

#include "report/code_page.h"
#include "report/destination_check.h"
#include "report/export_table.h"
#include "report/print_device.h"
#include "report/print_log.h"
#include "report/report_state.h"
#include "report/station.h"
#include "report/wydruk.h"
#include "storage/expr/builtin_args.h"
#include "storage/expr/number_format.h"
#include "storage/expr/picture.h"

namespace report {

using storage::Args;
using storage::Value;
namespace ex = storage::expr;

namespace {

std::string textOr(Args a, std::size_t i, std::string fallback, const char* fn) {
  // An omitted argument gives the fallback; a given one is read through textArg.
  if (!ex::given(a, i)) return fallback;
  return ex::textArg(a, i, fn);
}

// Arguments beyond the list come back as a default-constructed Value.
Value argOr(Args a, std::size_t i) { return i < a.size() ? a[i] : Value(); }

// Text of a value as ?/DEVOUT print it.
std::string shown(storage::Runtime& rt, const Value& v) {
  // Numbers go through ex::str, dates follow the runtime's date settings, and logicals print as
  // .T. or .F.; arrays and other types print as empty text.
  switch (v.type()) {
    case storage::ValueType::Character:
      return v.text();
    case storage::ValueType::Numeric:
      return ex::str(v.numeric());
    case storage::ValueType::Date:
      return v.dateValue().toText(rt.settings.dates);
    case storage::ValueType::Logical:
      return v.logicalValue() ? ".T." : ".F.";
    case storage::ValueType::Nil:
      return "NIL";
    default:
      return {};
  }
}

}  // namespace

void registerReportFunctions(console::Console& c, storage::Runtime& rt) {
  auto& f = rt.functions;
  f.add("WYDRUK", [&c](storage::Runtime& r, Args a) {
    // With no arguments, or the single text "MINUS", WYDRUK only resets the reprint counter (the
    // flag passed differs) and answers .T. without printing.
    if (a.empty()) {
      resetReprintCounter(r, false);
      return Value::logical(true);
    }
    if (a.size() == 1 && a[0].isCharacter() && a[0].text() == "MINUS") {
      resetReprintCounter(r, true);
      return Value::logical(true);
    }
    // The defaults are view V1, variant 0, empty title, mode 2, continue true and aborted false.
    // Header, footer, extra lines, option, filter and skipTotals go through as raw values.
    WydrukRequest q;
    q.set = ex::textArg(a, 0, "WYDRUK");
    q.view = textOr(a, 1, "V1", "WYDRUK");
    q.variant = ex::given(a, 2) ? ex::intArg(a, 2, "WYDRUK") : 0;
    q.title = textOr(a, 3, "", "WYDRUK");
    q.header = argOr(a, 4);
    q.footer = argOr(a, 5);
    q.extra = argOr(a, 6);
    q.option = argOr(a, 7);
    if (ex::given(a, 8)) q.operatorName = ex::textArg(a, 8, "WYDRUK");
    q.filter = argOr(a, 9);
    q.mode = ex::given(a, 10) ? ex::intArg(a, 10, "WYDRUK") : 2;
    if (ex::given(a, 11)) {
      // Non-character elements of the totals array are skipped.
      for (const Value& e : ex::arrayArg(a, 11, "WYDRUK"))
        if (e.isCharacter()) q.totals.push_back(e.text());
    }
    q.skipTotals = argOr(a, 12);
    // A given but non-logical argument 13 or 14 falls back to its default, as if omitted.
    const bool cont = ex::given(a, 13) && a[13].isLogical() ? a[13].logicalValue() : true;
    const bool aborted = ex::given(a, 14) && a[14].isLogical() ? a[14].logicalValue() : false;
    // The answer is WYDRUK's continueLoop.
    return Value::logical(WYDRUK(c, r, q, cont, aborted).continueLoop);
  });
  f.add(
      "LPORZ",
      [](storage::Runtime& r, Args a) {
        // The counter starts at 0 and the condition defaults to true when omitted.
        const double start = ex::given(a, 0) ? ex::numArg(a, 0, "LPORZ") : 0;
        const bool cond = ex::given(a, 1) ? ex::logicalArg(a, 1, "LPORZ") : true;
        return Value::number(LPORZ(r, start, cond));
      },
      0, 2);
  f.add(
      "TXT_KONWERS",
      [&c](storage::Runtime& r, Args a) {
        // The input name resolves through the workspace; the output is always XKONW.TXT in the
        // station directory.
        const auto in = r.workspace.resolve(ex::textArg(a, 0, "TXT_KONWERS"));
        const auto out = stationPath(r, "XKONW.TXT");
        // The tone sounds only when both paths resolve and the conversion succeeds; the call
        // answers a default Value either way.
        if (in && out && convertFile(*in, *out, textOr(a, 1, "", "TXT_KONWERS"), textOr(a, 2, "", "TXT_KONWERS")))
          c.tone(880, 1);
        return Value();
      },
      1, 3);
  f.add(
      "TXT_OBROBKA",
      [&c](storage::Runtime& r, Args a) {
        const auto in = r.workspace.resolve(ex::textArg(a, 0, "TXT_OBROBKA"));
        const auto out = stationPath(r, "PO_OBROB.TXT");
        // The output is always PO_OBROB.TXT in the station directory; the tone marks success only.
        if (in && out && stripPrinterCodes(*in, *out)) c.tone(880, 1);
        return Value();
      },
      1, 1);
  f.add(
      "DO_DBF",
      [&c](storage::Runtime& r, Args a) {
        // The view defaults to V1; argument 2 goes through as a raw value.
        DO_DBF(c, r, ex::textArg(a, 0, "DO_DBF"), textOr(a, 1, "V1", "DO_DBF"), argOr(a, 2));
        return Value();
      },
      1, 3);
  f.add(
      "NR_WYDRUKU", [&c](storage::Runtime& r, Args) { return Value::number(NR_WYDRUKU(c, r)); }, 0, 0);
  f.add(
      "WYDRUK_NR", [&c](storage::Runtime& r, Args) { return Value::number(WYDRUK_NR(c, r)); }, 0, 0);
  // PLIK(port): the destination check as the settings dialog makes it
  // (tones and the existing-file menu included). Expressions have no
  // references, so what it decides besides (append mark, language, codes,
  // feed lines) is not handed back; the answer is whether the name is taken.
  f.add(
      "PLIK",
      [&c](storage::Runtime& r, Args a) {
        // Only the port is filled in; every other field of the variant keeps its default, and
        // arguments after the first are not read.
        PrintVariant v;
        v.port = ex::textArg(a, 0, "PLIK");
        return Value::logical(PLIK(c, r, v));
      },
      1, 8);
  f.add(
      "PRINTER_OK", [](storage::Runtime&, Args) { return Value::logical(true); }, 0, 1);

  // The printer of callbacks; outside a report they answer as a printer
  // standing at the top of a page.
  f.add(
      "PROW",
      [](storage::Runtime& r, Args) {
        const PrintDevice* d = reportState(r).device;
        // With no report device, PROW and PCOL answer 0.
        return Value::number(d ? d->row() : 0);
      },
      0, 0);
  f.add(
      "PCOL",
      [](storage::Runtime& r, Args) {
        const PrintDevice* d = reportState(r).device;
        return Value::number(d ? d->col() : 0);
      },
      0, 0);
  // Text on the printer where it stands, leaving its logical row and column
  // as they were: the page layout a report keeps count of is not disturbed.
  f.add(
      "PRINTCONT",
      [](storage::Runtime& r, Args a) {
        if (PrintDevice* d = reportState(r).device) {
          // The position is saved before output and restored after it, so the text does not
          // advance the row or column the report counts.
          const int row = d->row(), col = d->col();
          d->out(shown(r, argOr(a, 0)));
          d->setPosition(row, col);
        }
        return Value();
      },
      0, 1);
  f.add(
      "SETPRC",
      [](storage::Runtime& r, Args a) {
        if (PrintDevice* d = reportState(r).device)
          d->setPosition(ex::intArg(a, 0, "SETPRC"), ex::intArg(a, 1, "SETPRC"));
        return Value();
      },
      2, 2);
  f.add(
      "DEVPOS",
      [](storage::Runtime& r, Args a) {
        if (PrintDevice* d = reportState(r).device) d->at(ex::intArg(a, 0, "DEVPOS"), ex::intArg(a, 1, "DEVPOS"));
        return Value();
      },
      2, 2);
  f.add(
      "DEVOUT",
      [](storage::Runtime& r, Args a) {
        if (PrintDevice* d = reportState(r).device) d->out(shown(r, argOr(a, 0)));
        return Value();
      },
      0, 2);
  f.add(
      "DEVOUTPICT",
      [](storage::Runtime& r, Args a) {
        if (PrintDevice* d = reportState(r).device)
          d->out(ex::Picture(ex::textArg(a, 1, "DEVOUTPICT")).format(argOr(a, 0), r.settings.dates));
        return Value();
      },
      2, 3);
  f.add("QQOUT", [](storage::Runtime& r, Args a) {
    if (PrintDevice* d = reportState(r).device) {
      // Items are joined by single blanks, with no line advance.
      for (std::size_t i = 0; i < a.size(); ++i) d->out((i ? " " : "") + shown(r, a[i]));
    }
    return Value();
  });
  f.add("QOUT", [](storage::Runtime& r, Args a) {
    if (PrintDevice* d = reportState(r).device) {
      // QOUT first moves to column 0 of the next row; with no arguments it only advances the line.
      d->at(d->row() + 1, 0);
      for (std::size_t i = 0; i < a.size(); ++i) d->out((i ? " " : "") + shown(r, a[i]));
    }
    return Value();
  });
  f.add(
      "EJECT",
      [](storage::Runtime& r, Args) {
        if (PrintDevice* d = reportState(r).device) d->eject();
        return Value();
      },
      0, 0);
}

}  // namespace report
