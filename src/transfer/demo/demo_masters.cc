// Source contractors (KON) and goods (TOW).
#include "transfer/demo/demo_source.h"

#include "transfer/tables/source_tables.h"

namespace transfer::demo {

// Gives each month its own block of ten numbers. For example, March with seq 2 gives 2*10+2 = 22,
// which becomes "00022". A seq above 10 runs into the next month's block.
std::string monthlyNumber(const Calendar& cal, int seq) { return storage::zeroPadded((cal.month() - 1) * 10 + seq, 5); }

// KON keeps the tax identifiers as given, with their dashes, unlike the ledger's contractor
// dictionary. Every contractor is written, including those without a ledger number.
void writeContractorsAndGoods(storage::Runtime& rt, const std::string& dir, Written& out) {
  tables::TableWriter kon(rt, dir, tables::sourceContractors());
  for (const auto& c : contractors())
    kon.add({{"NR_KON", text(c.sourceNumber)},
             {"NAZWA_KON", text(c.name)},
             {"NAZWA_KON2", text(c.name2)},
             {"MIASTO", text(c.town)},
             {"ADRES", text(c.address)},
             {"KOD", text(c.postalCode)},
             {"NAZWA_BAN", text(c.bank)},
             {"KONTO_BAN", text(c.bankAccount)},
             {"GRUPA_KON", text(c.group)},
             {"ID_KON", text(c.taxId)}});
  out.push_back(kon.finish());

  tables::TableWriter tow(rt, dir, tables::goods());
  for (const auto& g : goodsList())
    tow.add({{"INDEKS", text(g.index)},
             {"NAZWA_TOW", text(g.name)},
             {"GRUPA_TOW", text(g.group)},
             {"JM", text(g.unit)},
             {"STAWKA", text(g.rate)},
             {"CENA_ZAK", money(g.purchasePrice)},
             {"CENA_SPR", money(g.salePrice)}});
  out.push_back(tow.finish());
}

}  // namespace transfer::demo
