// Purchase invoices of the installation month (DOS_N) and the goods
// receipts (PZ) of the goods bought.
#include "transfer/demo/demo_source.h"
#include "transfer/tables/source_tables.h"

namespace transfer::demo {

namespace {

// One purchase invoice. Goods lines are valued at the goods' purchase price, while serviceNet goes
// straight into the 22% net. A purchase with no goods is written with RODZAJ "U" and books no
// receipt.
struct Purchase {
  int seq, day;
  std::string contractor;
  std::string supplierInvoice;
  std::string warehouse;                              // goods only
  std::vector<std::pair<std::string, double>> goods;  // index, quantity
  double serviceNet = 0;                              // services at 22%
};

std::vector<Purchase> purchasesOfMonth() {
  return {
      {1, 2, "00003", "FV 412/%Y", "001", {{"KIEL-SLAS", 120}, {"SZYNKA-GOT", 60}}},
      {2, 4, "00004", "F/2291/%Y", "001", {{"MLEKO-32", 480}, {"SER-GOUDA", 40}, {"MASLO-200", 240}}},
      {3,
       6,
       "00001",
       "FA/0815/%Y",
       "001",
       {{"MAKA-T500", 1000}, {"CUKIER-1KG", 600}, {"KAWA-MIEL", 120}, {"HERB-100", 100}}},
      {4, 8, "00006", "17/%Y/TR", "", {}, 850.00},
      {5, 11, "00007", "BR/%M/%Y", "", {}, 1200.00},
      {6,
       13,
       "00001",
       "FA/0902/%Y",
       "001",
       {{"OLEJ-1L", 200}, {"WODA-15", 480}, {"SOK-JABL", 240}, {"WORKI-60", 100}, {"PLYN-NACZ", 80}}},
      {7, 17, "00010", "E/11234567/%Y", "", {}, 642.35},
      {8, 19, "00004", "F/2410/%Y", "003", {{"KARTON-60", 500}}},
      {9, 26, "00003", "FV 467/%Y", "001", {{"KIEL-SLAS", 80}}},
  };
}

// Replaces every %Y with the calendar's year text, then every %M with the two-digit month. In
// month 3, "BR/%M/%Y" becomes "BR/03/" followed by the year text.
std::string expand(std::string text, const Calendar& cal) {
  for (auto [mark, value] : {std::pair{std::string("%Y"), cal.yearText()},
                             std::pair{std::string("%M"), storage::zeroPadded(cal.month(), 2)}}) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace

// Adds one purchases row per purchase; each goods purchase also adds its PZ receipt to book.
void writePurchases(storage::Runtime& rt, const std::string& dir, const Calendar& cal, WarehouseBook& book,
                    Written& out) {
  tables::TableWriter dos(rt, dir, tables::purchases());
  for (const Purchase& p : purchasesOfMonth()) {
    const storage::Date received = cal.day(p.day);
    // The invoice is dated the day before it was received, and TERMIN falls 21 days after that
    // issue date.
    const storage::Date issued = storage::Date::fromJulian(received.julian() - 1);
    double net7 = 0, net22 = p.serviceNet;
    WarehouseDocument receipt{"PZ", p.warehouse, "", received, p.contractor, expand(p.supplierInvoice, cal), {}};
    for (const auto& [index, quantity] : p.goods) {
      const Goods& g = goodsByIndex(index);
      // Each line is rounded before summing. A rate text of " 7", with its leading space, feeds
      // the 7% net; any other rate feeds the 22% net.
      const double value = round2(quantity * g.purchasePrice);
      (g.rate == " 7" ? net7 : net22) += value;
      receipt.lines.push_back({index, quantity, g.purchasePrice});
    }
    // VAT is rounded per rate, and gross is the sum of the rounded parts. Purchase 7 has 642.35
    // net at 22%, giving VAT 141.32 and gross 783.67, the amount of the day 18 payment to that
    // contractor.
    const double vat7 = round2(net7 * 0.07), vat22 = round2(net22 * 0.22);
    dos.add({{"ROK_DOS", text(cal.yearText())},
             {"NR_DOS", text(monthlyNumber(cal, p.seq))},
             {"NR_KON", text(p.contractor)},
             {"OPIS_FAK", text(expand(p.supplierInvoice, cal))},
             {"DATA_FAK", day(issued)},
             {"DATA_WPL", day(received)},
             {"TERMIN", day(storage::Date::fromJulian(issued.julian() + 21))},
             {"RODZAJ", text(p.goods.empty() ? "U" : "T")},
             {"WART_NET1", money(net7)},
             {"WART_NET2", money(net22)},
             {"WART_VAT1", money(vat7)},
             {"WART_VAT2", money(vat22)},
             {"WART_BRUT", money(net7 + net22 + vat7 + vat22)},
             {"NR_MAG", text(p.warehouse)}});
    // Service purchases have no lines, so they appear only in the purchases table.
    if (!receipt.lines.empty()) book.add(receipt);
  }
  out.push_back(dos.finish());
}

}  // namespace transfer::demo
