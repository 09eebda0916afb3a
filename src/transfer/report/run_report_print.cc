/*
 * Offers the run report for printing through the report printer. Once the operator picks "Tak",
 * ensureLayout makes sure the EDIT table holds the RAP_POB column layout, a table RAP_POB.DBF is
 * created in the station directory with the same columns, fill copies the report into it, and
 * printUntilClosed prints it. The table is erased whether or not it could be opened. printColumns
 * supplies both the layout rows and the table's structure, so the two cannot drift apart.
 */
#include "transfer/report/run_report_print.h"

#include "console/alert.h"
#include "console/table_open.h"
#include "report/wydruk.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"
#include "transfer/day_writes.h"

namespace transfer {

using namespace storage::literals;
using storage::Value;

namespace {

// The same name serves as the layout's BAZA in EDIT, the alias of the report table and the print
// request's set.
constexpr const char* kLayout = "RAP_POB";

// The printed report's columns: the journal documents, and a remark column
// for what stopped, wrongly structured accounts and contractors added.
struct PrintColumn {
  storage::FieldSpec field;
  const char* picture;
  const char* header;  // code page 852 after conversion
};

const std::vector<PrintColumn>& printColumns() {
  // Built once, on the first call.
  static const std::vector<PrintColumn> columns = {
      {{"RODZAJ", 'C', 1, 0}, "X", "Rodz."},
      {{"DZIEN", 'D', 8, 0}, "", "Dzień"},
      {{"DOKUMENT", 'C', 9, 0}, "XXXXXXXXX", "Dokument"},
      {{"DEKRETOW", 'N', 5, 0}, "@Z 99999", "Dekr."},
      {{"OBROTY_WN", 'N', 14, 2}, "@EZ 99,999,999.99", "Obroty Wn"},
      {{"OBROTY_MA", 'N', 14, 2}, "@EZ 99,999,999.99", "Obroty Ma"},
      {{"BILANS", 'C', 3, 0}, "XXX", "Bil."},
      {{"UWAGI", 'C', 80, 0}, "@S50 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Uwagi"},
  };
  return columns;
}

// The column layout of the printed report in EDIT, added the first time.
bool ensureLayout(console::Console& c, storage::Runtime& rt) {
  rt.workspace.select(0);
  if (!console::USE_(c, rt, "EDIT", "E", "EDIT")) return false;
  rt.workspace.openIndex("EDIT");
  storage::WorkArea& edit = *rt.workspace.current();
  bool present = false;
  // The scan stops at the first EDIT row whose BAZA is the layout's name.
  for (edit.goTop(); !edit.eof() && !present; edit.skip(1))
    present = storage::trimmed(edit.get("BAZA").text()) == kLayout;
  int position = 0;
  // When the layout is present the loop runs over an empty list and appends nothing; otherwise it
  // adds one row per column, numbered 1 to 8 in V1, V2 and KOLEJNOSC.
  for (const PrintColumn& col : present ? std::vector<PrintColumn>{} : printColumns()) {
    ++position;
    edit.append();
    edit.put("BAZA", Value::character(kLayout));
    edit.put("V1", Value::number(position));
    edit.put("V2", Value::number(position));
    edit.put("POLE", Value::character(col.field.name));
    edit.put("FORMAT", Value::character(col.picture));
    // Headers are written in UTF-8 here and converted to code page 852 for EDIT.
    edit.put("NAG1", Value::character(storage::cp852::fromUtf8(col.header)));
    edit.put("KOLEJNOSC", Value::number(position));
  }
  edit.flush();
  // Closing EDIT here leaves area 0 free for the report table opened next.
  rt.workspace.close();
  return true;
}

void fill(storage::WorkArea& rows, const RunReport& report) {
  for (const JournalDocumentLine& d : report.documents) {
    rows.append();
    rows.put("RODZAJ", Value::character(std::string(1, d.kind)));
    rows.put("DZIEN", Value::date(d.day));
    rows.put("DOKUMENT", Value::character(d.number));
    rows.put("DEKRETOW", Value::number(d.postings));
    rows.put("OBROTY_WN", Value::number(d.debit));
    rows.put("OBROTY_MA", Value::number(d.credit));
    rows.put("BILANS", Value::character(d.balanced() ? "tak" : "NIE"));
  }
  // A total row is added only when there are documents; "Razem" goes in the DOKUMENT column and
  // the kind, day and balance are left empty.
  if (!report.documents.empty()) {
    int postings = 0;
    double debit = 0, credit = 0;
    for (const JournalDocumentLine& d : report.documents) {
      postings += d.postings;
      debit += d.debit;
      credit += d.credit;
    }
    rows.append();
    rows.put("DOKUMENT", Value::character("Razem"));
    rows.put("DEKRETOW", Value::number(postings));
    rows.put("OBROTY_WN", Value::number(debit));
    rows.put("OBROTY_MA", Value::number(credit));
  }
  // Remark rows fill only the kind and UWAGI, so they print below the documents with their other
  // columns empty.
  auto remark = [&rows](char kind, const std::string& text) {
    rows.append();
    rows.put("RODZAJ", Value::character(std::string(1, kind)));
    rows.put("UWAGI", Value::character(text));
  };
  for (const auto& [kind, reason] : report.refusals) remark(kind, "Przerwany: " + reason);
  // The literal goes through _cp, so its Polish letter is in code page 852 like the account it is
  // joined to.
  for (const std::string& account : report.wrongAccounts) remark(' ', "Konto o błędnej strukturze: "_cp + account);
  for (const std::string& added : report.contractorsAdded) remark(' ', "Nowy kontrahent " + added);
  rows.flush();
}

}  // namespace

void offerRunReportPrint(console::Console& c, storage::Runtime& rt, const RunReport& report) {
  // Enter keeps the first choice: the run ends without printing.
  if (console::ALERT(c, "Wydrukować raport pobrania ?"_cp, {"Nie", "Tak"}) != 2) return;
  if (!ensureLayout(c, rt)) return;
  const std::string table = stationDirectory(rt) + "RAP_POB.DBF";
  storage::Structure structure;
  for (const PrintColumn& col : printColumns()) structure.push_back(col.field);
  // The table is created anew each time, so it never holds rows from an earlier print.
  rt.workspace.create(table, structure);
  rt.workspace.select(0);
  if (console::USE_(c, rt, table, "E", kLayout)) {
    storage::WorkArea& rows = *rt.workspace.current();
    fill(rows, report);
    rows.goTop();
    report::WydrukRequest request;
    request.set = kLayout;
    request.view = "V1";
    request.variant = 1;
    request.title =
        "Raport pobrania dekretów "_cp + report.label + " " + reportDate(report.from) + " - " + reportDate(report.to);
    report::printUntilClosed(c, rt, request);
    // The table is closed only if its alias can still be selected after printing.
    if (rt.workspace.select(kLayout)) rt.workspace.close();
  }
  // Reached on both paths, so the table is removed even when it could not be opened.
  rt.workspace.erase(table);
}

}  // namespace transfer
