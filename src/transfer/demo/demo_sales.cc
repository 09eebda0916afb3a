// Sales of the installation month (SPR_N with lines in SPR_P), the advance
// invoice of the month before they settle (lines in SPR_T) and the goods
// issues (WZ) that go with them.
#include <cstdio>

#include "transfer/demo/demo_source.h"
#include "transfer/tables/source_tables.h"

namespace transfer::demo {

namespace {

// A goods index takes name, rate, unit and both prices from the goods list. An empty index uses
// serviceName and servicePrice at rate "22" with unit "usł" and a purchase price of 0.
struct SaleLine {
  std::string index;  // goods index; empty for a service
  double quantity;
  std::string serviceName = {};
  double servicePrice = 0;
};

// settlesAdvance deducts last month's advance from the amount due and adds the advance lines.
// paidAtOnce sets the payment date to the sale date and the paid amount to the full due.
struct Sale {
  std::string type, series;
  int seq, day;
  std::string contractor;  // source number; empty for a retail receipt
  std::string warehouse;
  std::vector<SaleLine> lines;
  std::string exportFlag = " ";  // "E" export, "K" domestic: both at the zero rate
  bool settlesAdvance = false;
  bool paidAtOnce = false;
};

// The advance invoice of last month that the fifth wholesale invoice settles.
constexpr double kAdvanceNet = 500.00;
// This is 22% of kAdvanceNet. The advance gross of 610.00 is both its paid amount and what the
// settling invoice deducts.
constexpr double kAdvanceVat = 110.00;

// Numbers run separately per type and series, so FV/FA, FK/FA, RA/DE, FV/FE and FV/FU each start
// at 1.
std::vector<Sale> salesOfMonth() {
  return {
      {"FV", "FA", 1, 2, "00001", "001", {{"MAKA-T500", 200}, {"CUKIER-1KG", 150}, {"KAWA-MIEL", 40}}},
      {"FV", "FA", 2, 3, "00002", "001", {{"MAKA-T500", 500}, {"OLEJ-1L", 60}}},
      {"FV", "FA", 3, 5, "00005", "001", {{"MLEKO-32", 120}, {"SER-GOUDA", 15.5}, {"MASLO-200", 80}, {"WODA-15", 96}}},
      {"FV", "FA", 4, 9, "00008", "001", {{"KIEL-SLAS", 42.3}, {"SZYNKA-GOT", 18.75}, {"SOK-JABL", 48}}},
      {"FV", "FA", 5, 12, "00001", "001", {{"HERB-100", 60}, {"PLYN-NACZ", 36}, {"WORKI-60", 50}}, " ", true},
      {"FK", "FA", 1, 16, "00002", "001", {{"MAKA-T500", -50}}},
      {"FV", "FA", 6, 20, "00005", "001", {{"CUKIER-1KG", 100}, {"KAWA-MIEL", 24}}},
      {"FV", "FA", 7, 23, "00008", "001", {{"SER-GOUDA", 10}, {"MLEKO-32", 60}}},
      // A domestic sale at the zero rate: a service, so no goods issue.
      {"FV", "FA", 8, 26, "00005", "", {{"", 1, "Dostawa wydawnictw ze stawką 0%", 640.00}}, "K"},
      {"RA", "DE", 1, 2, "", "002", {{"MLEKO-32", 35}, {"MAKA-T500", 12}, {"WODA-15", 24}}, " ", false, true},
      {"RA", "DE", 2, 5, "", "002", {{"SER-GOUDA", 3.2}, {"MASLO-200", 18}, {"SOK-JABL", 10}}, " ", false, true},
      {"RA", "DE", 3, 9, "", "002", {{"KIEL-SLAS", 6.4}, {"CUKIER-1KG", 15}, {"KAWA-MIEL", 8}}, " ", false, true},
      {"RA", "DE", 4, 12, "", "002", {{"MLEKO-32", 40}, {"HERB-100", 6}}, " ", false, true},
      {"RA", "DE", 5, 16, "", "002", {{"SZYNKA-GOT", 4.1}, {"OLEJ-1L", 9}, {"WODA-15", 30}}, " ", false, true},
      {"RA", "DE", 6, 20, "", "002", {{"MASLO-200", 22}, {"PLYN-NACZ", 5}}, " ", false, true},
      {"RA", "DE", 7, 23, "", "002", {{"MLEKO-32", 38}, {"SOK-JABL", 12}, {"MAKA-T500", 10}}, " ", false, true},
      // A receipt paid short: summed with the other sales, not with the
      // receipts paid in full.
      {"RA", "DE", 8, 23, "", "002", {{"KAWA-MIEL", 4}}, " ", false, false},
      {"FV", "FE", 1, 10, "00009", "001", {{"KAWA-MIEL", 300}, {"HERB-100", 200}}, "E"},
      {"FV", "FE", 2, 24, "00009", "001", {{"MAKA-T500", 800}, {"OLEJ-1L", 400}}, "E"},
      {"FV", "FU", 1, 6, "00003", "", {{"", 1, "Usługa transportowa Kraków-Bochnia", 420.00}}},
      {"FV", "FU", 2, 18, "00004", "", {{"", 2, "Usługa transportowa Kraków-Łowicz", 780.00}}},
  };
}

// Right-aligned in twelve characters with two decimals: 500.00 becomes six spaces followed by
// "500.00".
std::string amountText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12.2f", v);
  return buf;
}

// Day, month and the last two digits of the year, each zero-padded and joined with dots.
std::string ddmmyy(storage::Date d) {
  return storage::zeroPadded(d.day(), 2) + "." + storage::zeroPadded(d.month(), 2) + "." +
         storage::zeroPadded(d.year() % 100, 2);
}

// "|ZAL" line of an advance settlement, columns as the source system writes them.
std::string advanceLine(const std::string& invoice, storage::Date date, const std::string& rate, double net, double vat,
                        double paid) {
  // The invoice is padded with spaces, or cut, to exactly 16 characters, so later columns never
  // shift. The parts are 4 + 16 + 8 for the date + 2 for the rate + three 12-character amounts, 66
  // characters in all.
  std::string invoiceField = invoice;
  invoiceField.resize(16, ' ');
  return "|ZAL" + invoiceField + ddmmyy(date) + rate + amountText(net) + amountText(vat) + amountText(paid);
}

}  // namespace

// Writes headers, lines and advance-settlement lines in one pass over the month's sales. Each
// goods sale other than a correction also adds its WZ issue to book.
void writeSales(storage::Runtime& rt, const std::string& dir, const Calendar& cal, WarehouseBook& book, Written& out) {
  tables::TableWriter headers(rt, dir, tables::salesDocuments());
  tables::TableWriter lines(rt, dir, tables::salesLines());
  tables::TableWriter advances(rt, dir, tables::salesAdvanceLines());
  const std::string year = cal.yearText();

  // The advance invoice, issued last month.
  const storage::Date advanceDate = cal.previousMonthDay(20);
  // advanceYear comes from the advance's own date, so in the first month of a year it is the year
  // before the sales year.
  const std::string advanceYear = std::to_string(advanceDate.year());
  // The advance number comes from its month: an advance in month 3 gets (3-1)*10+3 = 23, written
  // as "00023".
  const std::string advanceNumber = storage::zeroPadded((advanceDate.month() - 1) * 10 + 3, 5);
  {
    const Contractor& c = contractorBySource("00001");
    // Written before the month's sales. It carries only 22% amounts and is fully paid: WART_ZAP
    // and WPLATA are both 610.00.
    headers.add({{"RODZAJ_DOK", text("FZ")},
                 {"SERIA_FAK", text("FA")},
                 {"NR_DOK", text(advanceNumber)},
                 {"ROK_DOK", text(advanceYear)},
                 {"DATA_DOK", day(advanceDate)},
                 {"NR_KON", text(c.sourceNumber)},
                 {"NAZWA_KON", text(c.name)},
                 {"MIASTO", text(c.town)},
                 {"ADRES", text(c.address)},
                 {"ID_KON", text(c.taxId)},
                 {"DATA_VAT", day(advanceDate)},
                 {"DATA_PLA", day(advanceDate)},
                 {"WART_NET2", money(kAdvanceNet)},
                 {"WART_VAT2", money(kAdvanceVat)},
                 {"WART_BRUT", money(kAdvanceNet + kAdvanceVat)},
                 {"WART_ZAP", money(kAdvanceNet + kAdvanceVat)},
                 {"WPLATA", money(kAdvanceNet + kAdvanceVat)},
                 {"EXPORT", text(" ")},
                 {"ZALICZKI", text("N")}});
  }

  for (const Sale& s : salesOfMonth()) {
    const std::string docNo = monthlyNumber(cal, s.seq);
    const storage::Date date = cal.day(s.day);
    // Nets accumulate per rate and cost at purchase value. The WZ issue takes the sale's warehouse
    // and a reference built from type, number and series, such as "FV " + number + "/FA".
    double net7 = 0, net22 = 0, net0 = 0, cost = 0;
    WarehouseDocument issue{"WZ", s.warehouse, "", date, s.contractor, s.type + " " + docNo + "/" + s.series, {}};
    int lp = 0;
    for (const SaleLine& l : s.lines) {
      std::string name = l.serviceName, rate = "22", unit = "usł";
      double price = l.servicePrice, purchase = 0;
      if (!l.index.empty()) {
        const Goods& g = goodsByIndex(l.index);
        name = g.name, rate = g.rate, unit = g.unit, price = g.salePrice, purchase = g.purchasePrice;
        // Only goods lines enter the issue. A service sale leaves the issue empty, so no WZ is
        // booked for it.
        issue.lines.push_back({g.index, l.quantity, g.purchasePrice});
      }
      const double value = round2(l.quantity * price);
      // An "E" or "K" flag puts every line into net0 and writes rate " 0" on the line, whatever
      // rate the goods carry.
      const bool zeroRate = s.exportFlag == "E" || s.exportFlag == "K";
      if (zeroRate)
        net0 += value;
      else if (rate == " 7")
        net7 += value;
      else
        net22 += value;
      // Cost is rounded per line. Services add nothing because their purchase price stays 0. The
      // correction's quantity of -50 makes both value and cost negative.
      cost += round2(l.quantity * purchase);
      lines.add({{"RODZAJ_DOK", text(s.type)},
                 {"SERIA_FAK", text(s.series)},
                 {"NR_DOK", text(docNo)},
                 {"ROK_DOK", text(year)},
                 {"LP", number(++lp)},
                 {"INDEKS", text(l.index)},
                 {"NAZWA_TOW", text(name)},
                 {"ILOSC", storage::Value::number(l.quantity, 12, 3)},
                 {"JM", text(unit)},
                 {"CENA", money(price)},
                 {"STAWKA", text(zeroRate ? " 0" : rate)},
                 {"WARTOSC", money(value)},
                 {"CENA_ZAK", money(purchase)}});
    }
    const double vat7 = round2(net7 * 0.07), vat22 = round2(net22 * 0.22);
    const double gross = net7 + net22 + net0 + vat7 + vat22;
    // Only the settling invoice deducts the 610.00 advance gross from what is due.
    const double due = s.settlesAdvance ? gross - (kAdvanceNet + kAdvanceVat) : gross;
    // Retail receipts have no contractor, so the header gets "Sprzedaż detaliczna" as the name and
    // blank address fields.
    const Contractor* c = s.contractor.empty() ? nullptr : &contractorBySource(s.contractor);
    // DATA_PLA is the sale date when paidAtOnce is set, otherwise 14 days later. WPLATA is the
    // full due for receipts paid at once and 0.01 below the rounded due for the receipt paid
    // short; for invoices it is 0.
    headers.add({{"RODZAJ_DOK", text(s.type)},
                 {"SERIA_FAK", text(s.series)},
                 {"NR_DOK", text(docNo)},
                 {"ROK_DOK", text(year)},
                 {"DATA_DOK", day(date)},
                 {"NR_KON", text(c ? c->sourceNumber : "")},
                 {"NAZWA_KON", text(c ? c->name : "Sprzedaż detaliczna")},
                 {"MIASTO", text(c ? c->town : "")},
                 {"ADRES", text(c ? c->address : "")},
                 {"ID_KON", text(c ? c->taxId : "")},
                 {"DATA_VAT", day(date)},
                 {"DATA_PLA", day(s.paidAtOnce ? date : storage::Date::fromJulian(date.julian() + 14))},
                 {"NR_MAG", text(s.warehouse)},
                 {"WART_NET1", money(net7)},
                 {"WART_NET2", money(net22)},
                 {"WART_NET0", money(net0)},
                 {"WART_VAT1", money(vat7)},
                 {"WART_VAT2", money(vat22)},
                 {"WART_BRUT", money(gross)},
                 {"WART_ZAK", money(cost)},
                 {"WART_ZAP", money(due)},
                 {"WPLATA", money(s.paidAtOnce     ? due
                                  : s.type == "RA" ? round2(due) - 0.01
                                                   : 0)},
                 {"EXPORT", text(s.exportFlag)},
                 {"ZALICZKI", text(s.settlesAdvance ? "T" : "N")}});
    if (s.settlesAdvance) {
      // The advance is referenced as "FZ-", its number, "/FA/" and the last two digits of the
      // advance's own year, for example "FZ-00023/FA/" followed by those two digits.
      const std::string invoice = "FZ-" + advanceNumber + "/FA/" + advanceYear.substr(2);
      // A settling sale gets two advance rows: first the |ZAL line with the advance's net, VAT and
      // paid gross, then the |UWA remarks line.
      advances.add({{"RODZAJ_DOK", text(s.type)},
                    {"SERIA_FAK", text(s.series)},
                    {"NR_DOK", text(docNo)},
                    {"ROK_DOK", text(year)},
                    {"LINIA", text(advanceLine(invoice, advanceDate, "22", kAdvanceNet, kAdvanceVat,
                                               kAdvanceNet + kAdvanceVat))}});
      // Remarks printed on the invoice: not an advance line.
      advances.add({{"RODZAJ_DOK", text(s.type)},
                    {"SERIA_FAK", text(s.series)},
                    {"NR_DOK", text(docNo)},
                    {"ROK_DOK", text(year)},
                    {"LINIA", text("|UWA Zaliczka wpłacona przelewem " + ddmmyy(advanceDate))}});
    }
    // A correction's goods come back through the warehouse's own return
    // document, outside the month's sample.
    if (!issue.lines.empty() && s.type != "FK") book.add(issue);
  }
  // Each table is finished only after every sale is written, and they are pushed to out in the
  // order headers, lines, advance lines.
  out.push_back(headers.finish());
  out.push_back(lines.finish());
  out.push_back(advances.finish());
}

}  // namespace transfer::demo
