// Widths chosen here where the source system's files leave them open:
//
// | table        | field                         | choice  | why                                        |
// |--------------|-------------------------------|---------|--------------------------------------------|
// | all          | NR_KON                        | C 5     | contractor number, 5 digits                |
// | all          | NR_DOK, NR_DOS, NR_ZAP, NR_FAK| C 5     | document numbers "00012"                   |
// | all          | ROK_*                         | C 4     | year "2026"                                |
// | all          | RODZAJ_DOK / SERIA_FAK        | C 2     | "FV", "PZ" / "FA"                          |
// | all          | NR_MAG, DO_MAG                | C 3     | "001"                                      |
// | all          | amounts                       | N 12.2  | money                                      |
// | all          | ILOSC                         | N 12.3  | quantities in kg and pieces                |
// | KON, SPR_N   | NAZWA_KON / MIASTO / ADRES    | C 40/25/40 | as in the ledger's dictionary           |
// | KON, SPR_N   | ID_KON                        | C 13    | 123-456-78-90                              |
// | SPR_N        | WART_VAT3                     | N 12.2  | VAT at slot 3, for the rules               |
// | SPR_N        | WART_BRUT                     | N 12.2  | gross value                                |
// | SPR_P        | LP, INDEKS, NAZWA_TOW, JM, STAWKA, CENA, WARTOSC | line of an invoice       |
// | SPR_T        | LINIA                         | C 80    | the fixed columns end at 66                |
// | DOS_N        | OPIS_FAK                      | C 20    | supplier's invoice number                  |
// | DOS_N        | RODZAJ                        | C 1     | "T" goods, "U" services (read by the rules)|
// | N_R, ZAP_R   | NUMER_FAK / NUMER_DOS         | C 10    | sale "00105/FA" / purchase "00004/26"      |
// | N_R          | OPIS_FAK                      | C 20    | the document as its issuer numbered it     |
// | ZAP_R        | TRESC / UWAGI                 | C 40/30 | the item's description / remarks           |
// | SL_MAG       | NAZWA_MAG / GRUPA_MAG         | C 30 / C 2 |                                         |
// | TOW          | INDEKS / GRUPA_TOW            | C 15 / C 3 |                                         |
// | KP/KW _N     | OPIS                          | C 30    | the document's description                 |
// | KP/KW _P     | TRESC                         | C 40    |                                            |
// | KP/KW _P     | KONTO_WN / KONTO_MA           | C 15    | ledger account                             |
// | RAPKAS       | STAN_POCZ / STAN_KON          | N 12.2  | opening / closing cash                     |
// | ZAP          | UWAGI                         | C 30    | first character: bank digit                |
// | ZAP          | TYP_ZAP                       | C 1     | "P" transfer, "Q" netting, "G" cash        |
#include "transfer/tables/source_tables.h"

#include <string>

namespace transfer::tables {

namespace {

storage::Structure contractorFields() {
  return {chr("NR_KON", 5), chr("NAZWA_KON", 40), chr("NAZWA_KON2", 40), chr("MIASTO", 25),   chr("ADRES", 40),
          chr("KOD", 6),    chr("NAZWA_BAN", 30), chr("KONTO_BAN", 32),  chr("GRUPA_KON", 3), chr("ID_KON", 13)};
}

}  // namespace

TableDef sourceContractors() { return {"KON", contractorFields(), {}}; }

TableDef salesDocuments(std::string_view name) {
  return {std::string(name),
          {chr("RODZAJ_DOK", 2),    chr("SERIA_FAK", 2),     chr("NR_DOK", 5),        chr("ROK_DOK", 4),
           date("DATA_DOK"),        chr("NR_KON", 5),        chr("NAZWA_KON", 40),    chr("MIASTO", 25),
           chr("ADRES", 40),        chr("ID_KON", 13),       date("DATA_VAT"),        date("DATA_PLA"),
           chr("NR_MAG", 3),        num("WART_NET1", 12, 2), num("WART_NET2", 12, 2), num("WART_NET3", 12, 2),
           num("WART_NET0", 12, 2), num("WART_NET_", 12, 2), num("WART_VAT1", 12, 2), num("WART_VAT2", 12, 2),
           num("WART_VAT3", 12, 2), num("WART_BRUT", 12, 2), num("WART_ZAK", 12, 2),  num("WART_ZAP", 12, 2),
           num("WPLATA", 12, 2),    chr("EXPORT", 1),        chr("ZALICZKI", 1)},
          {}};
}

TableDef salesLines() {
  return {"SPR_P",
          {chr("RODZAJ_DOK", 2), chr("SERIA_FAK", 2), chr("NR_DOK", 5), chr("ROK_DOK", 4), num("LP", 3),
           chr("INDEKS", 15), chr("NAZWA_TOW", 40), num("ILOSC", 12, 3), chr("JM", 4), num("CENA", 12, 2),
           chr("STAWKA", 2), num("WARTOSC", 12, 2), num("CENA_ZAK", 12, 2)},
          {}};
}

TableDef salesAdvanceLines() {
  return {
      "SPR_T", {chr("RODZAJ_DOK", 2), chr("SERIA_FAK", 2), chr("NR_DOK", 5), chr("ROK_DOK", 4), chr("LINIA", 80)}, {}};
}

TableDef purchases() {
  return {"DOS_N",
          {chr("ROK_DOS", 4), chr("NR_DOS", 5), chr("NR_KON", 5), chr("OPIS_FAK", 20), date("DATA_FAK"),
           date("DATA_WPL"), date("TERMIN"), chr("RODZAJ", 1), num("WART_NET1", 12, 2), num("WART_NET2", 12, 2),
           num("WART_NET0", 12, 2), num("WART_NET_", 12, 2), num("WART_VAT1", 12, 2), num("WART_VAT2", 12, 2),
           num("WART_BRUT", 12, 2), chr("NR_MAG", 3)},
          {}};
}

TableDef warehouseDictionary() { return {"SL_MAG", {chr("NR_MAG", 3), chr("NAZWA_MAG", 30), chr("GRUPA_MAG", 2)}, {}}; }

TableDef goods() {
  return {"TOW",
          {chr("INDEKS", 15), chr("NAZWA_TOW", 40), chr("GRUPA_TOW", 3), chr("JM", 4), chr("STAWKA", 2),
           num("CENA_ZAK", 12, 2), num("CENA_SPR", 12, 2)},
          {}};
}

TableDef warehouseHeaders(std::string_view warehouse) {
  return {"DOK" + std::string(warehouse) + "N",
          {chr("RODZAJ_DOK", 2), chr("NR_MAG", 3), chr("NR_DOK", 5), chr("ROK_DOK", 4), date("DATA_DOK"),
           chr("DO_MAG", 3), chr("NR_KON", 5), num("WART_ZAK", 12, 2), chr("GRUPA_MAG", 2), chr("OPIS", 30)},
          {}};
}

TableDef warehouseLines(std::string_view warehouse) {
  return {"DOK" + std::string(warehouse) + "P",
          {chr("RODZAJ_DOK", 2), chr("ROK_DOK", 4), chr("NR_MAG", 3), chr("NR_DOK", 5), date("DATA_DOK"),
           chr("INDEKS", 15), num("ILOSC", 12, 3), num("CENA_ZAK", 12, 2)},
          {}};
}

TableDef cashHeaders(std::string_view prefix, std::string_view reg) {
  return {std::string(prefix) + std::string(reg) + "_N",
          {chr("ROK_ZAP", 4), chr("NR_ZAP", 5), date("DATA_ZAP"), chr("NR_KON", 5), chr("OPIS", 30)},
          {}};
}

TableDef cashLines(std::string_view prefix, std::string_view reg) {
  return {std::string(prefix) + std::string(reg) + "_P",
          {chr("ROK_ZAP", 4), chr("NR_ZAP", 5), chr("TRESC", 40), num("WPLATA", 12, 2), num("WYPLATA", 12, 2),
           chr("RODZAJ_DOK", 2), chr("NR_DOS", 5), chr("ROK_DOS", 4), chr("SERIA_FAK", 2), chr("ROK_FAK", 4),
           chr("NR_FAK", 5), chr("KONTO_WN", 15), chr("KONTO_MA", 15)},
          {}};
}

TableDef cashReports(std::string_view reg) {
  return {reg.empty() ? std::string("RAP_KAS") : "RAPKAS" + std::string(reg),
          {chr("NR_DOK", 5), chr("ROK_DOK", 4), date("DATA_OD"), date("DATA_DO"), num("STAN_POCZ", 12, 2),
           num("STAN_KON", 12, 2)},
          {}};
}

TableDef payments() {
  return {"ZAP",
          {date("DATA_ZAP"), chr("TYP_ZAP", 1), chr("UWAGI", 30), num("WPLATA", 12, 2), num("WYPLATA", 12, 2),
           chr("NR_KON", 5), chr("RODZAJ_DOK", 2), chr("ROK_DOS", 4), chr("NR_DOS", 5), chr("SERIA_FAK", 2),
           chr("ROK_FAK", 4), chr("NR_FAK", 5)},
          {}};
}

// An open item is what a contractor's document still leaves to pay: WN
// what the contractor owes us (a sale, NUMER_FAK), MA what we owe (a
// purchase, NUMER_DOS, with the supplier's own number in OPIS_FAK as in
// DOS_N); a correction is negative on the same side.
TableDef openItems() {
  return {"N_R",
          {chr("NR_KON", 5), chr("RODZAJ_DOK", 2), chr("NUMER_FAK", 10), chr("NUMER_DOS", 10), chr("OPIS_FAK", 20),
           date("DATA_FAK"), date("DATA_DOK"), num("WN", 12, 2), num("MA", 12, 2)},
          {{"N_R", "NR_KON"}}};
}

TableDef settledPayments() {
  return {"ZAP_R",
          {chr("NR_KON", 5), date("DATA_ZAP"), chr("TYP_ZAP", 1), chr("RODZAJ_DOK", 2), chr("NUMER_FAK", 10),
           chr("NUMER_DOS", 10), num("WPLATA", 12, 2), num("WYPLATA", 12, 2), chr("TRESC", 40), chr("UWAGI", 30)},
          {}};
}

TableDef advanceValues() {
  return {"ZAL_RR",
          {chr("RODZAJ_DOK", 2), chr("SERIA_FAK", 2), chr("NR_DOK", 5), chr("ROK_DOK", 4), chr("FAK_ZAL", 16),
           date("DATA_ZAL"), num("WART_NET1", 12, 2), num("WART_NET2", 12, 2), num("WART_NET3", 12, 2),
           num("WART_NET4", 12, 2), num("WART_NET0", 12, 2), num("WART_NET_", 12, 2), num("WART_VAT1", 12, 2),
           num("WART_VAT2", 12, 2), num("WART_VAT3", 12, 2), num("WART_VAT4", 12, 2), num("WART_ZAP", 12, 2)},
          {}};
}

}  // namespace transfer::tables
