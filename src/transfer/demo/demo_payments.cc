// Payments (ZAP): bank transfers of the three bank accounts, marked with
// the bank digit in the remarks, and nettings of one contractor's invoices.
#include "transfer/demo/demo_source.h"
#include "transfer/tables/source_tables.h"

namespace transfer::demo {

namespace {

struct Payment {
  int day;
  std::string type;     // "P" transfer, "Q" netting
  std::string remarks;  // bank digit first
  double received, paid;
  std::string contractor;  // blank: the purchase's contractor is looked up
  std::string settles;     // "DO" or a sales document type
  int seq;
  std::string series = {};
};

std::vector<Payment> paymentsOfMonth() {
  return {
      {5, "P", "1 przelew PKO BP", 1587.45, 0, "00001", "FV", 1, "FA"},
      {13, "P", "2 przelew BZ WBK", 0, 1450.00, "00004", "DO", 2},
      {13, "P", "1 przelew PKO BP", 0, 1800.00, "00003", "DO", 1},
      {13, "P", "1 przelew PKO BP", 0, 900.00, "00003", "DO", 1},
      {16, "P", "2 przelew BZ WBK", 1020.00, 0, "00008", "FV", 4, "FA"},
      {18, "P", "3 przelew mBank", 0, 1464.00, "00007", "DO", 5},
      {18, "P", "3 przelew mBank", 0, 783.67, "00010", "DO", 7},
      // The purchase's contractor is filled in, so the payment joins the
      // contractor's receipt of the same day in one run.
      {19, "P", "1 przelew PKO BP", 500.00, 0, "00001", "FV", 5, "FA"},
      {19, "P", "1 przelew PKO BP", 0, 2000.00, "", "DO", 6},
      {24, "P", "2 przelew BZ WBK", 2100.00, 0, "00009", "FV", 1, "FE"},
      {24, "P", "1 przelew PKO BP", 250.00, 0, "00005", "FV", 3, "FA"},
      {27, "Q", "Kompensata nr 1", 300.00, 0, "00001", "FV", 5, "FA"},
      {27, "Q", "Kompensata nr 1", 0, 300.00, "00001", "DO", 3},
      {28, "Q", "Kompensata nr 2", 420.00, 0, "00003", "FV", 1, "FU"},
      {28, "Q", "Kompensata nr 2", 0, 420.00, "00003", "DO", 9},
  };
}

}  // namespace

void writePayments(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out) {
  tables::TableWriter zap(rt, dir, tables::payments());
  const std::string year = cal.yearText();
  for (const Payment& p : paymentsOfMonth()) {
    std::vector<tables::TableWriter::Field> f = {{"DATA_ZAP", day(cal.day(p.day))}, {"TYP_ZAP", text(p.type)},
                                                 {"UWAGI", text(p.remarks)},        {"WPLATA", money(p.received)},
                                                 {"WYPLATA", money(p.paid)},        {"NR_KON", text(p.contractor)},
                                                 {"RODZAJ_DOK", text(p.settles)}};
    if (p.settles == "DO") {
      f.push_back({"NR_DOS", text(monthlyNumber(cal, p.seq))});
      f.push_back({"ROK_DOS", text(year)});
    } else {
      f.push_back({"NR_FAK", text(monthlyNumber(cal, p.seq))});
      f.push_back({"SERIA_FAK", text(p.series)});
      f.push_back({"ROK_FAK", text(year)});
    }
    zap.add(f);
  }
  out.push_back(zap.finish());
}

}  // namespace transfer::demo
