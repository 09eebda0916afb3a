/*
 * Writes the operator console tables of the demo's program directory. The operator, menu and help
 * tables get rows from static arrays, and the special-password and config tables stay empty. The
 * table definitions are built by the local *Table functions. Operator and menu rows carry a TEST
 * value from console::recordSignature, computed from the row's code or option number together with
 * its priority or threshold. Operator passwords are stored through console::storedPassword rather
 * than as typed. Menu procedures are expression texts that use the ledger directories' variables
 * and today's month, so the options follow whatever installation they run in.
 */
#include "transfer/demo/demo_operators.h"

#include "console/password_cipher.h"
#include "transfer/demo/demo_data.h"
#include "transfer/tables/table_writer.h"

namespace transfer::demo {

namespace {

using tables::chr;
using tables::num;

// SL_OPE has one index, SL_OPE_H, on HASLO.
tables::TableDef operatorsTable() {
  return {"SL_OPE",
          {chr("KOD", 4), chr("NAZWA", 20), chr("HASLO", 6), num("PRIORYTET", 2), chr("BIERNY", 2), chr("NR_KASY", 2),
           chr("TEST", 6)},
          {{"SL_OPE_H", "HASLO"}}};
}

// MENU is indexed on OPCJA, the option number.
tables::TableDef menuTable() {
  return {"MENU",
          {num("OPCJA", 3), chr("TRESC", 36), chr("PROCEDURA", 160), chr("HBAZA", 8), num("PRIORYTET", 2),
           chr("WARUNEK", 40), chr("WAR_OPE", 20), chr("UWAGI", 20), chr("TEST", 6)},
          {{"MENU", "OPCJA"}}};
}

// HELP, HASLA and CONFIG have an empty index list. HELP's OPIS has type 'M' and width 10.
tables::TableDef helpTable() { return {"HELP", {chr("BASE", 8), {"OPIS", 'M', 10, 0}}, {}}; }
tables::TableDef passwordsTable() { return {"HASLA", {chr("OPIS", 30), chr("HASLO", 6)}, {}}; }
tables::TableDef configTable() { return {"CONFIG", {chr("HASLO", 6)}, {}}; }

// `threshold` is written as PRIORYTET. `condition` and `operators` default to empty, so most
// entries give only five values.
struct Option {
  int number;
  const char* title;  // UTF-8
  const char* procedure;
  const char* topic;
  int threshold;
  const char* condition = "";
  const char* operators = "";
};

// The ledger's directories come from CONFIPO's publics, the month from
// today's date, so the options follow the installation.
const Option kOptions[] = {
    {1, "Pobranie dekretów z fakturo-u", "POBRANIE()", "POBRANIE", 5},
    {2, "Słowniki", "MENU(2)", "SLOWNIKI", 0},
    {20, "Kontrahenci",
     "PRZEGLADAJ(_SCIE_FIR+'FIRMY','FIRMY','V1',_SCIE_FIR+'FIRMY_NR',_PRIORYTET>=5,"
     "_SCIE_FIR+'GRUPY',_SCIE_FIR+'GRUPY')",
     "FIRMY", 0},
    {21, "Plan kont", "PRZEGLADAJ(_SCIE_FK+'KONTA','KONTA','V1',_SCIE_FK+'KONTA',.F.)", "KONTA", 0},
    // The source system's payments, settled against the open items of the
    // row's contractor (the settlement pickers in the columns Faktura and
    // Zakup).
    {26, "Rozliczenia zapłat",
     "PRZEGLADAJ(_SCIE+'ZAP_R','ZAP_R','V1','',.T.,_SCIE+'N_R',_SCIE+'N_R',"
     "'NR_KON==ZAP_R->NR_KON')",
     "ZAPLATY", 5},
    {3, "Dziennik miesiąca",
     "PRZEGLADAJ(_SCIE_FK+'DKR_'+STRZERO(MONTH(DATE()),2),'DKR','V1','',.F.,'','','','DZIENNIK MIESIĄCA')", "DZIENNIK",
     0},
    {4, "Ustawienia", "MENU(4)", "USTAW", 0},
    {40, "Warianty wydruku", "PARAMDRUK(1)", "WYDRUK", 0},
    {41, "Kolory", "USTAW_KOLOR()", "KOLORY", 0},
    {42, "Zmiana hasła", "ZMIANA_HASLA()", "HASLO", 0},
    {43, "Zlecenia serwisowe", "UNI()", "SERWIS", 10},
    {44, "Zamknięcie roku", "", "ROK", 0, "YEAR(DATE())<2000"},
    {45, "Rozliczenie kasy", "", "KASA", 0, "", "ADM"},
    {46, "Progi dostępu do opcji", "USTAW_DOSTEP()", "PROGI", 9},
    // Deleted contractors stay in the table: its other indexes are not
    // rebuilt here, so it is not packed.
    {47, "Indeks kontrahentów", "PASEK(),SORTUJ(_SCIE_FIR+'FIRMY',_SCIE_FIR+'FIRMY_NR','NR_KON',,,,.F.),PASEK()",
     "INDEKS", 5},
};

// `key` is matched against an Option's `topic`, which is written as HBAZA; for example, option 1
// points at "POBRANIE".
struct Topic {
  const char* key;
  const char* text;  // UTF-8, lines joined by CR LF
};

const Topic kTopics[] = {
    {"PROG",
     "Kartoteka - konsola operatora.\r\n\r\nStrzałki wybierają opcję, Enter ją uruchamia, Esc wraca do "
     "poprzedniego poziomu menu. F11 - zmiana operatora, Alt-K - kalkulator.\r\nMenu główne kończy się "
     "opcją KONIEC PRACY."},
    {"POBRANIE",
     "Pobranie dekretów miesiąca z fakturo-u do FK LEDGO: wybór miesiąca i dni, potem rodzaje "
     "dokumentów po kolei. Dekrety otrzymują kod operatora."},
    {"SLOWNIKI", "Słowniki księgi: kontrahenci i plan kont; rozliczenia zapłat kontrahentów."},
    {"FIRMY", "Słownik kontrahentów. F8 lub Ctrl-T w kolumnie grupy otwiera słownik grup."},
    {"KONTA", "Plan kont (tylko do odczytu)."},
    {"ZAPLATY",
     "Zapłaty kontrahentów. Enter w kolumnie Faktura pokazuje nierozliczone faktury kontrahenta "
     "z wiersza, w kolumnie Zakup jego nierozliczone zakupy. Ins zaznacza pozycje, Esc kończy "
     "wybór; po podaniu daty, uwag i typu zapłaty zaznaczone pozycje stają się wierszami zapłat, "
     "a wiersz bez kwot znika. F7 dodaje nowy wiersz."},
    {"DZIENNIK",
     "Dekrety bieżącego miesiąca (tylko do odczytu). Po wyjściu z przeglądania Esc - wydruk "
     "dziennika: WYDRUK drukuje według wariantu nr 1, KONIEC kończy."},
    {"USTAW",
     "Ustawienia stanowiska: warianty wydruku, kolory, hasło operatora, progi dostępu, indeks "
     "kontrahentów."},
    {"WYDRUK", "Ustawienia wariantu wydruku nr 1 stanowiska."},
    {"KOLORY", "Ustawienie kolorów ekranu, przeglądarki i słowników."},
    {"HASLO", "Zmiana hasła zalogowanego operatora."},
    {"PROGI",
     "Progi dostępu do opcji menu: w kolumnie Próg wpisuje się priorytet potrzebny do uruchomienia "
     "opcji. Zmienione progi obowiązują po ponownym uruchomieniu programu."},
    {"INDEKS", "Odbudowa indeksu słownika kontrahentów według numeru."},
};

}  // namespace

// Built once on the first call and returned by reference after that.
const std::vector<DemoOperator>& demoOperators() {
  static const std::vector<DemoOperator> ops = {{"ADM", "Administrator", "ADMIN1", 10},
                                                {"KSI", "Księgowa", "KSIEGA", 5}};
  return ops;
}

void writeOperatorConsole(storage::Runtime& rt, const std::string& dir, Written& out) {
  {
    // BIERNY is not set in any operator row, and NR_KASY is "01" for both operators.
    tables::TableWriter w(rt, dir, operatorsTable());
    for (const DemoOperator& o : demoOperators()) {
      w.add({{"KOD", text(o.code)},
             {"NAZWA", text(o.name)},
             {"HASLO", storage::Value::character(console::storedPassword(o.password))},
             {"PRIORYTET", number(o.priority)},
             {"NR_KASY", text("01")},
             {"TEST", storage::Value::character(console::recordSignature(o.code, o.priority))}});
    }
    out.push_back(w.finish());
  }
  {
    tables::TableWriter w(rt, dir, menuTable());
    // The signature uses the option number as decimal text, so option 47 is signed with
    // recordSignature("47", 5).
    for (const Option& o : kOptions) {
      w.add({{"OPCJA", number(o.number)},
             {"TRESC", text(o.title)},
             {"PROCEDURA", text(o.procedure)},
             {"HBAZA", text(o.topic)},
             {"PRIORYTET", number(o.threshold)},
             {"WARUNEK", text(o.condition)},
             {"WAR_OPE", text(o.operators)},
             {"TEST", storage::Value::character(console::recordSignature(std::to_string(o.number), o.threshold))}});
    }
    out.push_back(w.finish());
  }
  {
    tables::TableWriter w(rt, dir, helpTable());
    // The text is stored with its CR LF line breaks as they are.
    for (const Topic& t : kTopics) w.add({{"BASE", text(t.key)}, {"OPIS", text(t.text)}});
    out.push_back(w.finish());
  }
  // No special passwords of their own: the options password setting holds.
  out.push_back(tables::writeEmpty(rt, dir, passwordsTable()));
  // CONFIG is written with its HASLO column but no records.
  out.push_back(tables::writeEmpty(rt, dir, configTable()));
}

}  // namespace transfer::demo
