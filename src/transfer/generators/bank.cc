/*
 * Transfers one bank statement into the ledger. The posting engine is opened for the statement's
 * kind letter and a journal number is chosen; then the payments are copied down to the statement's
 * transfers of the period. Purchase payments with a blank contractor take their purchase's
 * contractor, and the copy is indexed by date, then contractor. Each day is posted as one journal
 * document through postBankDay. Temporary files are registered with the generator scope, which
 * removes them when BANK returns.
 */
#include "transfer/generators/bank.h"

#include "console/boxes.h"
#include "storage/codepage.h"
#include "transfer/generators/bank_positions.h"
#include "transfer/generators/digitless_transfers.h"
#include "transfer/generators/generator_scope.h"
#include "transfer/generators/payment_tables.h"
#include "transfer/posting/posting_engine.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using namespace storage::literals;
using storage::Value;

namespace {

// Screen and journal texts of one statement; the journal text is the statement's name followed by
// the month text passed in.
posting::GeneratorTexts bankTexts(const std::string& name, const std::string& month) {
  return {.title = "ZAPŁATY - WB "_cp + name,
          .action = "Dołączenie zbioru dekretów do LEDGO-a "_cp,
          .dayHeading = "Przenosimy zapłaty - WB za dzień "_cp,
          .stars = 57,
          .journal = name + " " + month,
          .undefined = "Przenoszenie zapłat - WB jest niezdefiniowane !"_cp,
          .nothing = "Nie ma przelewów w dniach : "_cp,
          .numberTaken = [](const std::string& day, const std::string& number) {
            return "Zapłaty za dzień "_cp + day + " już zostały przeniesione do dziennika "_cp + number;
          }};
}

// Purchase payments the source system left without a contractor take the
// contractor of their purchase, so that they join that contractor's run.
void fillContractorsFromPurchases(storage::Runtime& rt) {
  storage::WorkArea& zap = *rt.workspace.byAlias("ZAP");
  storage::WorkArea& dos = *rt.workspace.byAlias("DOS");
  for (zap.goTop(); !zap.eof(); zap.skip(1)) {
    // Only purchase payments are filled, and only when their contractor is empty or all spaces.
    if (!zap.get("RODZAJ_DOK").text().starts_with("DO")) continue;
    if (zap.get("NR_KON").text().find_first_not_of(' ') != std::string::npos) continue;
    const bool found = dos.seek(Value::character(zap.get("ROK_DOS").text() + zap.get("NR_DOS").text()), false);
    // A purchase not found in DOS leaves the contractor empty.
    zap.put("NR_KON", found ? dos.get("NR_KON") : Value::character(""));
    zap.flush();
  }
}

bool postStatement(console::Console& c, storage::Runtime& rt, GeneratorScope& scope, const GeneratorPeriod& period,
                   const BankStatement& statement) {
  const posting::GeneratorTexts texts = bankTexts(statement.name, varText(rt, "_MM"));
  posting::PostingEngine engine(c, rt);
  engine.showTitle(texts);
  if (!engine.open(
          {.month = period.month, .kind = statement.kind, .contractorMode = "R", .programDir = period.programDir}))
    return false;
  // No journal number is chosen when the kind has no rules.
  if (!engine.hasRules(texts) || !engine.chooseJournalNumber()) return false;
  // Rule postings of bank statements are marked as the ledger's own screens
  // expect them; the bank side added below is not.
  engine.setRemark("(A)");

  const std::string work = varText(rt, "_SCIEZKA");
  console::QPC(c, 1);
  // The work files are registered before they are made, so they are removed on every way out.
  for (const char* file : {"DOS_RR.NTX", "SPR_RR.NTX", "ZAP_RR.DBF", "ZAP_RR.NTX"}) scope.removeOnExit(work + file);
  if (!openPaymentSources(c, rt, work)) {
    console::QPC(c, 0);
    return false;
  }
  if (!checkBankDigits(c, rt, work, period.from, period.to)) return false;

  // The statement's transfers: with one statement every transfer, else
  // those marked with the statement's digit as it stood on their date.
  storage::WorkArea& all = *rt.workspace.byAlias("ZAP");
  const bool single = varText(rt, "_WYCIAG") == "1";
  copyPayments(rt, work, "ZAP_RR", [&] {
    const storage::Date paid = all.get("DATA_ZAP").dateValue();
    // Only payments of type P dated within the period are taken; an undated payment is never
    // taken.
    if (paid.empty() || paid < period.from || paid > period.to || all.get("TYP_ZAP").text() != "P") return false;
    return single || all.get("UWAGI").text().substr(0, 1) == NR_BANK(statement.kind, statement.digit, paid);
  });
  if (!reopenAsPayments(c, rt, work)) {
    console::QPC(c, 0);
    return false;
  }
  fillContractorsFromPurchases(rt);
  // The order is date, then contractor. postBankDay joins only consecutive payments of one
  // contractor, so this order makes each contractor's payments of a day a single run.
  indexAndRelatePayments(rt, work, "dtos(DATA_ZAP)+NR_KON");
  const int area = rt.workspace.selected();
  storage::WorkArea& zap = *rt.workspace.current();
  console::QPC(c, 0);
  const std::string fromText = period.from.toText(rt.settings.dates), toText = period.to.toText(rt.settings.dates);
  // When the range holds no transfer, the run stops and the message shows the range.
  if (zap.eof()) return posting::stopTransfer(c, texts.nothing + fromText + " - " + toText + " !");

  while (!zap.eof()) {
    const storage::Date day = zap.get("DATA_ZAP").dateValue();
    if (day > period.to) break;
    if (!engine.beginNumberedDay(day, texts)) return false;
    // Leaves the payments on the next day's first payment, where the loop picks up.
    postBankDay(rt, engine, area, day, statement.account, texts.journal);
    engine.endNumberedDay();
  }
  return true;
}

}  // namespace

bool BANK(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, const BankStatement& statement) {
  GeneratorScope scope(rt, "BANK");
  // These are private to the call. The rules read them while BANK runs, and postBankDay resets
  // them for each position.
  rt.variables.setPrivate("_SUMX", Value::logical(false));
  rt.variables.setPrivate("_KWOTA_OD", Value::number(0));
  return postStatement(c, rt, scope, period, statement);
}

}  // namespace transfer::generators
