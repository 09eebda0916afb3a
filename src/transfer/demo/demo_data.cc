/*
 * Holds the demo installation's master data as function-local static tables, built on first use
 * and returned by reference. The lookups search them linearly and throw std::logic_error for an
 * unknown key. Calendar places days in the installation day's month or the month before. The value
 * helpers convert UTF-8 text to code page 852 and round amounts to two decimals for table fields.
 */
#include "transfer/demo/demo_data.h"

#include <cmath>
#include <stdexcept>

#include "storage/codepage.h"

namespace transfer::demo {

const std::vector<Contractor>& contractors() {
  // Source numbers 00001 to 00010 are the keys of contractorBySource. The first seven carry ledger
  // numbers 00101 to 00107; the last three have an empty ledger number, so the contractor update
  // must add them.
  static const std::vector<Contractor> list = {
      {"00001", "00101", "Przedsiębiorstwo Handlowe SEZAM", "Sp. z o.o.", "Kraków", "ul. Długa 12", "31-147",
       "676-101-22-33", "PKO BP S.A. O/Kraków", "12102028920000510201234567", "ODB"},
      {"00002", "00102", "Piekarnia \"Złoty Kłos\"", "Jan Nowak", "Wieliczka", "ul. Słowackiego 5", "32-020",
       "683-145-67-21", "Bank Pekao S.A.", "45124014441111000012345678", "ODB"},
      {"00003", "00103", "Zakład Mięsny WIERZBICKI s.c.", "", "Bochnia", "ul. Krakowska 48", "32-700", "868-100-12-45",
       "Bank Spółdzielczy w Bochni", "63859100070000123456780001", "DOS"},
      {"00004", "00104", "Mleczarnia Łowicz S.A.", "", "Łowicz", "ul. Przemysłowa 3", "99-400", "834-100-45-12",
       "mBank S.A.", "81114020040000310212345678", "DOS"},
      {"00005", "00105", "Sklep Spożywczy \"U Basi\"", "Barbara Kowalska", "Niepołomice", "Rynek 7", "32-005",
       "683-100-98-76", "", "", "ODB"},
      {"00006", "00106", "TRANS-POL Usługi Transportowe", "Marek Zając", "Skawina", "ul. Piłsudskiego 21", "32-050",
       "944-120-33-44", "ING Bank Śląski S.A.", "29105014451000002212345678", "DOS"},
      {"00007", "00107", "Biuro Rachunkowe BILANS", "Anna Wójcik", "Kraków", "al. Pokoju 18", "31-548", "675-111-22-88",
       "PKO BP S.A.", "07102028920000550201112233", "DOS"},
      // Not yet in the ledger's dictionary: the contractor update adds them.
      {"00008", "", "Delikatesy ŻABKA-MAX Sp. j.", "", "Tarnów", "ul. Wałowa 9", "33-100", "873-222-11-09",
       "Bank Pekao S.A.", "91124021321111000055556666", "ODB"},
      {"00009", "", "BALTICA Export-Import GmbH", "", "Berlin", "Friedrichstrasse 101", "10117", "DE123456789", "", "",
       "ODB"},
      {"00010", "", "Energetyka Krakowska S.A.", "", "Kraków", "ul. Ciepłownicza 1", "31-587", "675-000-01-23",
       "PKO BP S.A.", "22102028920000580200001111", "DOS"},
  };
  return list;
}

const std::vector<Contractor>& ledgerOnlyContractors() {
  // These have empty source numbers, and contractorBySource searches contractors() only, so it
  // never returns them.
  static const std::vector<Contractor> list = {
      {"", "00099", "Urząd Skarbowy Kraków-Podgórze", "", "Kraków", "ul. Wadowicka 10", "30-415", "", "NBP O/Kraków",
       "", "URZ"},
      {"", "00108", "Zakład Ubezpieczeń Społecznych", "Oddział w Krakowie", "Kraków", "ul. Pędzichów 27", "31-080",
       "521-301-72-28", "NBP", "", "URZ"},
  };
  return list;
}

// The first contractor whose source NR_KON matches is returned; an unknown number throws
// std::logic_error naming it.
const Contractor& contractorBySource(const std::string& sourceNumber) {
  for (const auto& c : contractors())
    if (c.sourceNumber == sourceNumber) return c;
  throw std::logic_error("demo contractor " + sourceNumber);
}

const std::vector<Goods>& goodsList() {
  // Each entry holds index, name, group, unit, rate code, purchase price and sale price. Rate
  // codes are two-character texts, " 7" with a leading space or "22".
  static const std::vector<Goods> list = {
      {"MAKA-T500", "Mąka pszenna typ 500 1 kg", "SPO", "szt", " 7", 2.10, 2.79},
      {"CUKIER-1KG", "Cukier biały 1 kg", "SPO", "szt", " 7", 3.20, 4.19},
      {"KAWA-MIEL", "Kawa mielona 250 g", "SPO", "szt", "22", 8.50, 11.99},
      {"HERB-100", "Herbata czarna 100 torebek", "SPO", "szt", "22", 6.40, 8.49},
      {"OLEJ-1L", "Olej rzepakowy 1 l", "SPO", "szt", " 7", 5.10, 6.59},
      {"MLEKO-32", "Mleko 3,2% 1 l", "NAB", "szt", " 7", 1.95, 2.49},
      {"SER-GOUDA", "Ser gouda", "NAB", "kg", " 7", 17.80, 23.90},
      {"MASLO-200", "Masło extra 200 g", "NAB", "szt", " 7", 4.30, 5.49},
      {"KIEL-SLAS", "Kiełbasa śląska", "MIE", "kg", " 7", 14.20, 18.90},
      {"SZYNKA-GOT", "Szynka wieprzowa gotowana", "MIE", "kg", " 7", 22.50, 29.90},
      {"WODA-15", "Woda mineralna 1,5 l", "NAP", "szt", "22", 1.05, 1.59},
      {"SOK-JABL", "Sok jabłkowy 1 l", "NAP", "szt", "22", 2.60, 3.69},
      {"WORKI-60", "Worki na śmieci 60 l", "CHE", "op", "22", 3.10, 4.49},
      {"PLYN-NACZ", "Płyn do naczyń 1 l", "CHE", "szt", "22", 4.20, 5.99},
      {"KARTON-60", "Karton klapowy 60x40x40", "OPK", "szt", "22", 2.40, 3.20},
  };
  return list;
}

// This is a linear search by goods index; an unknown index throws std::logic_error naming it.
const Goods& goodsByIndex(const std::string& index) {
  for (const auto& g : goodsList())
    if (g.index == index) return g;
  throw std::logic_error("demo goods " + index);
}

const std::vector<Warehouse>& warehouses() {
  static const std::vector<Warehouse> list = {
      {"001", "Magazyn główny", "HA"},
      {"002", "Sklep firmowy", "DE"},
      {"003", "Magazyn opakowań", "OP"},
  };
  return list;
}

const std::vector<ChartAccount>& chart() {
  // Each account holds its synthetic number, name, structure pattern (999-99 fits analytic numbers
  // such as 100-01), the settled flag (set for 201, 202 and 234) and its analytic accounts; 201
  // and 202 list none.
  static const std::vector<ChartAccount> list = {
      {"010", "Środki trwałe", "999", false, {{"010", "Środki trwałe"}}},
      {"100", "Kasa", "999-99", false, {{"100-00", "Kasa"}, {"100-01", "Kasa główna"}, {"100-02", "Kasa sklepu"}}},
      {"130",
       "Rachunek bieżący",
       "999-99",
       false,
       {{"130-01", "Rachunek PKO BP"}, {"130-02", "Rachunek BZ WBK"}, {"130-03", "Rachunek mBank"}}},
      {"149", "Pieniądze w drodze", "999", false, {{"149", "Pieniądze w drodze"}}},
      {"201", "Rozrachunki z odbiorcami", "999-99999", true, {}},
      {"202", "Rozrachunki z dostawcami", "999-99999", true, {}},
      {"221",
       "Rozrachunki z tytułu VAT",
       "999-99",
       false,
       {{"221-01", "VAT należny 22%"},
        {"221-02", "VAT należny 7%"},
        {"221-11", "VAT naliczony 22%"},
        {"221-12", "VAT naliczony 7%"}}},
      {"234",
       "Pozostałe rozrachunki z pracownikami",
       "999-99",
       true,
       {{"234-01", "Zaliczki - Jan Kowalczyk"}, {"234-02", "Zaliczki - Ewa Malinowska"}}},
      {"300", "Rozliczenie zakupu", "999-99", false, {{"300-01", "Rozliczenie zakupu towarów"}}},
      {"310", "Materiały", "999-999", false, {{"310-003", "Opakowania - mag. 003"}}},
      {"330",
       "Towary",
       "999-999",
       false,
       {{"330-001", "Towary - magazyn główny"}, {"330-002", "Towary - sklep"}, {"330-003", "Towary - opakowania"}}},
      {"332",
       "Towary wydane niezafakturowane",
       "999-999",
       false,
       {{"332-001", "Wydane - magazyn główny"}, {"332-002", "Wydane - sklep"}, {"332-003", "Wydane - opakowania"}}},
      {"401", "Zużycie materiałów i energii", "999", false, {{"401", "Zużycie materiałów i energii"}}},
      {"402", "Usługi obce", "999", false, {{"402", "Usługi obce"}}},
      {"490", "Rozliczenie kosztów", "999", false, {{"490", "Rozliczenie kosztów"}}},
      {"700",
       "Sprzedaż towarów",
       "999-99",
       false,
       {{"700-01", "Sprzedaż hurtowa"}, {"700-02", "Sprzedaż detaliczna"}, {"700-03", "Sprzedaż eksportowa"}}},
      {"702", "Sprzedaż usług", "999-99", false, {{"702-01", "Sprzedaż usług transportowych"}}},
      {"731",
       "Wartość sprzedanych towarów w cenach zakupu",
       "999-999",
       false,
       {{"731-001", "Koszt sprzedaży - magazyn główny"},
        {"731-002", "Koszt sprzedaży - sklep"},
        {"731-003", "Koszt sprzedaży - opakowania"}}},
      {"750", "Przychody finansowe", "999", false, {{"750", "Przychody finansowe"}}},
      {"751", "Koszty finansowe", "999", false, {{"751", "Koszty finansowe"}}},
      {"801", "Kapitał zakładowy", "999", false, {{"801", "Kapitał zakładowy"}}},
      {"840", "Rozliczenia międzyokresowe przychodów", "999-99", false, {{"840-01", "Zaliczki otrzymane"}}},
      {"860", "Wynik finansowy", "999", false, {{"860", "Wynik finansowy"}}},
  };
  return list;
}

Calendar::Calendar(storage::Date today) : today_(today) {}

// Out-of-range n is clamped into the month: in a 30-day month day(31) gives day 30, and day(0)
// gives day 1.
storage::Date Calendar::day(int n) const {
  int last = storage::Date::daysInMonth(year(), month());
  return storage::Date::fromYmd(year(), month(), n < 1 ? 1 : n > last ? last : n);
}

// Day 31 clamps to the month's last day, whatever the month's length.
storage::Date Calendar::lastDay() const { return day(31); }

// January steps back to December of the year before. An n above that month's length becomes its
// last day, so previousMonthDay(31) in March gives February's last day.
storage::Date Calendar::previousMonthDay(int n) const {
  int y = year(), m = month() - 1;
  if (m == 0) {
    m = 12;
    --y;
  }
  int last = storage::Date::daysInMonth(y, m);
  return storage::Date::fromYmd(y, m, n > last ? last : n);
}

// Every text passes through cp852::fromUtf8, so Polish letters are stored in the tables' code
// page.
storage::Value text(const std::string& utf8) { return storage::Value::character(storage::cp852::fromUtf8(utf8)); }
storage::Value textCut(const std::string& utf8, std::size_t width) {
  // The cut is made after conversion, so width counts code page 852 bytes, one per character.
  std::string s = storage::cp852::fromUtf8(utf8);
  if (s.size() > width) s.resize(width);
  return storage::Value::character(std::move(s));
}
// The amount is rounded by round2 before it is stored as a number of width 12 with 2 decimals.
storage::Value money(double amount) { return storage::Value::number(round2(amount), 12, 2); }
storage::Value number(double n) { return storage::Value::number(n); }
storage::Value day(storage::Date d) { return storage::Value::date(d); }

double round2(double amount) {
  // The magnitude is rounded and the sign restored, so halves go away from zero: 2.345 gives 2.35
  // and -2.345 gives -2.35. The added 1e-7 keeps a product stored just below a half, such as
  // 234.4999… from 2.345 * 100, from rounding down.
  double r = std::round(std::fabs(amount) * 100.0 + 1e-7) / 100.0;
  return amount < 0 ? -r : r;
}

}  // namespace transfer::demo
