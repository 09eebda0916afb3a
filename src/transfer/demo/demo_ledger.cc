/*
 * Writes the ledger side of the demo installation: the chart of accounts, the account list, twelve
 * months of posting, journal and VAT register tables, the January turnovers, the open settlements,
 * the contractor groups and the contractor dictionary. Every amount comes from the one opening
 * balance document in kOpening, which is posted in January and summed again for the turnovers and
 * settlements. Because of that, the journal totals, the turnovers and the settlement balances
 * agree. writeLedger calls the writers in a fixed order, and each writer appends its finished
 * tables to `out`. The contractor lists merge the source contractors that have a ledger number
 * with the ledger-only contractors, keyed by ledger number.
 */
#include "transfer/demo/demo_ledger.h"

#include <map>

#include "transfer/tables/ledger_tables.h"

namespace transfer::demo {

namespace {

// One line of the opening document. Its amount goes to the debit account and to the credit account
// alike.
struct OpeningPosting {
  const char* debit;
  const char* credit;
  double amount;
  const char* distinguisher;  // %P stands for the last two digits of last year
  const char* text;
};

// The opening balance journal document of the year, O/00001 of 1 January.
const OpeningPosting kOpening[] = {
    {"100-01", "801", 3250.00, "", "BO Kasa główna"},
    {"100-02", "801", 400.00, "", "BO Kasa sklepu"},
    {"130-01", "801", 45870.55, "", "BO Rachunek PKO BP"},
    {"130-02", "801", 12404.10, "", "BO Rachunek BZ WBK"},
    {"330-001", "801", 28430.10, "", "BO Towary - magazyn główny"},
    {"330-002", "801", 6120.35, "", "BO Towary - sklep"},
    {"201-00102", "801", 1845.00, "FV00118FA", "BO FV 00118/FA"},
    {"201-00105", "801", 612.40, "FV00121FA", "BO FV 00121/FA"},
    {"801", "202-00103", 2310.00, "DO00118%P", "BO DO 00118"},
    {"801", "202-00107", 1476.00, "DO00120%P", "BO DO 00120"},
};

const char* const kOpeningSymbol = "O/00001";

// Replaces only the first "%P" with last year's two-digit number. For example, in 2026 "DO00118%P"
// becomes "DO0011825", and in 2000 the suffix is "99". An empty pattern stays empty, and
// writeTotals relies on that to skip postings with no distinguisher.
std::string distinguisher(const char* pattern, const Calendar& cal) {
  std::string s = pattern;
  auto at = s.find("%P");
  if (at != std::string::npos) s.replace(at, 2, storage::zeroPadded((cal.year() - 1) % 100, 2));
  return s;
}

// Compares only the first three characters of the account with each synthetic account flagged
// settled in chart(). So "201-00102" counts as settled when synthetic "201" is flagged.
bool settledAccount(const std::string& account) {
  for (const auto& a : chart())
    if (a.settled && account.compare(0, 3, a.synthetic) == 0) return true;
  return false;
}

void writeChart(storage::Runtime& rt, const std::string& dir, Written& out) {
  tables::TableWriter plan(rt, dir, tables::chartOfAccounts());
  for (const auto& a : chart())
    plan.add({{"KONTO_SYN", text(a.synthetic)},
              {"NAZWA", text(a.name)},
              {"STRUKTURA", text(a.structure)},
              {"ROZLICZANE", text(a.settled ? "T" : "N")}});
  out.push_back(plan.finish());
}

// Every month gets its posting and journal tables and an empty VAT register. Only January receives
// rows.
void writeMonths(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out) {
  for (int m = 1; m <= 12; ++m) {
    const std::string mm = tables::monthText(m);
    tables::TableWriter dkr(rt, dir, tables::postings(mm));
    tables::TableWriter dok(rt, dir, tables::journalDocuments(mm));
    if (m == 1) {
      const storage::Date first = storage::Date::fromYmd(cal.year(), 1, 1);
      double total = 0;
      int position = 0;
      // `position` numbers the postings "0001", "0002" and so on, and then becomes LICZBA_DKR.
      // `total` adds each amount once, and because every posting has both a debit and a credit
      // side, OBROTY_WN equals OBROTY_MA.
      for (const auto& p : kOpening) {
        dkr.add({{"SYM_DOK", text(kOpeningSymbol)},
                 {"POZ_DKR", text(storage::zeroPadded(++position, 4))},
                 {"TRESC_DKR", text(p.text)},
                 {"KWOTA", storage::Value::number(p.amount, 14, 2)},
                 {"WN", text(p.debit)},
                 {"MA", text(p.credit)},
                 {"WYROZNIK", text(distinguisher(p.distinguisher, cal))},
                 {"DATA", day(first)},
                 {"KOD_OPE", text("BO")}});
        total += p.amount;
      }
      // The journal record is added after the loop because it needs the final count and total.
      dok.add({{"SYM_DOK", text(kOpeningSymbol)},
               {"DATA_DOK", day(first)},
               {"TRESC_DOK", text("BILANS OTWARCIA")},
               {"LICZBA_DKR", number(position)},
               {"OBROTY_WN", storage::Value::number(round2(total), 15, 2)},
               {"OBROTY_MA", storage::Value::number(round2(total), 15, 2)}});
    }
    // finish runs for every month, including those without rows, so all twelve tables exist.
    out.push_back(dkr.finish());
    out.push_back(dok.finish());
    out.push_back(tables::writeEmpty(rt, dir, tables::vatRegister(mm)));
  }
}

// Turnovers of January and the open settlements, both from the opening
// balance, so that the totals agree with the postings.
void writeTotals(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out) {
  // Keyed by account: `first` sums the debits and `second` sums the credits. Account 801 collects
  // both sides, since it is the credit of eight lines and the debit of two.
  std::map<std::string, std::pair<double, double>> turnover;
  // Keyed by account and distinguisher. Debits add and credits subtract, so a payable ends
  // negative: 202-00103 gets -2310.00.
  std::map<std::pair<std::string, std::string>, double> balance;
  for (const auto& p : kOpening) {
    turnover[p.debit].first += p.amount;
    turnover[p.credit].second += p.amount;
    const std::string d = distinguisher(p.distinguisher, cal);
    // Cash, bank and stock lines have no distinguisher, so they count in the turnovers only.
    if (d.empty()) continue;
    if (settledAccount(p.debit)) balance[{p.debit, d}] += p.amount;
    if (settledAccount(p.credit)) balance[{p.credit, d}] -= p.amount;
  }
  tables::TableWriter obroty(rt, dir, tables::turnovers());
  // The map yields accounts in text order. All of them are written as month "01".
  for (const auto& [account, sums] : turnover)
    obroty.add({{"KONTO", text(account)},
                {"MIESIAC", text("01")},
                {"OBROTY_WN", storage::Value::number(round2(sums.first), 15, 2)},
                {"OBROTY_MA", storage::Value::number(round2(sums.second), 15, 2)}});
  out.push_back(obroty.finish());

  tables::TableWriter rozlicz(rt, dir, tables::settlements());
  for (const auto& [key, saldo] : balance)
    rozlicz.add({{"KONTO", text(key.first)},
                 {"WYROZNIK", text(key.second)},
                 {"SALDO", storage::Value::number(round2(saldo), 15, 2)}});
  out.push_back(rozlicz.finish());
}

// Keying by ledger number sorts the result. A ledger-only contractor replaces a source contractor
// with the same number, and source contractors without a ledger number are left out.
std::vector<const Contractor*> ledgerContractors() {
  std::map<std::string, const Contractor*> byNumber;
  for (const auto& c : contractors())
    if (!c.ledgerNumber.empty()) byNumber[c.ledgerNumber] = &c;
  for (const auto& c : ledgerOnlyContractors()) byNumber[c.ledgerNumber] = &c;
  std::vector<const Contractor*> out;
  for (const auto& [number, c] : byNumber) out.push_back(c);
  return out;
}

}  // namespace

void writeAccounts(storage::Runtime& rt, const std::string& dir, Written& out) {
  tables::TableWriter konta(rt, dir, tables::accounts());
  for (const auto& a : chart()) {
    for (const auto& [account, name] : a.analytic) konta.add({{"KONTO", text(account)}, {"NAZWA", text(name)}});
    // Receivable and payable sub-accounts are added only for merged contractors that also have a
    // source number.
    if (a.synthetic == "201" || a.synthetic == "202")
      for (const Contractor* c : ledgerContractors())
        if (!c->sourceNumber.empty())
          konta.add({{"KONTO", text(a.synthetic + "-" + c->ledgerNumber)}, {"NAZWA", text(c->name)}});
  }
  out.push_back(konta.finish());
}

void writeContractorGroups(storage::Runtime& rt, const std::string& dir, Written& out) {
  tables::TableWriter grupy(rt, dir, tables::contractorGroups());
  grupy.add({{"KOD", text("DOS")}, {"NAZWA", text("dostawca")}});
  grupy.add({{"KOD", text("ODB")}, {"NAZWA", text("odbiorca")}});
  grupy.add({{"KOD", text("POS")}, {"NAZWA", text("odbiorca i dostawca")}});
  grupy.add({{"KOD", text("URZ")}, {"NAZWA", text("urząd")}});
  out.push_back(grupy.finish());
}

// Rows follow ledgerContractors(), so they are ordered by ledger number.
void writeContractorDictionary(storage::Runtime& rt, const std::string& dir, Written& out) {
  tables::TableWriter firmy(rt, dir, tables::contractorDictionary());
  for (const Contractor* c : ledgerContractors())
    firmy.add({{"NR_KON", text(c->ledgerNumber)},
               {"NAZWA_KON", text(c->name)},
               {"NAZWA_KON2", text(c->name2)},
               {"MIASTO", text(c->town)},
               {"ADRES", text(c->address)},
               {"KOD", text(c->postalCode)},
               {"NAZWA_BAN", text(c->bank)},
               {"KONTO_BAN", text(c->bankAccount)},
               {"GRUPA_KON", text(c->group)},
               // The ledger keeps tax identifiers without dashes.
               {"ID_KON", text([&] {
                  // For example, "123-456-32-18" becomes "1234563218".
                  std::string s;
                  for (char ch : c->taxId)
                    if (ch != '-') s += ch;
                  return s;
                }())}});
  out.push_back(firmy.finish());
}

// The chart is written before its accounts, and the months before the totals that repeat their
// amounts.
void writeLedger(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out) {
  writeChart(rt, dir, out);
  writeAccounts(rt, dir, out);
  writeMonths(rt, dir, cal, out);
  writeTotals(rt, dir, cal, out);
}

}  // namespace transfer::demo
