/*
 * Builds the large installation for the scale run on top of the demo one: it switches off all but
 * the sales, purchase and bank kinds, then writes the month's source tables and a ledger history
 * of earlier months. Sales and purchases record their payable invoices per day in Payables, which
 * writePayments then reads, so these three writers must run in that order. Each history month goes
 * through a MonthWriter, which writes postings and journal documents and adds every amount into a
 * History shared by all months. writeTotals then turns that History into the turnover and
 * settlement tables. Every amount is derived from item indices rather than random numbers.
 */
#include "scale_install.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "storage/error.h"
#include "storage/runtime.h"
#include "transfer/demo/demo_data.h"
#include "transfer/tables/ledger_tables.h"
#include "transfer/tables/source_tables.h"
#include "transfer/tables/table_writer.h"

namespace scale_bench {

namespace {

using namespace transfer::demo;
using storage::Date;
using storage::Value;
using transfer::tables::TableWriter;

// --------------------------------------------------------------- switches

// Only the sales, purchase and bank kinds stay switched on; the source
// tables of the other kinds are the demo's and are not asked for.
void switchOffOtherKinds(storage::Runtime& rt, const std::string& programDir) {
  // The switches are set on the first record of CONFIPO in the program directory. If the table
  // cannot be opened, an exception is thrown before anything else is written.
  const std::string path = programDir + "CONFIPO.DBF";
  rt.workspace.select(0);
  if (rt.workspace.use(path, storage::OpenOptions{true, false}) != storage::OpenStatus::Ok)
    throw std::runtime_error("cannot open " + path);
  storage::WorkArea& a = *rt.workspace.current();
  a.goTop();
  for (const char* field : {"PZ_POZ", "DOK_PZ", "DOK1_MM", "DOK2_DOK", "DOK3_DOK", "KONTA", "KASA", "KOMPEN"})
    a.put(field, text("N"));
  // Sales without advance settlement: the advance tables stay empty.
  a.put("SPR_Z_ZAL", text("N"));
  // Flushes the changed record before the table is closed, so the run reads the new switch values.
  a.flush();
  rt.workspace.close();
}

// ------------------------------------------------------------ the source

struct Document {
  // number is the zero-padded document number, contractor the contractor's source number, day its
  // day within the month (1..days), gross the document's gross total.
  std::string number, contractor;
  int day;
  double gross;
};

// The invoices of the month that payments can settle, per day.
struct Payables {
  // installLarge sizes both vectors to days + 1, so a day indexes them directly. Slot 0 stays
  // empty, and writePayments uses that as its stop when it searches back.
  std::vector<std::vector<Document>> sales, purchases;  // index: day
};

// Pointers to every demo contractor in list order. Buyers and suppliers are picked from this list
// by an index taken modulo its size.
std::vector<const Contractor*> customers() {
  std::vector<const Contractor*> out;
  for (const auto& c : contractors()) out.push_back(&c);
  return out;
}

// Spreads count items evenly over days 1..days, computing in long long so i * days cannot
// overflow. With count 200000 and days 30: i = 0 gives day 1, i = 6667 gives 1 + 200010/200000 =
// day 2, and i = 199999 gives day 30.
int dayOf(int i, int count, int days) { return 1 + static_cast<int>(static_cast<long long>(i) * days / count); }

// Sales in four kinds, the demo's series: wholesale FV/FA, retail receipts
// RA/DE paid at once, export FV/FE at the zero rate, services FV/FU.
void writeSales(storage::Runtime& rt, const std::string& dir, const Calendar& cal, const Volume& v,
                Payables& payables) {
  TableWriter headers(rt, dir, transfer::tables::salesDocuments());
  TableWriter lines(rt, dir, transfer::tables::salesLines());
  const std::string year = cal.yearText();
  const auto& goods = goodsList();
  const auto buyers = customers();
  int seq[4] = {0, 0, 0, 0};
  // The kind cycles with i % 4 and each kind keeps its own counter, so numbering restarts per
  // series: i = 0..4 give FA 00001, DE 00001, FE 00001, FU 00001, FA 00002.
  for (int i = 0; i < v.sales; ++i) {
    const int kind = i % 4;
    static const char* const kType[] = {"FV", "RA", "FV", "FV"};
    static const char* const kSeries[] = {"FA", "DE", "FE", "FU"};
    static const char* const kWarehouse[] = {"001", "002", "001", ""};
    const std::string docNo = storage::zeroPadded(++seq[kind], 5);
    const int d = dayOf(i, v.sales, v.days);
    const Date date = cal.day(d);
    // Retail receipts (kind 1) have no contractor, so the header gets the retail name and blank
    // contractor fields. Every other kind takes buyers[(i / 4) % size].
    const Contractor* c = kind == 1 ? nullptr : buyers[(i / 4) % buyers.size()];
    const bool zeroRate = kind == 2;
    double net7 = 0, net22 = 0, net0 = 0, cost = 0;
    // Services have exactly one line. The other kinds have 1 to 3 lines by i % 3, each with a
    // quantity of 1 to 17.
    const int lineCount = kind == 3 ? 1 : 1 + i % 3;
    for (int lp = 1; lp <= lineCount; ++lp) {
      std::string index, name = "Usługa transportowa", rate = "22", unit = "usł";
      double price = 120.0 + i % 50, purchase = 0;
      const double quantity = 1 + (i + lp) % 17;
      // Goods lines take the index, name, rate, unit and prices from the goods list. Service lines
      // keep the defaults: price 120 + i % 50 and a purchase price of 0, which adds nothing to
      // cost.
      if (kind != 3) {
        const Goods& g = goods[(i + lp * 7) % goods.size()];
        index = g.index, name = g.name, rate = g.rate, unit = g.unit, price = g.salePrice, purchase = g.purchasePrice;
      }
      const double value = round2(quantity * price);
      // Export puts every line at the zero rate, whatever the goods' own rate. The rate text " 7"
      // (with a leading space) goes to 7%, and any other rate goes to 22%.
      if (zeroRate)
        net0 += value;
      else if (rate == " 7")
        net7 += value;
      else
        net22 += value;
      cost += round2(quantity * purchase);
      lines.add({{"RODZAJ_DOK", text(kType[kind])},
                 {"SERIA_FAK", text(kSeries[kind])},
                 {"NR_DOK", text(docNo)},
                 {"ROK_DOK", text(year)},
                 {"LP", number(lp)},
                 {"INDEKS", text(index)},
                 {"NAZWA_TOW", text(name)},
                 {"ILOSC", Value::number(quantity, 12, 3)},
                 {"JM", text(unit)},
                 {"CENA", money(price)},
                 {"STAWKA", text(zeroRate ? " 0" : rate)},
                 {"WARTOSC", money(value)},
                 {"CENA_ZAK", money(purchase)}});
    }
    // VAT is rounded once per document from the net sums: net22 100.00 gives vat22 22.00 and gross
    // 122.00.
    const double vat7 = round2(net7 * 0.07), vat22 = round2(net22 * 0.22);
    const double gross = round2(net7 + net22 + net0 + vat7 + vat22);
    // Retail receipts are paid at once: their payment date is the document date and WPLATA equals
    // gross. All other documents fall due 14 days later with nothing paid.
    const bool paidAtOnce = kind == 1;
    headers.add({{"RODZAJ_DOK", text(kType[kind])},
                 {"SERIA_FAK", text(kSeries[kind])},
                 {"NR_DOK", text(docNo)},
                 {"ROK_DOK", text(year)},
                 {"DATA_DOK", day(date)},
                 {"NR_KON", text(c ? c->sourceNumber : "")},
                 {"NAZWA_KON", text(c ? c->name : "Sprzedaż detaliczna")},
                 {"MIASTO", text(c ? c->town : "")},
                 {"ADRES", text(c ? c->address : "")},
                 {"ID_KON", text(c ? c->taxId : "")},
                 {"DATA_VAT", day(date)},
                 {"DATA_PLA", day(paidAtOnce ? date : Date::fromJulian(date.julian() + 14))},
                 {"NR_MAG", text(kWarehouse[kind])},
                 {"WART_NET1", money(net7)},
                 {"WART_NET2", money(net22)},
                 {"WART_NET0", money(net0)},
                 {"WART_VAT1", money(vat7)},
                 {"WART_VAT2", money(vat22)},
                 {"WART_BRUT", money(gross)},
                 {"WART_ZAK", money(cost)},
                 {"WART_ZAP", money(gross)},
                 {"WPLATA", money(paidAtOnce ? gross : 0)},
                 {"EXPORT", text(zeroRate ? "E" : " ")},
                 {"ZALICZKI", text("N")}});
    // Only wholesale invoices become payable by bank receipts; c is non-null for kind 0.
    if (kind == 0) payables.sales[d].push_back({docNo, c->sourceNumber, d, gross});
  }
  headers.finish();
  lines.finish();
  // The advance lines table is written empty, in line with SPR_Z_ZAL set to N.
  transfer::tables::writeEmpty(rt, dir, transfer::tables::salesAdvanceLines());
}

void writePurchases(storage::Runtime& rt, const std::string& dir, const Calendar& cal, const Volume& v,
                    Payables& payables) {
  TableWriter dos(rt, dir, transfer::tables::purchases());
  const auto& goods = goodsList();
  const auto suppliers = customers();
  for (int i = 0; i < v.purchases; ++i) {
    const int d = dayOf(i, v.purchases, v.days);
    const Date received = cal.day(d);
    // The invoice is issued the day before it is received, and falls due 21 days after issue.
    const Date issued = Date::fromJulian(received.julian() - 1);
    // Every fifth purchase (i % 5 == 4) is a service with a single 22% net of 300 to 999. Goods
    // purchases have 1 to 4 lines, each a quantity of 10 to 99 times the purchase price, summed by
    // rate.
    const bool services = i % 5 == 4;
    double net7 = 0, net22 = 0;
    if (services) {
      net22 = 300.0 + i % 700;
    } else {
      for (int l = 0; l < 1 + i % 4; ++l) {
        const Goods& g = goods[(i * 3 + l) % goods.size()];
        (g.rate == " 7" ? net7 : net22) += round2((10 + (i + l) % 90) * g.purchasePrice);
      }
    }
    const double vat7 = round2(net7 * 0.07), vat22 = round2(net22 * 0.22);
    const double gross = round2(net7 + net22 + vat7 + vat22);
    // Suppliers rotate by i % size. Document numbers run 00001, 00002, and so on in one sequence
    // for all purchases.
    const Contractor* c = suppliers[i % suppliers.size()];
    const std::string docNo = storage::zeroPadded(i + 1, 5);
    dos.add({{"ROK_DOS", text(cal.yearText())},
             {"NR_DOS", text(docNo)},
             {"NR_KON", text(c->sourceNumber)},
             {"OPIS_FAK", text("FV " + std::to_string(70000 + i) + "/" + cal.yearText())},
             {"DATA_FAK", day(issued)},
             {"DATA_WPL", day(received)},
             {"TERMIN", day(Date::fromJulian(issued.julian() + 21))},
             {"RODZAJ", text(services ? "U" : "T")},
             {"WART_NET1", money(net7)},
             {"WART_NET2", money(net22)},
             {"WART_VAT1", money(vat7)},
             {"WART_VAT2", money(vat22)},
             {"WART_BRUT", money(gross)},
             {"NR_MAG", text(services ? "" : "001")}});
    // Every purchase is recorded as payable on its day of receipt.
    payables.purchases[d].push_back({docNo, c->sourceNumber, d, gross});
  }
  dos.finish();
}

// Bank transfers over the three accounts: receipts for wholesale invoices
// and payments of purchases, each of an invoice of the same day or before.
void writePayments(storage::Runtime& rt, const std::string& dir, const Calendar& cal, const Volume& v,
                   const Payables& payables) {
  TableWriter zap(rt, dir, transfer::tables::payments());
  const std::string year = cal.yearText();
  // i % 3 picks the bank, so transfers rotate over the three accounts.
  static const char* const kBank[] = {"1 przelew PKO BP", "2 przelew BZ WBK", "3 przelew mBank"};
  for (int i = 0; i < v.payments; ++i) {
    const int d = dayOf(i, v.payments, v.days);
    // Even i is a receipt for a wholesale sale; odd i is a payment of a purchase.
    const bool receipt = i % 2 == 0;
    const auto& perDay = receipt ? payables.sales : payables.purchases;
    // An invoice of day d, or of the nearest day before it with invoices.
    int from = d;
    while (from > 0 && perDay[from].empty()) --from;
    // When no day up to d has invoices of the needed side, the transfer is skipped, so the table
    // can hold fewer rows than v.payments.
    if (from == 0) continue;
    const auto& list = perDay[from];
    // Picks the (i / 2) % size-th invoice of that day. The amount is the full gross when i % 3 ==
    // 0 and half otherwise, so a gross of 244.00 gives 122.00.
    const Document& doc = list[(i / 2) % list.size()];
    const double amount = round2(doc.gross * (i % 3 == 0 ? 1.0 : 0.5));
    std::vector<TableWriter::Field> f = {{"DATA_ZAP", day(cal.day(d))},
                                         {"TYP_ZAP", text("P")},
                                         {"UWAGI", text(kBank[i % 3])},
                                         {"WPLATA", money(receipt ? amount : 0)},
                                         {"WYPLATA", money(receipt ? 0 : amount)},
                                         {"NR_KON", text(doc.contractor)},
                                         {"RODZAJ_DOK", text(receipt ? "FV" : "DO")}};
    // A receipt refers to the sales invoice by number, series FA and year; a payment refers to the
    // purchase by NR_DOS and ROK_DOS.
    if (receipt) {
      f.push_back({"NR_FAK", text(doc.number)});
      f.push_back({"SERIA_FAK", text("FA")});
      f.push_back({"ROK_FAK", text(year)});
    } else {
      f.push_back({"NR_DOS", text(doc.number)});
      f.push_back({"ROK_DOS", text(year)});
    }
    zap.add(f);
  }
  zap.finish();
}

// ------------------------------------------------------------ the ledger

// Accounts that keep settlements: receivables and payables.
bool settled(const std::string& account) { return account.rfind("201-", 0) == 0 || account.rfind("202-", 0) == 0; }

struct History {
  // Debit and credit sums per account and two-digit month text. std::map keeps the keys sorted, so
  // writeTotals emits rows by account, then by month.
  std::map<std::pair<std::string, std::string>, std::pair<double, double>> turnover;  // account, month
  // Settlement keys in first-seen order. They run parallel to settlementBalance, and settlementAt
  // maps "account|distinguisher" to the index shared by both.
  std::vector<std::pair<std::string, std::string>> settlementKeys;                    // account, distinguisher
  std::vector<double> settlementBalance;
  std::unordered_map<std::string, std::size_t> settlementAt;  // account + '|' + distinguisher
  std::uint64_t postings = 0;
};

// One journal document after another for one month, as the run writes them.
class MonthWriter {
 public:
  // Writes the postings (DKR) and journal documents (DOK) tables of one month. Amounts also go
  // into the History passed in, which outlives the writer.
  MonthWriter(storage::Runtime& rt, const std::string& dir, int month, History& h)
      : mm_(transfer::tables::monthText(month)),
        dkr_(rt, dir, transfer::tables::postings(mm_)),
        dok_(rt, dir, transfer::tables::journalDocuments(mm_)),
        h_(h) {}

  // Starts a journal document with a symbol such as "S/00003" and zeroes its position and totals.
  // Call it before post, then call end when the document is done.
  void begin(const std::string& symbol, int serial, Date date, const std::string& text) {
    symbol_ = symbol + "/" + storage::zeroPadded(serial, 5);
    date_ = date;
    text_ = text;
    position_ = 0;
    debit_ = credit_ = 0;
  }
  void post(const std::string& wn, const std::string& ma, double amount, const std::string& what,
            const std::string& distinguisher = "") {
    // Amounts are rounded to cents first. A zero amount posts nothing and uses no position number.
    amount = round2(amount);
    if (amount == 0) return;
    dkr_.add({{"SYM_DOK", text(symbol_)},
              {"POZ_DKR", text(storage::zeroPadded(++position_, 4))},
              {"TRESC_DKR", textCut(what, 40)},
              {"KWOTA", Value::number(amount, 14, 2)},
              {"WN", text(wn)},
              {"MA", text(ma)},
              {"WYROZNIK", text(distinguisher)},
              {"DATA", day(date_)},
              {"KOD_OPE", text("COM")}});
    ++h_.postings;
    // A posting can carry a debit account, a credit account or both, and each side counts toward
    // the document totals and the month turnover. On 201-/202- accounts with a distinguisher, a
    // debit adds to the settlement balance and a credit subtracts. An invoice debit of 122.00
    // followed by a receipt credit of 61.00 leaves 61.00.
    if (!wn.empty()) {
      debit_ += amount;
      h_.turnover[{wn, mm_}].first += amount;
      if (settled(wn) && !distinguisher.empty()) settle(wn, distinguisher, amount);
    }
    if (!ma.empty()) {
      credit_ += amount;
      h_.turnover[{ma, mm_}].second += amount;
      if (settled(ma) && !distinguisher.empty()) settle(ma, distinguisher, -amount);
    }
  }
  void end() {
    // A document that got no postings is not written, so every row in DOK has at least one
    // posting.
    if (position_ == 0) return;
    dok_.add({{"SYM_DOK", text(symbol_)},
              {"DATA_DOK", day(date_)},
              {"TRESC_DOK", textCut(text_, 40)},
              {"LICZBA_DKR", number(position_)},
              {"OBROTY_WN", Value::number(round2(debit_), 15, 2)},
              {"OBROTY_MA", Value::number(round2(credit_), 15, 2)}});
  }
  // Completes both tables; call it once, after the last end of the month.
  void finish() {
    dkr_.finish();
    dok_.finish();
  }

 private:
  void settle(const std::string& account, const std::string& distinguisher, double amount) {
    // try_emplace adds the key with the next free index only when the key is new. added then tells
    // whether the two parallel vectors must grow.
    const auto [at, added] = h_.settlementAt.try_emplace(account + '|' + distinguisher, h_.settlementKeys.size());
    if (added) {
      h_.settlementKeys.emplace_back(account, distinguisher);
      h_.settlementBalance.push_back(0);
    }
    h_.settlementBalance[at->second] += amount;
  }

  std::string mm_;
  TableWriter dkr_, dok_;
  History& h_;
  std::string symbol_, text_;
  Date date_;
  int position_ = 0;
  double debit_ = 0, credit_ = 0;
};

// Postings of a past month shaped like the run's: per day and kind one
// journal document; sales post receivables with day summaries, purchases
// net, VAT and payable, bank transfers both sides. Series and purchase
// distinguishers carry the month so that they never meet the run's.
void writeHistoryMonth(storage::Runtime& rt, const std::string& dir, int year, int month, const Volume& v, History& h) {
  MonthWriter w(rt, dir, month, h);
  // Month 1 gives 'A' and month 11 gives 'K', so November's series are AK, EK and UK.
  const char monthLetter = static_cast<char>('A' + month - 1);
  // Series of the wholesale, export and service kinds.
  const std::string seriesOf[4] = {std::string("A") + monthLetter, "", std::string("E") + monthLetter,
                                   std::string("U") + monthLetter};
  const auto buyers = customers();
  std::vector<std::string> ledgerOf;  // ledger number of each buyer (blank: none yet)
  // Buyers without a ledger number are posted under "00001".
  for (const auto* c : buyers) ledgerOf.push_back(c->ledgerNumber.empty() ? "00001" : c->ledgerNumber);
  // Capped at 28 days so that every date exists in any month.
  const int days = std::min(v.days, 28);
  // One serial per symbol. Indices 0 to 3 are the sales kinds, 4 is purchases and 6 to 8 are the
  // banks.
  int serial[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  static const char* const kSymbols[] = {"S", "G", "R", "H", "Z", "Y", "A", "B", "C"};
  int sale = 0, purchase = 0, payment = 0;
  for (int d = 1; d <= days; ++d) {
    const Date date = Date::fromYmd(year, month, d);
    // Cumulative end index for day d; day d covers the items from the previous end up to this one.
    // With 200000 sales over 28 days, day 1 ends at 7142 and day 28 at exactly 200000.
    const int salesEnd = static_cast<int>(static_cast<long long>(v.sales) * d / days);
    const int purchasesEnd = static_cast<int>(static_cast<long long>(v.purchases) * d / days);
    const int paymentsEnd = static_cast<int>(static_cast<long long>(v.payments) * d / days);
    for (int kind = 0; kind < 4; ++kind) {
      w.begin(kSymbols[kind], ++serial[kind], date, "SPRZEDAŻ");
      double net = 0, vat = 0;
      // Within a day, kind k takes the items sale + k, sale + k + 4, and so on.
      for (int i = sale + kind; i < salesEnd; i += 4) {
        // gross is 100 + (i * 37) % 5000 plus i % 100 cents. The net is gross / 1.22 rounded, and
        // VAT is the remainder, so net + VAT equals gross. For i = 1: gross 137.01, net 112.30,
        // VAT 24.71.
        const double gross = round2(100 + (i * 37) % 5000 + 0.01 * (i % 100));
        net += round2(gross / 1.22);
        vat += gross - round2(gross / 1.22);
        const std::string number = storage::zeroPadded(i / 4 + 1, 5);
        // Retail receipts debit 149 without a distinguisher. The other kinds debit the buyer's
        // 201- account with the distinguisher FV + number + series, which opens a settlement.
        if (kind == 1)
          w.post("149", "", gross, "Sprzedaż detaliczna RA-" + number);
        else
          w.post("201-" + ledgerOf[(i / 4) % ledgerOf.size()], "", gross,
                 "Sprzedaż FV-" + number + "/" + seriesOf[kind], "FV" + number + seriesOf[kind]);
      }
      // The day's net is credited to 700-01 for wholesale and services, 700-02 for retail and
      // 700-03 for export; the VAT goes to 221-01. A zero total posts nothing.
      w.post("", "700-0" + std::to_string(kind == 3 ? 1 : kind + 1), net, "Sprzedaż netto 22%");
      w.post("", "221-01", vat, "VAT należny 22%");
      w.end();
    }
    sale = salesEnd;
    // Each day has one purchase document. Each purchase debits its net to 300-01 and 22% VAT to
    // 221-11, and credits net * 1.22 to the supplier's 202- account with the distinguisher D +
    // month letter + number + two-digit year.
    w.begin("Z", ++serial[4], date, "ZAKUP TOWARÓW");
    for (int i = purchase; i < purchasesEnd; ++i) {
      const double net = round2(200 + (i * 53) % 8000);
      const std::string number = storage::zeroPadded(i + 1, 5);
      const std::string text = "Zakup towarów FV " + std::to_string(40000 + i);
      w.post("300-01", "", net, text);
      w.post("221-11", "", round2(net * 0.22), "VAT naliczony 22% FV " + std::to_string(40000 + i));
      w.post("", "202-" + ledgerOf[i % ledgerOf.size()], round2(net * 1.22), text,
             std::string("D") + monthLetter + number + std::to_string(year % 100));
    }
    purchase = purchasesEnd;
    w.end();
    // Each day has three bank documents, symbols A, B and C. Bank b handles payment indices
    // payment + b in steps of 3 through account 130-0(b+1).
    for (int bank = 0; bank < 3; ++bank) {
      w.begin(kSymbols[6 + bank], ++serial[6 + bank], date, "WYCIĄG BANKOWY");
      for (int i = payment + bank; i < paymentsEnd; i += 3) {
        const std::string account = "130-0" + std::to_string(bank + 1);
        const double amount = round2(50 + (i * 29) % 3000);
        const std::string who = ledgerOf[i % ledgerOf.size()];
        const std::string number = storage::zeroPadded(i + 1, 5);
        // Even i credits a receivable with a wholesale-series distinguisher and debits the bank
        // account. Odd i debits a payable with a purchase-style distinguisher and credits the bank
        // account.
        if (i % 2 == 0) {
          w.post("", "201-" + who, amount, "Zapłata FV " + number, "FV" + number + seriesOf[0]);
          w.post(account, "", amount, "Zapłata FV " + number);
        } else {
          w.post("202-" + who, "", amount, "Zapłata DO " + number,
                 std::string("D") + monthLetter + number + std::to_string(year % 100));
          w.post("", account, amount, "Zapłata DO " + number);
        }
      }
      w.end();
    }
    payment = paymentsEnd;
  }
  w.finish();
}

// Turnovers are written in the map's sorted order and settlements in first-seen order, each amount
// rounded to cents.
void writeTotals(storage::Runtime& rt, const std::string& dir, const History& h) {
  TableWriter obroty(rt, dir, transfer::tables::turnovers());
  for (const auto& [key, sums] : h.turnover)
    obroty.add({{"KONTO", text(key.first)},
                {"MIESIAC", text(key.second)},
                {"OBROTY_WN", Value::number(round2(sums.first), 15, 2)},
                {"OBROTY_MA", Value::number(round2(sums.second), 15, 2)}});
  obroty.finish();
  TableWriter rozlicz(rt, dir, transfer::tables::settlements());
  for (std::size_t k = 0; k < h.settlementKeys.size(); ++k)
    rozlicz.add({{"KONTO", text(h.settlementKeys[k].first)},
                 {"WYROZNIK", text(h.settlementKeys[k].second)},
                 {"SALDO", Value::number(round2(h.settlementBalance[k]), 15, 2)}});
  rozlicz.finish();
}

}  // namespace

// Each of the three counts is scaled, rounded to nearest, and kept at least 1; days and
// historyMonths stay as they are. A factor of 0.05 gives 10000, 2500 and 1000; a factor of
// 0.000001 gives 0.7 truncated to 0, raised to 1.
Volume Volume::scaled(double factor) {
  Volume v;
  auto times = [factor](int n) { return std::max(1, static_cast<int>(n * factor + 0.5)); };
  v.sales = times(v.sales);
  v.purchases = times(v.purchases);
  v.payments = times(v.payments);
  return v;
}

LargeInstallation installLarge(const std::string& root, Date today, const Volume& v) {
  // The history takes the historyMonths months just before today's month in the same year, so
  // today's month must be later. December with 11 history months covers months 1 to 11.
  if (today.month() <= v.historyMonths) throw std::runtime_error("the history needs a later month");
  // The demo installation is written first; the tables below replace or add to its files.
  const DemoInstallation demo = installDemo(root, today);
  LargeInstallation out{demo.layout, today, 0, 0};
  const DemoLayout& l = demo.layout;
  storage::Runtime rt{storage::DriveMap{}};
  const Calendar cal(today);

  switchOffOtherKinds(rt, l.program);
  Payables payables;
  // days + 1 slots, so that a day indexes its list directly.
  payables.sales.resize(v.days + 1);
  payables.purchases.resize(v.days + 1);
  writeSales(rt, l.source, cal, v, payables);
  writePurchases(rt, l.source, cal, v, payables);
  writePayments(rt, l.source, cal, v, payables);

  History h;
  // m runs from month - historyMonths to month - 1; for December with 11 months, that is 1 to 11.
  // All months share h.
  for (int m = today.month() - v.historyMonths; m < today.month(); ++m)
    writeHistoryMonth(rt, l.ledger, cal.year(), m, v, h);
  writeTotals(rt, l.ledger, h);
  // Closes any area still open before the counts are returned.
  rt.workspace.closeAll();
  out.historyPostings = h.postings;
  out.settlements = h.settlementKeys.size();
  return out;
}

}  // namespace scale_bench
