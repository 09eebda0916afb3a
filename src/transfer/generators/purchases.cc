#include "transfer/generators/purchases.h"

#include "console/table_open.h"
#include "storage/codepage.h"
#include "transfer/generators/generator_scope.h"
#include "transfer/posting/posting_engine.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using namespace storage::literals;
using storage::Value;

namespace {

// The register entry of the current invoice; its contractor is the FIRMY
// record the relations made current.
void appendRegisterEntry(storage::Runtime& rt, posting::PostingEngine& engine, storage::WorkArea& invoice) {
  storage::WorkArea& rej = *engine.area("REJ");
  storage::WorkArea& firmy = *engine.area("FIRMY");
  rej.append();
  rej.put("SYM_DOK", Value::character(engine.documentNumber()));
  rej.put("POZ_DKR", Value::character(engine.position()));
  const Value* nrRej = rt.variables.find("_NR_REJ_Z");
  if (nrRej) rej.put("NR_REJ", valueForField(rej, "NR_REJ", *nrRej));
  rej.put("NR_ZRO", invoice.get("OPIS_FAK"));
  rej.put("DATA_ZRO", invoice.get("DATA_FAK"));
  rej.put("DATA_VAT", invoice.get("DATA_WPL"));
  rej.put("TERMIN", invoice.get("TERMIN"));
  for (const char* field : {"NR_KON", "NAZWA_KON", "MIASTO", "ID_KON"}) rej.put(field, firmy.get(field));
  rej.flush();
}

bool postPurchases(console::Console& c, storage::Runtime& rt, GeneratorScope& scope, const GeneratorPeriod& period,
                   char kind, std::string_view kindName) {
  const std::string name(kindName);
  showRow(c, 5, name);
  showRow(c, 7, std::string("Dołączenie zbioru dekretów do LEDGO-a "_cp));

  const bool withRegister = varText(rt, "_REJ_ZAK") == "T";
  const bool shared = varText(rt, "_WSP_FIR") == "T";
  posting::PostingEngine engine(c, rt);
  if (!engine.open({period.month, kind, true, withRegister, "F!", period.programDir})) return false;
  if (!engine.chooseJournalNumber()) return false;

  const std::string work = varText(rt, "_SCIEZKA");
  rt.workspace.select(0);
  if (!console::USE_(c, rt, work + "DOS_N", "E!", "FAKTURO")) return false;
  scope.removeOnExit(work + "DOS_RR.NTX");
  rt.workspace.createIndex(work + "DOS_RR", "dtos(DATA_WPL)+NR_KON");
  rt.workspace.setRelation(shared ? "FIRMY" : "KON", "NR_KON");
  const int area = rt.workspace.selected();
  storage::WorkArea& invoices = *rt.workspace.current();

  const std::string stars(46, '*');
  invoices.seek(Value::character(period.from.dtos()), true);
  while (!invoices.eof()) {
    const storage::Date day = invoices.get("DATA_WPL").dateValue();
    if (day.empty() || day > period.to) break;
    showRow(c, 18, "Przenosimy " + name + " z dnia " + day.toText(rt.settings.dates));
    showRow(c, 19, stars);
    if (!engine.beginDay(day)) return false;
    showRow(c, 20, "do dok. księg.: "_cp + engine.documentNumber());
    for (; !invoices.eof() && invoices.get("DATA_WPL").dateValue() == day; invoices.skip(1)) {
      if (engine.postDocument(area, name) && withRegister) appendRegisterEntry(rt, engine, invoices);
    }
    engine.endDay();
  }
  return true;
}

}  // namespace

bool ZAKUPY(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
            std::string_view kindName) {
  GeneratorScope scope(rt, "ZAKUPY");
  return postPurchases(c, rt, scope, period, kind, kindName);
}

}  // namespace transfer::generators
