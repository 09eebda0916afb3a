// Open items (N_R) of the source contractors and the payments that settle
// them (ZAP_R): what the console's payment option works on. Every item is
// last month's, so all of them are still open in the installation month.
#include "storage/text_helpers.h"
#include "transfer/demo/demo_source.h"
#include "transfer/tables/source_tables.h"

namespace transfer::demo {

namespace {

struct OpenItem {
  const char* contractor;  // source NR_KON
  const char* kind;        // FV, FK (a correction) or DO (a purchase)
  const char* number;      // ours: a sale's NUMER_FAK, a purchase's NUMER_DOS without the year
  const char* issued;      // OPIS_FAK: the document as its issuer numbered it
  int day;                 // of last month
  double amount;           // owed to us (WN) for a sale, by us (MA) for a purchase
};

// Contractor 00001 has two invoices and a correction, 00003 is supplier and
// customer at once, so the two pickers show different lists for one row.
const OpenItem kItems[] = {
    {"00001", "FV", "00098/FA", "FV 00098/FA", 8, 2460.00},
    {"00001", "FV", "00102/FA", "FV 00102/FA", 21, 1353.00},
    {"00001", "FK", "00003/FK", "Korekta FV 00098/FA", 25, -123.00},
    {"00002", "FV", "00099/FA", "FV 00099/FA", 10, 845.10},
    {"00005", "FV", "00104/FA", "FV 00104/FA", 27, 312.40},
    {"00008", "FV", "00017/DE", "FV 00017/DE", 29, 1999.99},
    {"00003", "FV", "00101/FU", "FV 00101/FU", 18, 420.00},
    {"00003", "DO", "00031", "FV 512/2026/W", 12, 3075.00},
    {"00003", "DO", "00036", "FV 547/2026/W", 26, 1230.00},
    {"00004", "DO", "00033", "F/MŁ/0412", 15, 4182.60},
    {"00007", "DO", "00038", "12/BIL", 30, 615.00},
};

struct SettledPayment {
  const char* contractor;
  int day;  // of the installation month
  const char* type;
  const char* kind;
  const char* invoice;   // NUMER_FAK
  const char* purchase;  // NUMER_DOS without the year
  double received, paid;
  const char* text;
  const char* remarks;
};

const SettledPayment kPayments[] = {
    {"00002", 3, "P", "FV", "00095/FA", "", 1210.00, 0, "", "1 przelew PKO BP"},
    {"00004", 6, "P", "DO", "", "00027", 0, 2650.00, "F/MŁ/0388", "2 przelew BZ WBK"},
};

std::string purchaseNumber(const Calendar& cal, const std::string& number, bool lastMonth) {
  if (number.empty()) return {};
  const int year = lastMonth && cal.month() == 1 ? cal.year() - 1 : cal.year();
  return number + "/" + storage::zeroPadded(year % 100, 2);
}

}  // namespace

void writeOpenItems(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out) {
  tables::TableWriter items(rt, dir, tables::openItems());
  for (const OpenItem& i : kItems) {
    const bool purchase = std::string(i.kind) == "DO";
    const storage::Date issued = cal.previousMonthDay(i.day);
    items.add({{"NR_KON", text(i.contractor)},
               {"RODZAJ_DOK", text(i.kind)},
               {"NUMER_FAK", text(purchase ? "" : i.number)},
               {"NUMER_DOS", text(purchase ? purchaseNumber(cal, i.number, true) : "")},
               {"OPIS_FAK", text(i.issued)},
               {"DATA_FAK", day(issued)},
               {"DATA_DOK", day(issued)},
               {"WN", money(purchase ? 0 : i.amount)},
               {"MA", money(purchase ? i.amount : 0)}});
  }
  out.push_back(items.finish());

  tables::TableWriter payments(rt, dir, tables::settledPayments());
  for (const SettledPayment& p : kPayments)
    payments.add({{"NR_KON", text(p.contractor)},
                  {"DATA_ZAP", day(cal.day(p.day))},
                  {"TYP_ZAP", text(p.type)},
                  {"RODZAJ_DOK", text(p.kind)},
                  {"NUMER_FAK", text(p.invoice)},
                  {"NUMER_DOS", text(purchaseNumber(cal, p.purchase, false))},
                  {"WPLATA", money(p.received)},
                  {"WYPLATA", money(p.paid)},
                  {"TRESC", text(p.text)},
                  {"UWAGI", text(p.remarks)}});
  out.push_back(payments.finish());
}

}  // namespace transfer::demo
