/*
 * Posts purchase invoices. ZAKUPY opens a GeneratorScope, and postPurchases opens the ledger with
 * register handling and picks a journal number. It then opens DOS_N as FAKTURO, indexes it by
 * DATA_WPL plus contractor and relates it to the contractor dictionary. Each day's invoices are
 * posted between beginDay and endDay. When _REJ_ZAK is "T", each invoice that postDocument reports
 * as posted also gets a register entry. On any return the scope closes the tables and erases the
 * index.
 */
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

// The heading joins the kind's name, for example "ZAKUPY" gives "Przenosimy ZAKUPY z dnia ". The
// undefined and nothing texts are left at their defaults.
posting::GeneratorTexts purchaseTexts(const std::string& name) {
  return {.title = name,
          .action = "Dołączenie zbioru dekretów do LEDGO-a "_cp,
          .dayHeading = "Przenosimy " + name + " z dnia ",
          .stars = 46,
          .journal = name};
}

// The register entry of the current invoice; its contractor is the FIRMY
// record the relations made current.
void appendRegisterEntry(storage::Runtime& rt, posting::PostingEngine& engine, storage::WorkArea& invoice) {
  // The contractor fields are taken from the engine's FIRMY area.
  storage::WorkArea& firmy = *engine.area("FIRMY");
  // The register comes from _NR_REJ_Z. The invoice's OPIS_FAK becomes the source number NR_ZRO,
  // and its payment date DATA_WPL becomes the VAT date.
  engine.appendRegisterEntry(rt.variables.find("_NR_REJ_Z"), {{"NR_ZRO", invoice.get("OPIS_FAK")},
                                                              {"DATA_ZRO", invoice.get("DATA_FAK")},
                                                              {"DATA_VAT", invoice.get("DATA_WPL")},
                                                              {"TERMIN", invoice.get("TERMIN")},
                                                              {"NR_KON", firmy.get("NR_KON")},
                                                              {"NAZWA_KON", firmy.get("NAZWA_KON")},
                                                              {"MIASTO", firmy.get("MIASTO")},
                                                              {"ID_KON", firmy.get("ID_KON")}});
}

bool postPurchases(console::Console& c, storage::Runtime& rt, GeneratorScope& scope, const GeneratorPeriod& period,
                   char kind, std::string_view kindName) {
  const posting::GeneratorTexts texts = purchaseTexts(std::string(kindName));
  const bool withRegister = varText(rt, "_REJ_ZAK") == "T";
  const bool shared = varText(rt, "_WSP_FIR") == "T";
  posting::PostingEngine engine(c, rt);
  engine.showTitle(texts);
  if (!engine.open({.month = period.month,
                    .kind = kind,
                    .keepsRegister = true,
                    .withRegister = withRegister,
                    .contractorMode = "F!",
                    .programDir = period.programDir}))
    return false;
  // Stops when no journal number is chosen.
  if (!engine.chooseJournalNumber()) return false;

  const std::string work = varText(rt, "_SCIEZKA");
  rt.workspace.select(0);
  if (!console::USE_(c, rt, work + "DOS_N", "E!", "FAKTURO")) return false;
  // The index is named before it is made, so a stop leaves no stray index behind.
  scope.removeOnExit(work + "DOS_RR.NTX");
  // dtos keeps the index in date order, so the soft seek below finds the first invoice paid on or
  // after period.from.
  rt.workspace.createIndex(work + "DOS_RR", "dtos(DATA_WPL)+NR_KON");
  rt.workspace.setRelation(shared ? "FIRMY" : "KON", "NR_KON");
  // The invoice area is kept for postDocument, which is given it for each invoice.
  const int area = rt.workspace.selected();
  storage::WorkArea& invoices = *rt.workspace.current();

  invoices.seek(Value::character(period.from.dtos()), true);
  while (!invoices.eof()) {
    const storage::Date day = invoices.get("DATA_WPL").dateValue();
    // An invoice without a payment date, or one paid after period.to, ends the walk.
    if (day.empty() || day > period.to) break;
    if (!engine.beginDay(day, texts)) return false;
    for (; !invoices.eof() && invoices.get("DATA_WPL").dateValue() == day; invoices.skip(1)) {
      // A register entry is written only when the posting succeeded and the register is kept.
      if (engine.postDocument(area, texts.journal) && withRegister) appendRegisterEntry(rt, engine, invoices);
    }
    engine.endDay();
  }
  return true;
}

}  // namespace

bool ZAKUPY(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
            std::string_view kindName) {
  // The scope's destructor closes everything this call opened, whichever way postPurchases
  // returns.
  GeneratorScope scope(rt, "ZAKUPY");
  return postPurchases(c, rt, scope, period, kind, kindName);
}

}  // namespace transfer::generators
