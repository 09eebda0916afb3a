/*
 * Keeps the ledger totals in step with each posting written to DKR. For a posted side it checks
 * the account's shape against PLAN, makes sure KONTA has the account, and adds the amount to the
 * account's OBROTY record for the month in the debit or credit column. For accounts listed in
 * _KONTA_ROZ it also adds the signed amount to the ROZLICZ balance of the settlement key. Every
 * table is reached by alias, and each record is found or appended by its key and flushed right
 * after its update. AKTU_LED handles both sides of the current DKR record, AKTU_LED_SIDE handles
 * one, and addPostedAccounts only fills KONTA.
 */
#include "transfer/posting/ledger_totals.h"

#include <stdexcept>
#include "console/boxes.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"
#include "transfer/report/run_report.h"

namespace transfer::posting {

using namespace storage::literals;

namespace {

// Width of ROZLICZ.WYROZNIK: a whole settlement key.
constexpr std::size_t kSettlementKeyWidth = 14;

// Throws std::logic_error instead of returning null, so callers work with a reference and a table
// missing under its alias stops the whole update.
storage::WorkArea& areaOf(storage::Runtime& rt, std::string_view alias) {
  storage::WorkArea* a = rt.workspace.byAlias(alias);
  if (!a) throw std::logic_error("AKTU_LED: table " + std::string(alias) + " is not open");
  return *a;
}

// Pads with blanks up to `width` but never shortens, so a longer text comes back unchanged.
std::string padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Finds the record of `key` in the area's controlling index, appending one
// with the given fields set when there is none.
void findOrAppend(storage::WorkArea& a, const std::string& key,
                  std::initializer_list<std::pair<const char*, std::string>> fields) {
  // A found record is left as it stands; the given fields are written only into a newly appended
  // record.
  if (a.seek(storage::Value::character(key), false)) return;
  a.append();
  for (const auto& [name, value] : fields) a.put(name, storage::Value::character(value));
}

// Reads the field's current number and writes back the sum, on whatever record findOrAppend left
// current.
void addTo(storage::WorkArea& a, const char* field, double amount) {
  a.put(field, storage::Value::number(a.get(field).num() + amount));
}

// One side of a posting: `sign` is +1 for the debit side, -1 for credit.
void updateSide(console::Console& c, storage::Runtime& rt, std::string_view month, const std::string& account,
                double amount, const std::string& distinguisher, int sign) {
  // A wrong shape is only reported: it sets _BLAD, adds the account to the run report's list,
  // beeps at 440 Hz and shows an acknowledged message, and the update below still runs.
  if (!KONTO_OK(rt, account)) {
    rt.variables.set("_BLAD", storage::Value::logical(true));
    if (RunReport* report = currentRunReport()) report->addWrongAccount(storage::trimmedRight(account));
    c.tone(440, 1);
    console::QKE(c, wrongAccountMessage(account));
  }
  // Accounts are keyed padded to 15 characters, the width every look-up below uses.
  const std::string konto = padded(account, 15);

  findOrAppend(areaOf(rt, "KONTA"), konto, {{"KONTO", konto}});

  storage::WorkArea& obroty = areaOf(rt, "OBROTY");
  // The turnover key is the padded account followed by the month, e.g. "201" plus twelve blanks
  // plus "03". `sign` only chooses OBROTY_WN or OBROTY_MA, and the amount itself is added
  // unsigned.
  findOrAppend(obroty, konto + std::string(month), {{"KONTO", konto}, {"MIESIAC", std::string(month)}});
  addTo(obroty, sign > 0 ? "OBROTY_WN" : "OBROTY_MA", amount);
  obroty.flush();

  const std::string key = settlementKey(distinguisher);
  if (storage::trimmedRight(key).empty()) return;
  const storage::Value* settled = rt.variables.find("_KONTA_ROZ");
  const std::string settledText = settled && settled->isCharacter() ? settled->text() : std::string();
  // Only accounts whose first three characters appear somewhere in _KONTA_ROZ are settled. A
  // missing or non-text _KONTA_ROZ reads as empty, so then nothing is settled.
  if (settledText.find(account.substr(0, 3)) == std::string::npos) return;
  // The record keeps the settlement key itself, not the whole distinguisher:
  // a distinguisher with a blank inside ("FV 12") would otherwise be stored
  // in a form its own look-up never finds, and every posting would start a
  // new balance.
  const std::string stored = padded(key, kSettlementKeyWidth);
  storage::WorkArea& rozlicz = areaOf(rt, "ROZLICZ");
  findOrAppend(rozlicz, konto + stored, {{"KONTO", konto}, {"WYROZNIK", stored}});
  // The balance holds debit minus credit: +amount for WN and -amount for MA.
  addTo(rozlicz, "SALDO", sign * amount);
  rozlicz.flush();
}

}  // namespace

// Example: "FV 12" has its blank at index 2, so the key is "FV " padded to 14. "FV12" is returned
// unpadded and is padded only where updateSide stores it.
std::string settlementKey(std::string_view distinguisher) {
  const std::size_t blank = distinguisher.find(' ');
  if (blank == std::string_view::npos) return std::string(distinguisher);
  return padded(std::string(distinguisher.substr(0, blank + 1)), kSettlementKeyWidth);
}

// The message as the ledger system words it, letters and all.
std::string wrongAccountMessage(std::string_view account) {
  return "Konto "_cp + storage::trimmedRight(std::string(account)) + " ma bĺĹdnć strukturĹ !"_cp;
}

bool KONTO_OK(storage::Runtime& rt, std::string_view account) {
  storage::WorkArea& plan = areaOf(rt, "PLAN");
  // The chart is looked up by the synthetic account alone, and a miss makes the account wrong.
  if (!plan.seek(storage::Value::character(std::string(account.substr(0, 3))), false)) return false;
  std::string shape(account);
  // Every digit becomes 9, turning the account into its shape: "201-05" gives "999-99", which is
  // compared with STRUKTURA after trailing blanks are dropped from both.
  for (char& ch : shape)
    if (ch >= '0' && ch <= '9') ch = '9';
  return storage::trimmedRight(shape) == storage::trimmedRight(plan.get("STRUKTURA").text());
}

// Reads the whole record first, then updates the debit side before the credit side; a blank side
// is skipped.
void AKTU_LED(console::Console& c, storage::Runtime& rt, std::string_view month) {
  storage::WorkArea& dkr = areaOf(rt, "DKR");
  const double amount = dkr.get("KWOTA").num();
  const std::string wn = dkr.get("WN").text();
  const std::string ma = dkr.get("MA").text();
  const std::string distinguisher = dkr.get("WYROZNIK").text();
  if (!storage::trimmedRight(wn).empty()) updateSide(c, rt, month, wn, amount, distinguisher, +1);
  if (!storage::trimmedRight(ma).empty()) updateSide(c, rt, month, ma, amount, distinguisher, -1);
}

// Does no shape check and updates no turnovers or settlements. Each account is trimmed and then
// padded to 15, so its key matches the one updateSide writes.
void addPostedAccounts(storage::Runtime& rt) {
  storage::WorkArea& dkr = areaOf(rt, "DKR");
  storage::WorkArea& konta = areaOf(rt, "KONTA");
  for (const char* side : {"WN", "MA"}) {
    const std::string account = storage::trimmedRight(dkr.get(side).text());
    if (account.empty()) continue;
    const std::string konto = padded(account, 15);
    findOrAppend(konta, konto, {{"KONTO", konto}});
    konta.flush();
  }
}

// Posts only the chosen side, with the record's own amount and distinguisher.
void AKTU_LED_SIDE(console::Console& c, storage::Runtime& rt, std::string_view month, bool debit) {
  storage::WorkArea& dkr = areaOf(rt, "DKR");
  const std::string account = dkr.get(debit ? "WN" : "MA").text();
  if (storage::trimmedRight(account).empty()) return;
  updateSide(c, rt, month, account, dkr.get("KWOTA").num(), dkr.get("WYROZNIK").text(), debit ? +1 : -1);
}

}  // namespace transfer::posting
