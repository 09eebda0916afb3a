// Accounts used (see the chart in demo_data.cc): 100 cash, 130 bank, 149 cash
// in transit, 201/202 receivables/payables per ledger contractor number,
// 221 VAT, 234 employees, 300 purchase clearing, 310 materials and 330 goods
// per warehouse, 332 goods issued but not yet invoiced per warehouse (the
// warehouse issues credit stock against it, the sales' cost of goods sold
// clears it, so the cost is posted once), 401/402 costs, 490 cost clearing, 700/702 sales, 731 cost
// of goods sold per warehouse, 840 advances received.
#include "transfer/demo/posting_rules.h"

namespace transfer::demo {

namespace {

// Settlement distinguishers: a sales invoice "FV00012FA", a purchase
// "DO0001226". Sales and purchases post them and cash, bank and netting
// settle them with the same text built from their own fields.
const char* const kSalesDistinguisher = "RODZAJ_DOK+NR_DOK+SERIA_FAK";
const char* const kSettledSale = "RODZAJ_DOK+NR_FAK+SERIA_FAK";
const char* const kPurchaseDistinguisher = "\"DO\"+NR_DOS+RIGHT(ROK_DOS,2)";
const char* const kReceivable = "\"201-\"+FIRMY->NR_KON";
const char* const kPayable = "\"202-\"+FIRMY->NR_KON";

void add(std::vector<PostingRule>& out, PostingRule r) { out.push_back(std::move(r)); }

void purchaseRules(std::vector<PostingRule>& out, const std::string& kod, const std::string& kind,
                   const std::string& netAccount, const std::string& label) {
  const std::string is = "RODZAJ=\"" + kind + "\"";
  const std::string text = "\"" + label + " \"+TRIM(OPIS_FAK)";
  add(out, {kod, kod, "IIF(" + is + ",WART_NET1+WART_NET2+WART_NET0+WART_NET_,0)", "\"" + netAccount + "\"", "", text,
            "", "", "DATA_WPL", ""});
  add(out, {kod, "", "IIF(" + is + ",WART_VAT2,0)", "\"221-11\"", "", "\"VAT naliczony 22% \"+TRIM(OPIS_FAK)", "", "",
            "DATA_WPL", ""});
  add(out, {kod, "", "IIF(" + is + ",WART_VAT1,0)", "\"221-12\"", "", "\"VAT naliczony 7% \"+TRIM(OPIS_FAK)", "", "",
            "DATA_WPL", ""});
  add(out,
      {kod, "", "IIF(" + is + ",WART_BRUT,0)", "", kPayable, text, kPurchaseDistinguisher, "TERMIN", "DATA_WPL", ""});
}

// One row per sales kind: the receivable of every document; net and VAT go
// to the day's summary postings.
void salesRules(std::vector<PostingRule>& out, const std::string& kod, const std::string& label) {
  // Retail receipts have no contractor: their takings go through cash in
  // transit until the shop's cash report brings them in.
  add(out,
      {kod, kod, "WART_ZAP", "IIF(EMPTY(NR_KON),\"149\"," + std::string(kReceivable) + ")", "",
       "\"" + label + " \"+RODZAJ_DOK+\"-\"+NR_DOK+\"/\"+SERIA_FAK", kSalesDistinguisher, "DATA_PLA", "DATA_DOK", ""});
}

void warehouseRule(std::vector<PostingRule>& out, const std::string& kod, const std::string& debit,
                   const std::string& credit, const std::string& text) {
  add(out, {kod, kod, "WART_ZAK", debit, credit, text, "", "", "DATA_DOK", ""});
}

// Cash lines: the register's account against the account entered on the
// line, else the settled invoice's contractor, else cash in transit.
void cashRules(std::vector<PostingRule>& out, char code) {
  const std::string kod(1, code);
  const std::string cash = "\"" + cashAccount(code) + "\"";
  const std::string other = "IIF(RODZAJ_DOK=\"DO\"," + std::string(kPayable) + ",IIF(LEFT(RODZAJ_DOK,1)$\"FRP\"," +
                            kReceivable + ",\"149\"))";
  const std::string settles = "IIF(RODZAJ_DOK=\"DO\"," + std::string(kPurchaseDistinguisher) + "," + kSettledSale + ")";
  add(out, {kod, kod, "WPLATA", cash, "IIF(EMPTY(KONTO_MA)," + other + ",KONTO_MA)",
            "KPW+\" \"+NR_ZAP+\" \"+TRIM(TRESC)", "IIF(EMPTY(KONTO_MA)," + settles + ",\"\")", "", "DATA_ZAP", ""});
  add(out, {kod, "", "WYPLATA", "IIF(EMPTY(KONTO_WN)," + other + ",KONTO_WN)", cash,
            "KPW+\" \"+NR_ZAP+\" \"+TRIM(TRESC)", "IIF(EMPTY(KONTO_WN)," + settles + ",\"\")", "", "DATA_ZAP", ""});
}

// Bank transfers: one side per payment; the generator adds the bank side.
void bankRules(std::vector<PostingRule>& out, const std::string& kod) {
  const std::string text =
      "\"Zapłata \"+IIF(RODZAJ_DOK=\"DO\",\"DO \"+NR_DOS+\"/\"+ROK_DOS,RODZAJ_DOK+\" \"+NR_FAK+\"/\"+SERIA_FAK)";
  add(out, {kod, kod, "WPLATA", "", kReceivable, text, kSettledSale, "", "DATA_ZAP", ""});
  add(out, {kod, "", "WYPLATA", kPayable, "", text, kPurchaseDistinguisher, "", "DATA_ZAP", ""});
}

void summaryRule(std::vector<PostingRule>& out, const std::string& code, const std::string& wn, const std::string& ma,
                 const std::string& text) {
  add(out, {"*", code, "_KWOTA", wn, ma, text, "", "", "", ""});
}

}  // namespace

std::string cashAccount(char code) {
  if (code >= '1' && code <= '9') return std::string("100-0") + code;
  switch (code) {
    case 'I':
      return "100-11";
    case 'L':
      return "100-14";
    case 'O':
      return "100-17";
    default:
      return "100-00";  // "K", the single register
  }
}

std::vector<PostingRule> demoPostingRules() {
  std::vector<PostingRule> out;
  purchaseRules(out, "Z", "T", "300-01", "Zakup towarów");
  purchaseRules(out, "Y", "U", "402", "Zakup usług");

  // Receipts of the main warehouse are posted per goods group ("Q"); the
  // other warehouses' receipts per document ("P"), packaging as materials.
  const std::string stock = "IIF(NR_MAG=\"003\",\"310-\",\"330-\")+NR_MAG";
  warehouseRule(out, "Q", "\"330-\"+NR_MAG", "\"300-01\"", "\"PZ \"+NR_DOK+\"/\"+NR_MAG+\" gr. \"+GRUPA_TOW");
  add(out, {"P", "P", "IIF(NR_MAG=\"001\",0,WART_ZAK)", stock, "\"300-01\"", "\"PZ \"+NR_DOK+\"/\"+NR_MAG", "", "",
            "DATA_DOK", ""});
  // Transfers and issues come summed per day and warehouse pair.
  warehouseRule(out, "M", "\"330-\"+DO_MAG", "\"330-\"+NR_MAG", "\"Przesunięcia MM z mag. \"+NR_MAG+\" do \"+DO_MAG");
  warehouseRule(out, "N", "\"332-\"+NR_MAG", "\"330-\"+NR_MAG", "\"Wydania \"+RODZAJ_DOK+\" z mag. \"+NR_MAG");
  warehouseRule(out, "F", "\"330-\"+NR_MAG", "\"490\"",
                "\"Przyjęcie \"+RODZAJ_DOK+\" \"+NR_DOK+\"/\"+NR_MAG+\" gr. \"+GRUPA_MAG");
  warehouseRule(out, "X", "\"401\"", stock, "\"Rozchód wewnętrzny \"+RODZAJ_DOK+\" \"+NR_DOK+\"/\"+NR_MAG");

  salesRules(out, "S", "Sprzedaż hurtowa");
  salesRules(out, "G", "Sprzedaż detaliczna");
  salesRules(out, "R", "Sprzedaż eksportowa");
  salesRules(out, "H", "Sprzedaż usług");

  for (char code : std::string("K123456789ILO")) cashRules(out, code);

  bankRules(out, "A");
  bankRules(out, "B");
  bankRules(out, "C");

  // Nettings: the receivable and the payable of one contractor.
  add(out, {"J", "J", "WPLATA", "", kReceivable, "\"Kompensata \"+RODZAJ_DOK+\" \"+NR_FAK+\"/\"+SERIA_FAK",
            kSettledSale, "", "DATA_ZAP", ""});
  add(out, {"J", "", "WYPLATA", kPayable, "", "\"Kompensata DO \"+NR_DOS+\"/\"+ROK_DOS", kPurchaseDistinguisher, "",
            "DATA_ZAP", ""});

  // Day summaries of the sales kinds, found by sum code whatever the kind.
  const std::string revenue = "IIF(_KOD=\"H\",\"702-01\",\"700-0\"+IIF(_KOD=\"G\",\"2\",IIF(_KOD=\"R\",\"3\",\"1\")))";
  summaryRule(out, "V7   ", "", "\"221-02\"", "\"VAT należny 7%\"");
  summaryRule(out, "V22  ", "", "\"221-01\"", "\"VAT należny 22%\"");
  summaryRule(out, "N7   ", "", revenue, "\"Sprzedaż netto 7%\"");
  summaryRule(out, "N22  ", "", revenue, "\"Sprzedaż netto 22%\"");
  summaryRule(out, "N0   ", "", revenue, "\"Sprzedaż netto 0%\"");
  summaryRule(out, "NEX  ", "", "\"700-03\"", "\"Sprzedaż eksportowa 0%\"");
  summaryRule(out, "NZW  ", "", revenue, "\"Sprzedaż zwolniona\"");
  summaryRule(out, "G7   ", "", "\"700-02\"", "\"Paragony 7%\"");
  summaryRule(out, "G22  ", "", "\"700-02\"", "\"Paragony 22%\"");
  summaryRule(out, "KV7  ", "", "\"221-02\"", "\"Korekty VAT 7%\"");
  summaryRule(out, "KV22 ", "", "\"221-01\"", "\"Korekty VAT 22%\"");
  summaryRule(out, "KN7  ", "", revenue, "\"Korekty sprzedaży 7%\"");
  summaryRule(out, "KN22 ", "", revenue, "\"Korekty sprzedaży 22%\"");
  summaryRule(out, "ZALSU", "\"840-01\"", "", "\"Rozliczenie zaliczek\"");
  summaryRule(out, "WZAK ", "\"731-\"+_MAGAZYN", "\"332-\"+_MAGAZYN", "\"Koszt sprzedanych towarów mag. \"+_MAGAZYN");
  summaryRule(out, "GWZAK", "\"731-\"+_AMAG[I]", "\"332-\"+_AMAG[I]", "\"Koszt sprzedaży detalicznej mag. \"+_AMAG[I]");
  return out;
}

}  // namespace transfer::demo
