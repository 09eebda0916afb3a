/*
 * Builds the rows of one cash report. It opens the register's line table (…_P) and header table
 * (…_N), indexing the lines on year+number and the headers on date+contractor. It then walks the
 * headers dated `from` to `to`, and for each header every line with the same year+number,
 * appending one RAP_P_R row per line through appendRow. The target table must already be open in
 * `targetArea`. On a normal return both source tables are closed again, and their index files are
 * left to the scope to erase.
 */
#include "transfer/generators/cash_report_rows.h"

#include "console/table_open.h"
#include "transfer/generators/generator_scope.h"

namespace transfer::generators {

using storage::Value;

namespace {

// A character value with empty text, used for the account field that does not apply to the row's
// direction.
Value blank() { return Value::character(""); }

// One RAP_P_R row from a header and one of its lines. A line carries the
// number of the purchase ("DO") or sales invoice ("F…", "R…", "P…") it
// settles; the other kind's fields stay blank.
void appendRow(storage::WorkArea& row, storage::WorkArea& header, storage::WorkArea& line, bool receipt,
               const std::string& kpw) {
  // The document kind decides which reference group is copied: "DO" fills the purchase fields, a
  // first letter F, R or P fills the invoice fields.
  const std::string kind = line.get("RODZAJ_DOK").text();
  const bool purchase = kind == "DO";
  // An empty kind matches neither test, so both reference groups stay blank; the emptiness check
  // keeps kind[0] from reading an empty string.
  const bool sale = !kind.empty() && (kind[0] == 'F' || kind[0] == 'R' || kind[0] == 'P');
  row.append();
  row.put("DATA_ZAP", header.get("DATA_ZAP"));
  row.put("KPW", Value::character(kpw));
  row.put("NR_ZAP", header.get("NR_ZAP"));
  row.put("ROK_ZAP", header.get("ROK_ZAP"));
  row.put("TRESC", line.get("TRESC"));
  row.put("NR_KON", header.get("NR_KON"));
  // A receipt takes the line's WPLATA and a zero WYPLATA, a disbursement the reverse, so each row
  // carries exactly one amount.
  row.put("WPLATA", receipt ? line.get("WPLATA") : Value::number(0));
  row.put("WYPLATA", receipt ? Value::number(0) : line.get("WYPLATA"));
  row.put("RODZAJ_DOK", line.get("RODZAJ_DOK"));
  if (purchase) {
    const std::string nr = line.get("NR_DOS").text(), year = line.get("ROK_DOS").text();
    row.put("NR_DOS", Value::character(nr));
    row.put("ROK_DOS", Value::character(year));
    // For example NR_DOS "15" and ROK_DOS "23" give NUMER_DOS "15/23".
    row.put("NUMER_DOS", Value::character(nr + "/" + year));
  }
  if (sale) {
    const std::string nr = line.get("NR_FAK").text(), series = line.get("SERIA_FAK").text(),
                      year = line.get("ROK_FAK").text();
    row.put("SERIA_FAK", Value::character(series));
    row.put("ROK_FAK", Value::character(year));
    row.put("NR_FAK", Value::character(nr));
    // For example number "3", series "A" and year "23" give NUMER_FAK "3/A/23".
    row.put("NUMER_FAK", Value::character(nr + "/" + series + "/" + year));
  }
  // A receipt keeps only its credit account KONTO_MA and a disbursement only its debit account
  // KONTO_WN; the other stays blank.
  row.put("KONTO_MA", receipt ? line.get("KONTO_MA") : blank());
  row.put("KONTO_WN", receipt ? blank() : line.get("KONTO_WN"));
  row.flush();
}

}  // namespace

bool appendCashLines(console::Console& c, storage::Runtime& rt, const CashDocuments& docs, const std::string& prefix,
                     storage::Date from, storage::Date to, int targetArea, GeneratorScope& scope) {
  auto& ws = rt.workspace;
  // For example prefix "KP" and reg "01" give the tables KP01_P and KP01_N and the index files
  // KP01PRR and KP01NRR, all under `docs.work`.
  const std::string base = docs.work + prefix + docs.reg;
  const std::string linesIndex = base + "PRR", headersIndex = base + "NRR";
  // Area 0 takes a free area, so the opened table does not replace the caller's selected one.
  ws.select(0);
  if (!console::USE_(c, rt, base + "_P", "R", "KPW_P")) return false;
  const int linesArea = ws.selected();
  // The index file is named before it is made, as the scope requires.
  scope.removeOnExit(linesIndex + ".NTX");
  ws.createIndex(linesIndex, "ROK_ZAP+NR_ZAP");
  ws.select(0);
  // When the header table fails to open, the lines table opened above is closed here, so the call
  // leaves none of its tables open.
  if (!console::USE_(c, rt, base + "_N", "R", "KPW_N")) {
    ws.select(linesArea);
    ws.close();
    return false;
  }
  const int headersArea = ws.selected();
  scope.removeOnExit(headersIndex + ".NTX");
  // dtos gives the date as year-month-day text, so the headers run in date order and a soft seek
  // on the text of `from` lands on the first header dated on or after it.
  ws.createIndex(headersIndex, "dtos(DATA_ZAP)+NR_KON");

  storage::WorkArea& headers = *ws.area(headersArea);
  storage::WorkArea& lines = *ws.area(linesArea);
  storage::WorkArea& rows = *ws.area(targetArea);
  const bool receipt = prefix == "KP";
  // With prefix "KP" and reg "01" this gives "KP01" when KPW carries the register, and plain "KP"
  // otherwise.
  const std::string kpw = prefix + (docs.kpwWithRegister ? docs.reg : std::string());
  headers.seek(Value::character(from.dtos()), true);
  // The headers are in date order, so the first one dated after `to` ends the walk.
  for (; !headers.eof() && !(headers.get("DATA_ZAP").dateValue() > to); headers.skip(1)) {
    const std::string key = headers.get("ROK_ZAP").text() + headers.get("NR_ZAP").text();
    // This is an exact seek. When no line has the key, the loop condition fails at once, either
    // through eof or a differing key, and the header adds no rows.
    lines.seek(Value::character(key), false);
    for (; !lines.eof() && lines.get("ROK_ZAP").text() + lines.get("NR_ZAP").text() == key; lines.skip(1))
      appendRow(rows, headers, lines, receipt, kpw);
  }
  // Both source tables are closed before returning true, which matches the false paths above.
  ws.select(headersArea);
  ws.close();
  ws.select(linesArea);
  ws.close();
  return true;
}

}  // namespace transfer::generators
