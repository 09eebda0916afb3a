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

const char* const kStop = "PRZERYWAMY PRZENOSZENIE DANYCH !";
const char* const kJournalText = "KOMPENSATY";

bool stop(console::Console& c, const std::string& line1) {
  console::QKE(c, line1, kStop);
  return false;
}

bool postNettings(console::Console& c, storage::Runtime& rt, GeneratorScope& scope, const GeneratorPeriod& period,
                  char kind) {
  showRow(c, 5, "KOMPENSATY ");
  showRow(c, 7, std::string("Dołączenie zbioru dekretów do LEDGO-a"_cp));

  posting::PostingEngine engine(c, rt);
  if (!engine.open({period.month, kind, false, false, "R", period.programDir})) return false;
  if (engine.rules().rules.empty())
    return stop(c, std::string("Przenoszenie zapłat - KOMPENSAT jest niezdefiniowane !"_cp));
  if (!engine.chooseJournalNumber()) return false;

  const std::string work = variableText(rt, "_SCIEZKA");
  console::QPC(c, 1);
  for (const char* file : {"DOS_RR.NTX", "SPR_RR.NTX", "ZAP_RR.DBF", "ZAP_RR.NTX"}) scope.removeOnExit(work + file);
  bool opened = openPaymentSources(c, rt, work);
  if (opened) {
    storage::WorkArea& all = *rt.workspace.byAlias("ZAP");
    // Every netting, whatever its date: the soft seek below finds the period.
    copyPayments(rt, work, "ZAP_RR", [&all] { return all.get("TYP_ZAP").text().starts_with("Q"); });
    opened = reopenAsPayments(c, rt, work);
  }
  if (!opened) {
    console::QPC(c, 0);
    return false;
  }
  indexAndRelatePayments(rt, work, "dtos(DATA_ZAP)+TYP_ZAP+NR_KON");
  const int area = rt.workspace.selected();
  storage::WorkArea& zap = *rt.workspace.current();
  console::QPC(c, 0);

  zap.seek(Value::character(period.from.dtos()), true);
  if (zap.eof())
    return stop(c, "Nie ma kompensat rozpoczynających się od daty "_cp +
                               period.from.toText(rt.settings.dates) + " !");

  const std::string stars(58, '*');
  while (!zap.eof()) {
    const storage::Date day = zap.get("DATA_ZAP").dateValue();
    if (day > period.to) break;
    const std::string dayText = day.toText(rt.settings.dates);
    if (!engine.dayNotTransferred(day)) return false;
    showRow(c, 18, "Przenosimy KOMPENSATY za dzień "_cp + dayText);
    showRow(c, 19, stars);
    const std::string number = engine.currentNumber();
    if (engine.journalExists(number))
      return stop(c, "Istnieje już zapis w dzienniku "_cp + number + " za dzień "_cp +
                                 dayText);
    showRow(c, 20, "do dok. księg.: "_cp + number);
    engine.openDayDocument(day, kJournalText);
    rt.variables.set("_KWOTA_ODB", zap.get("WPLATA"));
    rt.variables.set("_KWOTA_DOS", zap.get("WYPLATA"));
    rt.variables.set("_SUMX", Value::logical(false));
    engine.setPosition(1);
    for (; !zap.eof() && zap.get("DATA_ZAP").dateValue() == day; zap.skip(1)) {
      engine.postDocument(area, kJournalText);
      rt.workspace.select(area);
    }
    engine.endDay();
    engine.advanceSerial();
  }
  return true;
}

}  // namespace

bool KOMPENSATA(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
                std::string_view name) {
  (void)name;  // the run's question names the nettings; the journal text is fixed
  GeneratorScope scope(rt, "KOMPENSATA");
  rt.variables.setPrivate("_KWOTA_ODB", Value::number(0));
  rt.variables.setPrivate("_KWOTA_DOS", Value::number(0));
  rt.variables.setPrivate("_SUMX", Value::logical(false));
  return postNettings(c, rt, scope, period, kind);
}

}  // namespace transfer::generators
