/*
 * Posts the period's nettings. KOMPENSATA opens a scope whose frame holds private _KWOTA_ODB,
 * _KWOTA_DOS and _SUMX. postNettings opens the ledger through PostingEngine, checks the rules and
 * picks a journal number. It copies every "Q…" payment into ZAP_RR, indexes it by date, type and
 * contractor with relations to the contractor, purchase and sale, and then posts one numbered day
 * per date. Every early return leaves closing the tables and erasing the files to the scope.
 */
#include "transfer/generators/netting.h"

#include "console/boxes.h"
#include "storage/codepage.h"
#include "transfer/generators/generator_scope.h"
#include "transfer/generators/payment_tables.h"
#include "transfer/posting/posting_engine.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using namespace storage::literals;
using storage::Value;

namespace {

// The texts are built once, on the first call, and shared by every later run.
const posting::GeneratorTexts& nettingTexts() {
  static const posting::GeneratorTexts texts{.title = "KOMPENSATY ",
                                             .action = "Dołączenie zbioru dekretów do LEDGO-a"_cp,
                                             .dayHeading = "Przenosimy KOMPENSATY za dzień "_cp,
                                             .stars = 58,
                                             .journal = "KOMPENSATY",
                                             .undefined = "Przenoszenie zapłat - KOMPENSAT jest niezdefiniowane !"_cp,
                                             .nothing = "Nie ma kompensat rozpoczynających się od daty "_cp};
  return texts;
}

bool postNettings(console::Console& c, storage::Runtime& rt, GeneratorScope& scope, const GeneratorPeriod& period,
                  char kind) {
  const posting::GeneratorTexts& texts = nettingTexts();
  posting::PostingEngine engine(c, rt);
  engine.showTitle(texts);
  if (!engine.open({.month = period.month, .kind = kind, .contractorMode = "R", .programDir = period.programDir}))
    return false;
  // Short-circuit: no journal number is asked for when the rules are missing.
  if (!engine.hasRules(texts) || !engine.chooseJournalNumber()) return false;

  const std::string work = varText(rt, "_SCIEZKA");
  console::QPC(c, 1);
  // All four work files are named before any of them is made, so each one is erased on every way
  // out.
  for (const char* file : {"DOS_RR.NTX", "SPR_RR.NTX", "ZAP_RR.DBF", "ZAP_RR.NTX"}) scope.removeOnExit(work + file);
  bool opened = openPaymentSources(c, rt, work);
  // When the sources fail to open, the copy and the reopen are skipped; a failed reopen is a stop
  // as well.
  if (opened) {
    storage::WorkArea& all = *rt.workspace.byAlias("ZAP");
    // Every netting, whatever its date: the soft seek below finds the period.
    copyPayments(rt, work, "ZAP_RR", [&all] { return all.get("TYP_ZAP").text().starts_with("Q"); });
    opened = reopenAsPayments(c, rt, work);
  }
  if (!opened) {
    // Takes down the please-wait box shown above before stopping.
    console::QPC(c, 0);
    return false;
  }
  indexAndRelatePayments(rt, work, "dtos(DATA_ZAP)+TYP_ZAP+NR_KON");
  // The ZAP_RR area is remembered because posting a document may select other areas.
  const int area = rt.workspace.selected();
  storage::WorkArea& zap = *rt.workspace.current();
  console::QPC(c, 0);

  // A soft seek lands on the first netting dated on or after period.from.
  zap.seek(Value::character(period.from.dtos()), true);
  // Only an empty tail stops with the message. A first netting after period.to reaches the loop,
  // which breaks at once, and the call returns true.
  if (zap.eof()) return posting::stopTransfer(c, texts.nothing + period.from.toText(rt.settings.dates) + " !");

  while (!zap.eof()) {
    const storage::Date day = zap.get("DATA_ZAP").dateValue();
    if (day > period.to) break;
    if (!engine.beginNumberedDay(day, texts)) return false;
    // The day's amounts come from the record current when the day begins, which is its first
    // netting.
    rt.variables.set("_KWOTA_ODB", zap.get("WPLATA"));
    rt.variables.set("_KWOTA_DOS", zap.get("WYPLATA"));
    rt.variables.set("_SUMX", Value::logical(false));
    // The position restarts at 1 each day, and no setPosition call follows inside the day's loop.
    engine.setPosition(1);
    for (; !zap.eof() && zap.get("DATA_ZAP").dateValue() == day; zap.skip(1)) {
      engine.postDocument(area, texts.journal);
      // The ZAP_RR area is selected again before skip, since postDocument may leave another area
      // selected.
      rt.workspace.select(area);
    }
    engine.endNumberedDay();
  }
  return true;
}

}  // namespace

bool KOMPENSATA(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
                std::string_view name) {
  (void)name;  // the run's question names the nettings; the journal text is fixed
  GeneratorScope scope(rt, "KOMPENSATA");
  // Set as private in the scope's frame, so the rule expressions see them and they go when the
  // frame is popped.
  rt.variables.setPrivate("_KWOTA_ODB", Value::number(0));
  rt.variables.setPrivate("_KWOTA_DOS", Value::number(0));
  rt.variables.setPrivate("_SUMX", Value::logical(false));
  return postNettings(c, rt, scope, period, kind);
}

}  // namespace transfer::generators
