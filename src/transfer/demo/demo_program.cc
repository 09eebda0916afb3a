/*
 * Fills the demo's program directory with configuration, posting rules, column layouts, the
 * operator console, empty structure templates and the month's ledger tables. writeProgramDirectory
 * is the entry point and calls the writers in a fixed order. Each writer opens a TableWriter on
 * the directory, adds its rows and pushes the finished table onto out, so out lists the tables in
 * the order they were written. demoConfiguration builds the single CONFIPO record from the
 * configured paths plus fixed settings, and is also callable on its own.
 */
#include "transfer/demo/demo_program.h"

#include <string>
#include <vector>

#include "transfer/demo/demo_ledger.h"
#include "transfer/demo/demo_operators.h"
#include "transfer/demo/posting_rules.h"
#include "transfer/tables/ledger_tables.h"
#include "transfer/tables/program_tables.h"

namespace transfer::demo {

namespace {

using Field = tables::TableWriter::Field;

// Writes one column-layout table: first the FIR view of the new-contractor list, then the views of
// seven sets. Each row is identified by BAZA plus its column number.
void writeColumnLayouts(storage::Runtime& rt, const std::string& dir, Written& out) {
  // The texts of one row: entry is written to WEJSCIE, check to WARUNEK and dictionary to SLOWNIK.
  // A column with nothing to validate has an empty check.
  struct Column {
    const char* pole;
    const char* format;
    const char* header;
    const char* label;
    const char* entry;
    const char* check;
    const char* comment;
    // Stays empty unless a column names a dictionary, so SLOWNIK is blank for every other column.
    const char* dictionary = "";
  };
  // The new-contractor list of the contractor update, view V1.
  const Column fir[] = {
      {"NR_KON", "@K 99999", "Nr;kontr.", "Numer kontrahenta", ".F.", "", "Numer nadany w słowniku FK"},
      {"NAZWA_KON", "@S30 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Nazwa kontrahenta", "Nazwa", ".T.",
       "!EMPTY(NAZWA_KON)", "Pełna nazwa kontrahenta"},
      {"NAZWA_KON2", "@S20 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Nazwa;cd.", "Nazwa cd.", ".T.", "", ""},
      {"KOD", "XXXXXX", "Kod;pocztowy", "Kod pocztowy", ".T.", "", ""},
      {"MIASTO", "@S15 XXXXXXXXXXXXXXXXXXXXXXXXX", "Miasto", "Miasto", ".T.", "", ""},
      {"ADRES", "@S25 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Adres", "Ulica i numer", ".T.", "", ""},
      {"ID_KON", "XXXXXXXXXXXXX", "NIP", "Numer NIP", ".T.", "", "NIP z kreskami, jak w systemie Fakturo"},
      {"NAZWA_BAN", "@S20 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Bank", "Nazwa banku", ".T.", "", ""},
      {"GRUPA_KON", "!!!", "Gr.", "Grupa kontrahenta", ".T.", "", "ODB - odbiorca, DOS - dostawca"},
      {"SKROT", "XXX", "Skąd", "Zbiór źródłowy", ".F.", "", "DOS - zakupy, SPR - sprzedaż, ZAP - zapłaty"},
  };
  // FIR and all seven sets go through this one writer, so they end up as a single table that is
  // finished after both loops.
  tables::TableWriter edit(rt, dir, tables::columnLayouts());
  // Positions count from 1 in array order: NR_KON gets 1 and SKROT gets 10. The same number goes
  // into V1, V2 and KOLEJNOSC.
  int position = 0;
  for (const Column& c : fir) {
    ++position;
    // FIR rows carry V2 as well as V1, and no SLOWNIK field at all.
    edit.add({{"BAZA", text("FIR")},
              {"V1", number(position)},
              {"V2", number(position)},
              {"POLE", text(c.pole)},
              {"FORMAT", text(c.format)},
              {"NAG1", text(c.header)},
              {"NAG2", text(c.label)},
              {"KOLEJNOSC", number(position)},
              {"WARUNEK", text(c.check)},
              {"WEJSCIE", text(c.entry)},
              {"KOMENTARZ", text(c.comment)}});
  }
  // Dictionaries and the tables that pick from them (view V1): the group
  // of a contractor from GRUPY, the accounts of a posting from KONTA. The
  // entry condition binds Ctrl-T as well as F8 for the cell being edited;
  // the validation looks the typed value up.
  const std::string group = "('GRUPY','GRUPY','V1',1,1,NIL,NIL,.F.,0,1,4,40)";
  // Same argument pattern as group, but pointing at KONTA instead of GRUPY. The prefixes below
  // turn each text into an entry call and a dictionary call.
  const std::string account = "('KONTA','KONTA','V1',1,1,NIL,NIL,.F.,0,1,2,20)";
  // The SLGET form becomes the entry condition and the SL form the dictionary. The c_str()
  // pointers stored in sets point into these strings, so these strings must outlive the loop that
  // writes the rows.
  const std::string slGroup = "SL" + group, getGroup = "SLGET" + group;
  const std::string slAccount = "SL" + account, getAccount = "SLGET" + account;
  // The settlement pickers over the open items of the row's contractor
  // (N_R, filtered to it by the option that opens the payments): Enter in
  // the invoice column lists what the contractor owes us, in the purchase
  // column what we owe; the marked items become payment rows. The entry
  // condition does the work itself and then refreshes the payments, so no
  // cell is read after it.
  const std::string receivables = "SLRY('N_R','N_R','V1',,,,,,.T.).AND.CPSWIEZATABELA()<0";
  // Same as receivables but calls SLRX and serves the purchase column. Both pickers sit in the
  // entry field, with ".T." in the check field.
  const std::string payables = "SLRX('N_R','N_R','V1',,,,,,.T.).AND.CPSWIEZATABELA()<0";
  // A set key with its columns in display order; columns without a dictionary use the Column
  // default.
  struct Set {
    const char* key;
    std::vector<Column> columns;
  };
  // Each set numbers its columns from 1 again. In DKR, for example, WN is column 5 and MA column
  // 6, both using the account picker.
  const Set sets[] = {
      {"FIRMY",
       {{"NR_KON", "@K 99999", "Nr;kontr.", "Numer kontrahenta", ".F.", "", "Numer nadany w słowniku FK"},
        {"NAZWA_KON", "@S30 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Nazwa kontrahenta", "Nazwa", ".T.", "", ""},
        {"MIASTO", "@S15 XXXXXXXXXXXXXXXXXXXXXXXXX", "Miasto", "Miasto", ".T.", "", ""},
        {"GRUPA_KON", "!!!", "Gr.", "Grupa kontrahenta", getGroup.c_str(), "", "F8 lub Ctrl-T - słownik grup",
         slGroup.c_str()},
        {"ID_KON", "XXXXXXXXXXXXX", "NIP", "Numer NIP", ".T.", "", ""}}},
      {"GRUPY",
       {{"KOD", "XXX", "Kod", "Kod grupy", ".F.", "", ""},
        {"NAZWA", "@S30 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Nazwa grupy", "Nazwa", ".F.", "", ""}}},
      {"DKR",
       {{"SYM_DOK", "XXXXXXX", "Dokument", "Symbol dokumentu", ".F.", "", ""},
        {"POZ_DKR", "XXXX", "Poz.", "Pozycja", ".F.", "", ""},
        {"TRESC_DKR", "@S25 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Treść", "Treść dekretu", ".T.", "", ""},
        {"KWOTA", "@E 999,999,999.99", "Kwota", "Kwota", ".T.", "", ""},
        {"WN", "XXXXXXXXXXXXXXX", "Konto Wn", "Konto Wn", getAccount.c_str(), "", "F8 lub Ctrl-T - plan kont",
         slAccount.c_str()},
        {"MA", "XXXXXXXXXXXXXXX", "Konto Ma", "Konto Ma", getAccount.c_str(), "", "F8 lub Ctrl-T - plan kont",
         slAccount.c_str()}}},
      {"ZAP_R",
       {{"NR_KON", "99999", "Kontr.", "Numer kontrahenta", ".T.", "", "Numer kontrahenta w systemie Fakturo"},
        {"DATA_ZAP", "", "Data", "Data zapłaty", ".T.", "", ""},
        {"TYP_ZAP", "!", "T", "Typ zapłaty", ".T.", "", "C, P, G, I lub K"},
        {"NUMER_FAK", "XXXXXXXXXX", "Faktura", "Numer faktury", receivables.c_str(), ".T.",
         "Enter - nierozliczone faktury kontrahenta (należności)"},
        {"NUMER_DOS", "XXXXXXXXXX", "Zakup", "Numer zakupu", payables.c_str(), ".T.",
         "Enter - nierozliczone zakupy kontrahenta (zobowiązania)"},
        {"WPLATA", "@E 999,999.99", "Wpłata", "Wpłata", ".T.", "", ""},
        {"WYPLATA", "@E 999,999.99", "Wypłata", "Wypłata", ".T.", "", ""},
        {"RODZAJ_DOK", "!!", "Rodz.", "Rodzaj dokumentu", ".T.", "", ""},
        {"TRESC", "@S25 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Treść", "Treść", ".T.", "", ""},
        {"UWAGI", "@S20 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Uwagi", "Uwagi", ".T.", "", ""}}},
      {"N_R",
       {{"RODZAJ_DOK", "XX", "Rodz", "Rodzaj dokumentu", ".F.", "", ""},
        {"NUMER_FAK", "XXXXXXXXXX", "Faktura", "Numer faktury", ".F.", "", ""},
        {"NUMER_DOS", "XXXXXXXXXX", "Zakup", "Numer zakupu", ".F.", "", ""},
        {"DATA_FAK", "", "Data", "Data dokumentu", ".F.", "", ""},
        {"OPIS_FAK", "@S14 XXXXXXXXXXXXXXXXXXXX", "Opis", "Opis", ".F.", "", ""},
        {"WN", "@E 999,999.99", "Należność", "Należność", ".F.", "", ""},
        {"MA", "@E 999,999.99", "Zobowiąz.", "Zobowiązanie", ".F.", "", ""}}},
      // The access thresholds: only the threshold is edited.
      {"MENU",
       {{"OPCJA", "999", "Nr;opcji", "Numer opcji", ".F.", "", ""},
        {"TRESC", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Opcja", "Opcja", ".F.", "", ""},
        {"PRIORYTET", "99", "Próg", "Próg dostępu", ".T.", "PRIORYTET>=0",
         "Priorytet operatora potrzebny do uruchomienia opcji"}}},
      {"KONTA",
       {{"KONTO", "XXXXXXXXXXXXXXX", "Konto", "Konto", ".F.", "", ""},
        {"NAZWA", "@S30 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "Nazwa konta", "Nazwa", ".F.", "", ""}}},
  };
  for (const Set& set : sets) {
    int n = 0;
    for (const Column& c : set.columns) {
      ++n;
      // Unlike FIR, these rows carry no V2 and always write SLOWNIK, blank where the column has no
      // dictionary.
      edit.add({{"BAZA", text(set.key)},
                {"V1", number(n)},
                {"POLE", text(c.pole)},
                {"FORMAT", text(c.format)},
                {"NAG1", text(c.header)},
                {"NAG2", text(c.label)},
                {"KOLEJNOSC", number(n)},
                {"WARUNEK", text(c.check)},
                {"SLOWNIK", text(c.dictionary)},
                {"WEJSCIE", text(c.entry)},
                {"KOMENTARZ", text(c.comment)}});
    }
  }
  // Finished only once both loops are done, so the layouts form a single entry in out.
  out.push_back(edit.finish());
}

// Copies every rule returned by demoPostingRules into POBDEK, in that order, with all ten fields
// written as text, then finishes the table.
void writeRules(storage::Runtime& rt, const std::string& dir, Written& out) {
  tables::TableWriter pobdek(rt, dir, tables::postingRules());
  for (const auto& r : demoPostingRules())
    pobdek.add({{"KOD", text(r.kod)},
                {"SYM_DOK", text(r.symDok)},
                {"KWOTA", text(r.kwota)},
                {"WN", text(r.wn)},
                {"MA", text(r.ma)},
                {"TRESC_DKR", text(r.tresc)},
                {"WYROZNIK", text(r.wyroznik)},
                {"TERMIN", text(r.termin)},
                {"DATA", text(r.data)},
                {"NR_REJ", text(r.nrRej)}});
  out.push_back(pobdek.finish());
}

}  // namespace

// Returns the single CONFIPO record. The five SCIE_ fields take the configured directory texts
// unchanged; every other value is fixed. The series FA, DE, FE and FU and the kinds FV, FK and RA
// match those used by the demo sales. Bank numbers 1 to 3 match the digit that opens the demo
// payment remarks, and ILE_KAS 2 matches the two cash numbers given.
std::vector<Field> demoConfiguration(const ConfiguredPaths& paths) {
  return {
      {"NR_REJ_ZAK", text("3")},
      {"NR_REJ_S1", text("1")},
      {"NR_REJ_S2", text("2")},
      {"SCIE_VAT", text(paths.source)},
      {"SCIE_MAG", text(paths.work)},
      {"SCIE_LEDGO", text(paths.ledger)},
      {"SCIE_FIR", text(paths.firms)},
      {"SCIE_ZAL", text(paths.advances)},
      {"WSPOL_FIR", text("N")},
      {"SYM_2", text("N")},
      {"SIEC", text("T")},
      {"ZAKUPY", text("2")},
      {"REJ_ZAK", text("T")},
      {"NAZ_Z1", text("ZAKUP TOWARÓW")},
      {"NAZ_Z2", text("ZAKUP USŁUG")},
      {"ZALICZKA", text("1")},
      {"REJ_ZAL", text("T")},
      {"NAZ_ZAL1", text("FAKTURY ZALICZKOWE")},
      {"SER_ZAL1", text("FA")},
      {"BET_GRUPA", text("N")},
      {"SPRZEDAZ", text("4")},
      {"SPR_Z_ZAL", text("T")},
      {"REJ_SPR", text("T")},
      {"NAZWA_S1", text("HURT")},
      {"NAZWA_S2", text("DETAL")},
      {"NAZWA_S3", text("EKSPORT")},
      {"NAZWA_S4", text("USŁUGI")},
      {"SERIE_1", text("FA")},
      {"SERIE_2", text("DE")},
      {"SERIE_3", text("FE")},
      {"SERIE_4", text("FU")},
      // Each code is followed by its separator, the last one too, so that
      // trimming keeps all five characters of every code.
      {"SUMSPR_1", text("V7   ,V22  ,N7   ,N22  ,N0   ,KV7  ,KV22 ,KN7  ,KN22 ,ZALSU,WZAK ,")},
      {"SUMSPR_2", text("V7   ,V22  ,G7   ,G22  ,N7   ,N22  ,WZAK ,GWZAK,")},
      {"SUMSPR_3", text("NEX  ,N0   ,WZAK ,")},
      {"SUMSPR_4", text("V22  ,N22  ,")},
      {"RO_DOK_1", text("FV,FK")},
      {"RO_DOK_2", text("RA")},
      {"RO_DOK_3", text("FV")},
      {"RO_DOK_4", text("FV")},
      {"DET_HURT", text("T")},
      {"OSOBNO_S1", text("N")},
      {"OSOBNO_S2", text("N")},
      {"OSOBNO_S3", text("N")},
      {"OSOBNO_S4", text("N")},
      {"PZ_POZ", text("T")},
      {"MAG_POZ", text("001")},
      {"DOK_PZ", text("T")},
      {"MAG_PZ", text("001,003")},
      {"DOK1_MM", text("T")},
      {"RODZ1_DOK", text("MM")},
      {"MAG1_MM", text("001")},
      {"DOK2_DOK", text("T")},
      {"RODZ2_DOK", text("WZ")},
      {"MAG2_DOK", text("001,002")},
      {"DOK3_DOK", text("T")},
      {"RODZ3_DOK", text("PW")},
      {"OPR3_GRU", text("OP")},
      {"KONTA", text("T")},
      {"RODZ_RW", text("RW")},
      {"KASA", text("T")},
      {"DUZO_KAS", text("T")},
      {"ILE_KAS", number(2)},
      {"NR_KAS1", text("01")},
      {"NR_KAS2", text("02")},
      {"WYCIAGI", text("3")},
      {"NAZ_WYC1", text("PKO BP")},
      {"NAZ_WYC2", text("BZ WBK")},
      {"NAZ_WYC3", text("mBank")},
      {"KONTO_B1", text("130-01")},
      {"KONTO_B2", text("130-02")},
      {"KONTO_B3", text("130-03")},
      {"NR_B1", text("1")},
      {"NR_B2", text("2")},
      {"NR_B3", text("3")},
      {"KOMPEN", text("T")},
      {"NAZWA_KOMP", text("KOMPENSATY")},
  };
}

// Writes the directory in a fixed order. out receives CONFIPO, POBDEK and the column layouts, then
// whatever writeOperatorConsole appends, then the empty templates, the month's tables, the
// accounts and the contractor dictionary.
void writeProgramDirectory(storage::Runtime& rt, const std::string& dir, const Calendar& cal,
                           const ConfiguredPaths& paths, Written& out) {
  {
    // The enclosing block ends confipo's lifetime right after its table is finished and recorded,
    // before any other writer opens its table.
    tables::TableWriter confipo(rt, dir, tables::configuration());
    confipo.add(demoConfiguration(paths));
    out.push_back(confipo.finish());
  }
  writeRules(rt, dir, out);
  writeColumnLayouts(rt, dir, out);
  writeOperatorConsole(rt, dir, out);
  // The three templates are written with structure only and no rows.
  out.push_back(tables::writeEmpty(rt, dir, tables::documentTemplate()));
  out.push_back(tables::writeEmpty(rt, dir, tables::groupTemplate()));
  out.push_back(tables::writeEmpty(rt, dir, tables::cashTemplate()));

  // The internal-issue postings (kind "X") open the month's journal and
  // posting tables, KONTA and FIRMY from the program directory itself.
  const std::string mm = tables::monthText(cal.month());
  // The month's table names are built from monthText of the calendar month, so the posting and
  // journal tables exist, empty, for the installation month.
  out.push_back(tables::writeEmpty(rt, dir, tables::postings(mm)));
  out.push_back(tables::writeEmpty(rt, dir, tables::journalDocuments(mm)));
  // KONTA and FIRMY are written into the program directory as well, where the kind X postings open
  // them.
  writeAccounts(rt, dir, out);
  writeContractorDictionary(rt, dir, out);
}

}  // namespace transfer::demo
