// The warehouse dictionary (SL_MAG) and each warehouse's document headers
// and lines (DOK<NR_MAG>N, DOK<NR_MAG>P): the receipts and issues that
// purchases and sales brought, plus transfers, internal issues and a
// stocktaking surplus of the warehouses' own.
#include <algorithm>
#include <map>

#include "transfer/demo/demo_source.h"
#include "transfer/tables/source_tables.h"

namespace transfer::demo {

namespace {

// Adds the warehouses' own transfers (MM), internal issues (RW) and stocktaking surpluses (PW) to
// the book. Each line is priced at the goods' purchase price, and none of these documents has a
// contractor. Transfers carry their target warehouse; the other kinds leave it empty.
void addOwnDocuments(const Calendar& cal, WarehouseBook& book) {
  auto doc = [&](const char* kind, const char* from, const char* to, int d, const char* text,
                 std::vector<std::pair<std::string, double>> goods) {
    WarehouseDocument w{kind, from, to, cal.day(d), "", text, {}};
    for (const auto& [index, quantity] : goods) w.lines.push_back({index, quantity, goodsByIndex(index).purchasePrice});
    book.add(std::move(w));
  };
  doc("MM", "001", "002", 4, "Zatowarowanie sklepu", {{"MLEKO-32", 100}, {"MASLO-200", 40}, {"WODA-15", 60}});
  doc("MM", "001", "002", 11, "Zatowarowanie sklepu", {{"SER-GOUDA", 8}, {"KIEL-SLAS", 10}});
  doc("MM", "001", "002", 11, "Uzupełnienie napojów", {{"SOK-JABL", 30}});
  doc("MM", "001", "003", 11, "Worki do pakowania", {{"WORKI-60", 10}});
  doc("MM", "001", "002", 18, "Zatowarowanie sklepu", {{"CUKIER-1KG", 30}, {"KAWA-MIEL", 12}});
  doc("MM", "001", "002", 25, "Zatowarowanie sklepu", {{"MAKA-T500", 40}, {"OLEJ-1L", 12}});
  doc("RW", "003", "", 8, "Zużycie opakowań", {{"KARTON-60", 120}});
  doc("RW", "003", "", 22, "Zużycie opakowań", {{"KARTON-60", 90}, {"WORKI-60", 4}});
  doc("RW", "002", "", 15, "Zużycie na potrzeby sklepu", {{"PLYN-NACZ", 2}});
  doc("PW", "001", "", 15, "Nadwyżka inwentaryzacyjna", {{"HERB-100", 4}});
  // Packaging surpluses are not posted as other documents: the
  // configuration leaves out the warehouse group OP.
  doc("PW", "003", "", 29, "Nadwyżka inwentaryzacyjna", {{"KARTON-60", 15}});
}

}  // namespace

void writeWarehouses(storage::Runtime& rt, const std::string& dir, const Calendar& cal, WarehouseBook& book,
                     Written& out) {
  tables::TableWriter sl(rt, dir, tables::warehouseDictionary());
  for (const auto& w : warehouses())
    sl.add({{"NR_MAG", text(w.number)}, {"NAZWA_MAG", text(w.name)}, {"GRUPA_MAG", text(w.group)}});
  out.push_back(sl.finish());

  // The own documents join the book here, after whatever sales and purchases have already put in
  // it. Calling this a second time would add them twice.
  addOwnDocuments(cal, book);
  // The sort works on a copy, so the book keeps its documents in the order they were added.
  std::vector<WarehouseDocument> docs = book.documents();
  // The sort is stable, so documents of one date keep the order they were added in, and that order
  // decides their numbers. On day 11 the restocking transfer from 001 to 002 is numbered before
  // the drinks top-up.
  std::stable_sort(docs.begin(), docs.end(),
                   [](const WarehouseDocument& a, const WarehouseDocument& b) { return a.date < b.date; });
  const std::string year = cal.yearText();
  for (const auto& w : warehouses()) {
    tables::TableWriter headers(rt, dir, tables::warehouseHeaders(w.number));
    tables::TableWriter lines(rt, dir, tables::warehouseLines(w.number));
    std::map<std::string, int> sequence;  // per document kind
    for (const auto& d : docs) {
      // A transfer is written only under its issuing warehouse, with the receiving warehouse in
      // DO_MAG.
      if (d.warehouse != w.number) continue;
      // Numbers restart for each warehouse and kind, leaving thirty per month. In month 3 the
      // second MM of a warehouse gets 2*30+2 = 62, written as 00062.
      const std::string number = storage::zeroPadded((cal.month() - 1) * 30 + ++sequence[d.kind], 5);
      double value = 0;
      for (const auto& l : d.lines) {
        // Each line's value is rounded to two places before it is added, so WART_ZAK is a sum of
        // rounded line values.
        value += round2(l.quantity * l.price);
        lines.add({{"RODZAJ_DOK", text(d.kind)},
                   {"ROK_DOK", text(year)},
                   {"NR_MAG", text(w.number)},
                   {"NR_DOK", text(number)},
                   {"DATA_DOK", day(d.date)},
                   {"INDEKS", text(l.index)},
                   {"ILOSC", storage::Value::number(l.quantity, 12, 3)},
                   {"CENA_ZAK", money(l.price)}});
      }
      // The header follows its lines because its value is only known once they have been summed.
      headers.add({{"RODZAJ_DOK", text(d.kind)},
                   {"NR_MAG", text(w.number)},
                   {"NR_DOK", text(number)},
                   {"ROK_DOK", text(year)},
                   {"DATA_DOK", day(d.date)},
                   {"DO_MAG", text(d.target)},
                   {"NR_KON", text(d.contractor)},
                   {"WART_ZAK", money(value)},
                   {"OPIS", text(d.description)}});
    }
    // Every warehouse gets both tables, in warehouse order, including empty ones.
    out.push_back(headers.finish());
    out.push_back(lines.finish());
  }
}

}  // namespace transfer::demo
