// Cash registers: for each register its reports (RAPKAS<n>), receipts
// (KP<n>_N/_P) and disbursements (KW<n>_N/_P); the main register's tables
// are also written under the single-register names (KP_N … RAP_KAS), so
// switching DUZO_KAS off keeps the installation complete.
#include "transfer/demo/demo_source.h"
#include "transfer/tables/source_tables.h"

namespace transfer::demo {

namespace {

// One cash document, whose header and single line share one number. day is a day of the
// installation's month, contractor a source NR_KON (empty for none), and seq and series name the
// settled document when settles is set.
struct CashLine {
  int day;
  std::string contractor;
  std::string text;
  double amount;
  std::string settles;  // "DO" + purchase seq, "FV"/"FK"/"RA" + series + seq, or empty
  int seq = 0;
  std::string series = {};
  std::string account = {};  // KONTO_MA of a receipt / KONTO_WN of a disbursement
};

// opening is the register's balance before the month's first report.
struct Register {
  std::string number;  // NR_KAS: "01"; empty for the single-register names
  double opening;
  std::vector<CashLine> receipts, disbursements;
};

// Registers 01 and 02 get their own tables. The copy of 01 differs only in its empty number, which
// selects the single-register table names, so main's documents are written twice.
std::vector<Register> registers() {
  const Register main{"01",
                      3250.00,
                      {{3, "00002", "Wpłata za fakturę", 1500.00, "FV", 2, "FA"},
                       {9, "00005", "Wpłata za fakturę", 860.00, "FV", 3, "FA"},
                       {21, "", "Podjęcie gotówki z banku", 2000.00, "", 0, "", "130-01"},
                       {24, "00002", "Dopłata do faktury", 300.00, "FV", 2, "FA"}},
                      {{10, "00006", "Zapłata za transport", 1037.00, "DO", 4},
                       {14, "", "Zaliczka na zakupy - J. Kowalczyk", 500.00, "", 0, "", "234-01"},
                       {22, "", "Opłaty pocztowe", 38.50, "", 0, "", "402"}}};
  const Register shop{"02",
                      400.00,
                      {{2, "", "Utarg dzienny", 212.76, "", 0, "", "149"},
                       {5, "", "Utarg dzienny", 284.51, "", 0, "", "149"},
                       {9, "", "Utarg dzienny", 305.20, "", 0, "", "149"},
                       {12, "", "Utarg dzienny", 164.89, "", 0, "", "149"},
                       {16, "", "Utarg dzienny", 241.37, "", 0, "", "149"},
                       {20, "", "Utarg dzienny", 159.30, "", 0, "", "149"},
                       {23, "", "Utarg dzienny", 236.48, "", 0, "", "149"}},
                      {{12, "", "Odprowadzenie utargu do banku", 900.00, "", 0, "", "149"},
                       {26, "", "Zakup środków czystości", 45.90, "", 0, "", "401"}}};
  Register single = main;
  single.number = "";
  return {main, shop, single};
}

void writeDocuments(storage::Runtime& rt, const std::string& dir, const Calendar& cal, const Register& reg,
                    const char* prefix, const std::vector<CashLine>& list, Written& out) {
  const bool receipt = std::string(prefix) == "KP";
  tables::TableWriter headers(rt, dir, tables::cashHeaders(prefix, reg.number));
  tables::TableWriter lines(rt, dir, tables::cashLines(prefix, reg.number));
  const std::string year = cal.yearText();
  int seq = 0;
  for (const CashLine& l : list) {
    // Numbers run on at twenty per month: in month 3 the first document is 00041 and the second
    // 00042. seq restarts on each call, so KP and KW tables both start at the same number.
    const std::string number = storage::zeroPadded((cal.month() - 1) * 20 + ++seq, 5);
    // A contractor number missing from the demo contractors throws. With a contractor, the
    // header's description is its name cut to 30 characters; without one, it is the line's text.
    const Contractor* c = l.contractor.empty() ? nullptr : &contractorBySource(l.contractor);
    headers.add({{"ROK_ZAP", text(year)},
                 {"NR_ZAP", text(number)},
                 {"DATA_ZAP", day(cal.day(l.day))},
                 {"NR_KON", text(l.contractor)},
                 {"OPIS", textCut(c ? c->name : l.text, 30)}});
    // Receipts fill WPLATA and KONTO_MA, and disbursements fill WYPLATA and KONTO_WN; RODZAJ_DOK
    // carries the settles code unchanged.
    std::vector<tables::TableWriter::Field> f = {
        {"ROK_ZAP", text(year)},         {"NR_ZAP", text(number)},
        {"TRESC", text(l.text)},         {receipt ? "WPLATA" : "WYPLATA", money(l.amount)},
        {"RODZAJ_DOK", text(l.settles)}, {receipt ? "KONTO_MA" : "KONTO_WN", text(l.account)}};
    // "DO" links a purchase through NR_DOS and ROK_DOS, and any other non-empty code links an
    // invoice through NR_FAK, SERIA_FAK and ROK_FAK. An empty code links nothing.
    if (l.settles == "DO") {
      f.push_back({"NR_DOS", text(monthlyNumber(cal, l.seq))});
      f.push_back({"ROK_DOS", text(year)});
    } else if (!l.settles.empty()) {
      f.push_back({"NR_FAK", text(monthlyNumber(cal, l.seq))});
      f.push_back({"SERIA_FAK", text(l.series)});
      f.push_back({"ROK_FAK", text(year)});
    }
    lines.add(f);
  }
  out.push_back(headers.finish());
  out.push_back(lines.finish());
}

// Three reports a month: days 1-10, 11-20 and 21 to the month's end.
void writeReports(storage::Runtime& rt, const std::string& dir, const Calendar& cal, const Register& reg,
                  Written& out) {
  tables::TableWriter reports(rt, dir, tables::cashReports(reg.number));
  // The third period's end of 31 goes through Calendar::day, so in a 30-day month DATA_DO is day
  // 30.
  const int from[] = {1, 11, 21}, to[] = {10, 20, 31};
  // The balance carries over, so each report's STAN_POCZ is the previous report's STAN_KON. For
  // register 02 the first report ends at 400.00 + 212.76 + 284.51 + 305.20 = 1202.47.
  double balance = reg.opening;
  for (int k = 0; k < 3; ++k) {
    const double opening = balance;
    for (const auto& l : reg.receipts)
      if (l.day >= from[k] && l.day <= to[k]) balance += l.amount;
    for (const auto& l : reg.disbursements)
      if (l.day >= from[k] && l.day <= to[k]) balance -= l.amount;
    // With three reports a month, month 3's reports are numbered 00007, 00008 and 00009.
    reports.add({{"NR_DOK", text(storage::zeroPadded((cal.month() - 1) * 3 + k + 1, 5))},
                 {"ROK_DOK", text(cal.yearText())},
                 {"DATA_OD", day(cal.day(from[k]))},
                 {"DATA_DO", day(cal.day(to[k]))},
                 {"STAN_POCZ", money(opening)},
                 {"STAN_KON", money(balance)}});
  }
  out.push_back(reports.finish());
}

}  // namespace

void writeCash(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out) {
  // Each register writes its KP tables, then its KW tables, then its reports, and every finished
  // table is appended to out in that order.
  for (const Register& reg : registers()) {
    writeDocuments(rt, dir, cal, reg, "KP", reg.receipts, out);
    writeDocuments(rt, dir, cal, reg, "KW", reg.disbursements, out);
    writeReports(rt, dir, cal, reg, out);
  }
}

}  // namespace transfer::demo
