// Widths and keys chosen here where the ledger's files leave them open:
//
// | table    | field / index    | choice                                   | why |
// |----------|------------------|------------------------------------------|---------------------------------------------|
// | DOK_mm   | TRESC_DOK        | C 40                                     | kind names and the cash texts with label |
// | DOK_mm   | LICZBA_DKR       | N 5                                      | postings of one day | | DOK_mm   |
// OBROTY_WN/_MA    | N 15.2                                   | a day's turnover                             | | DOK_mm
// | DOK_mm_N         | SYM_DOK                                  | journal number order                         | |
// DKR_mm   | POZ_DKR          | C 4                                      | "0001" | | DKR_mm   | TRESC_DKR        | C
// 40                                     | posting texts                                | | DKR_mm   | KWOTA | N 14.2
// |                                              | | DKR_mm   | KOD_OPE          | C 3 | "COM" | | DKR_mm   | UWAGI | C
// 10                                     | bank postings mark "(A)"                     | | DKR_mm   | DKR_mm_N |
// SYM_DOK+POZ_DKR                          | postings of a journal document               | | DKR_mm   | DKR_mm_W / _M
// | WN+SYM_DOK / MA+SYM_DOK                  | postings of an account, debit / credit       | | REJ_mm   | NR_REJ | C 3
// | register numbers of the configuration        | | REJ_mm   | NR_ZRO           | C 20 | "FV-00012/FA/26" and supplier
// numbers        | | REJ_mm   | REJ_mm_N / _Z    | SYM_DOK+POZ_DKR / NR_REJ+NR_ZRO          | by posting / by register
// and source number   | | KONTA    | NAZWA            | C 50                                     | account name for the
// ledger's screens        | | OBROTY   | OBROTY_WN/_MA    | N 15.2                                   | | | OBROTY   |
// OBROTY           | KONTO+MIESIAC                            | the posting engine's look-up                 | |
// ROZLICZ  | WYROZNIK         | C 14                                     | holds a whole SW() key (14 characters) | |
// ROZLICZ  | ROZLICZ          | KONTO+WYROZNIK                           | look-up by account + SW(distinguisher) | |
// PLAN     | KONTO_SYN        | C 3                                      | synthetic account | | PLAN     | STRUKTURA
// | C 15                                     | as wide as an account                        | | PLAN     | PLAN |
// KONTO_SYN                                |                                              | | FIRMY    | NR_KON | C 5
// | 5 digits                                     | | FIRMY    | ID_KON           | C 13 | 123-456-78-90 | | FIRMY    |
// FIRMY_NR         | NR_KON                                   |                                              | | FIRMY
// | FIRMY_NA         | UPPER(NAZWA_KON)                         | by name                                      | |
// FIRMY    | FIRMY_AD         | UPPER(MIASTO+ADRES)                      | by town and street | | FIRMY    | FIRMY_NI
// | PADR(STRTRAN(ID_KON,"-",""),13)          | tax identifier without dashes, fixed width   |
#include "transfer/tables/ledger_tables.h"

#include <string>

namespace transfer::tables {

TableDef journalDocuments(std::string_view month) {
  std::string name = "DOK_" + std::string(month);
  return {name,
          {chr("SYM_DOK", 7), date("DATA_DOK"), chr("TRESC_DOK", 40), num("LICZBA_DKR", 5), num("OBROTY_WN", 15, 2),
           num("OBROTY_MA", 15, 2)},
          {{name + "_N", "SYM_DOK"}}};
}

TableDef postings(std::string_view month) {
  std::string name = "DKR_" + std::string(month);
  return {name,
          {chr("SYM_DOK", 7), chr("POZ_DKR", 4), chr("TRESC_DKR", 40), num("KWOTA", 14, 2), chr("WN", kAccountWidth),
           chr("MA", kAccountWidth), chr("WYROZNIK", kDistinguisherWidth), date("TERMIN"), date("DATA"),
           chr("KOD_OPE", 3), chr("UWAGI", 10)},
          {{name + "_N", "SYM_DOK+POZ_DKR"}, {name + "_W", "WN+SYM_DOK"}, {name + "_M", "MA+SYM_DOK"}}};
}

TableDef vatRegister(std::string_view month) {
  std::string name = "REJ_" + std::string(month);
  return {
      name,
      {chr("SYM_DOK", 7), chr("POZ_DKR", 4), chr("NR_REJ", 3), chr("NR_ZRO", 20), date("DATA_ZRO"), date("DATA_VAT"),
       date("TERMIN"), chr("NR_KON", 5), chr("NAZWA_KON", 40), chr("MIASTO", 25), chr("ADRES", 40), chr("ID_KON", 13)},
      {{name + "_N", "SYM_DOK+POZ_DKR"}, {name + "_Z", "NR_REJ+NR_ZRO"}}};
}

TableDef accounts() { return {"KONTA", {chr("KONTO", kAccountWidth), chr("NAZWA", 50)}, {{"KONTA", "KONTO"}}}; }

TableDef contractorGroups() { return {"GRUPY", {chr("KOD", 3), chr("NAZWA", 30)}, {{"GRUPY", "KOD"}}}; }

TableDef turnovers() {
  return {"OBROTY",
          {chr("KONTO", kAccountWidth), chr("MIESIAC", 2), num("OBROTY_WN", 15, 2), num("OBROTY_MA", 15, 2)},
          {{"OBROTY", "KONTO+MIESIAC"}}};
}

TableDef settlements() {
  return {"ROZLICZ",
          {chr("KONTO", kAccountWidth), chr("WYROZNIK", 14), num("SALDO", 15, 2)},
          {{"ROZLICZ", "KONTO+WYROZNIK"}}};
}

TableDef chartOfAccounts() {
  return {"PLAN",
          {chr("KONTO_SYN", 3), chr("NAZWA", 50), chr("STRUKTURA", kAccountWidth), chr("ROZLICZANE", 1)},
          {{"PLAN", "KONTO_SYN"}}};
}

TableDef contractorDictionary() {
  return {"FIRMY",
          {chr("NR_KON", 5), chr("NAZWA_KON", 40), chr("NAZWA_KON2", 40), chr("MIASTO", 25), chr("ADRES", 40),
           chr("KOD", 6), chr("NAZWA_BAN", 30), chr("KONTO_BAN", 32), chr("GRUPA_KON", 3), chr("ID_KON", 13),
           chr("SKROT", 3)},
          // The order the contractor update opens them in.
          {{"FIRMY_NR", "NR_KON"},
           {"FIRMY_NA", "UPPER(NAZWA_KON)"},
           {"FIRMY_AD", "UPPER(MIASTO+ADRES)"},
           {"FIRMY_NI", "PADR(STRTRAN(ID_KON,\"-\",\"\"),13)"}}};
}

std::vector<TableDef> monthlyLedgerTables(std::string_view month) {
  return {postings(month), journalDocuments(month), vatRegister(month)};
}

}  // namespace transfer::tables
