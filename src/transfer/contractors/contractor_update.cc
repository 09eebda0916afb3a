#include "transfer/contractors/contractor_update.h"

#include "transfer/contractors/new_contractor_print.h"

#include "browse/browse_context.h"
#include "browse/doedit.h"
#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/numeric_text.h"
#include "storage/write_transaction.h"
#include "transfer/contractors/nowy_kon.h"
#include "transfer/contractors/scanned_sources.h"
#include "transfer/day_writes.h"
#include "transfer/report/run_report.h"
#include "transfer/run_helpers.h"

namespace transfer::contractors {

using namespace storage::literals;
using storage::Value;

namespace {

// The dictionary's index files, in the order they are opened: by number,
// name, address, tax identifier.
constexpr const char* kFirmyIndexes[] = {"FIRMY_NR", "FIRMY_NA", "FIRMY_AD", "FIRMY_NI"};
constexpr int kByNumber = 1;
constexpr int kByTaxId = 4;

// The scan index of a source table, in the program's working directory.
constexpr const char* kScanIndex = "ZB_RR";

// Opens a table into a free area. A table that does not exist counts as
// one that cannot be opened (the copying of the run has reported it).
bool openTable(console::Console& c, storage::Runtime& rt, const std::string& file, std::string_view mode,
               std::string_view alias) {
  if (!fileExists(rt, file)) return false;
  rt.workspace.select(0);
  return console::USE_(c, rt, file, mode, alias);
}

void closeAlias(storage::Runtime& rt, std::string_view alias) {
  if (rt.workspace.select(alias)) rt.workspace.close();
}

// The question when the dictionaries cannot be opened: T goes on without the
// update, N ends the transfer run.
bool goOnWithout(console::Console& c, storage::Runtime& rt) {
  for (const char* alias : {"FIRMY", "FIR", "KON"}) closeAlias(rt, alias);
  if (console::QTN(c, "Kontynuacja programu bez aktualizacji słownika ?"_cp)) return true;
  c.screen().clear(c.standard());
  rt.workspace.closeAll();
  return false;
}

// FIR: the structure of FIRMY, with the code of the source table where the
// contractor was first met.
void createNewContractorList(storage::Runtime& rt, const std::string& work) {
  storage::Structure fields = rt.workspace.byAlias("FIRMY")->table().structure();
  bool hasCode = false;
  for (const auto& f : fields) hasCode = hasCode || f.name == "SKROT";
  if (!hasCode) fields.push_back({"SKROT", 'C', 3, 0});
  rt.workspace.create(work + "FIR", fields);
}

// The operator reviews the contractors just added in the browser over FIR,
// then prints them.
void reviewNewContractors(console::Console& c, storage::Runtime& rt) {
  if (!rt.workspace.select("FIR")) return;
  storage::WorkArea& fir = *rt.workspace.current();
  if (fir.lastRec() == 0) return;
  if (!console::QTN(c, "WYKONAĆ wydruk danych o nowych kontrahentach ?"_cp)) return;
  fir.goTop();
  browse::BrowseContext ctx(c, rt);
  browse::BrowseOptions o;
  o.top = 4;
  o.bottom = 23;
  o.set = "FIR";
  o.view = "V1";
  o.restoreScreen = false;
  o.lockMode = 1;
  browse::DOEDIT(ctx, browse::CLASSEDIT(ctx, o));
  fir.goTop();
  printNewContractors(c, rt);
}

// The contractors just added (the list FIR), for the run report.
void noteContractorsAdded(storage::Runtime& rt) {
  RunReport* report = currentRunReport();
  storage::WorkArea* fir = rt.workspace.byAlias("FIR");
  if (!report || !fir) return;
  for (fir->goTop(); !fir->eof(); fir->skip(1))
    report->contractorsAdded.push_back(storage::trimmed(fir->get("NR_KON").text()) + " " +
                                       storage::trimmed(fir->get("NAZWA_KON").text()));
}

void scan(console::Console& c, storage::Runtime& rt, const std::string& work, const ScannedSource& source,
          const storage::Date& first, const storage::Date& last) {
  // Work copies are the run's own; only a cash table may be given up.
  if (!openTable(c, rt, work + source.table, source.cash ? "E" : "E!", "FAKTURO")) return;
  rt.workspace.createIndex(kScanIndex, source.key);
  NOWY_KON(c, rt, source.code, first, last);
  closeAlias(rt, "FAKTURO");
}

bool update(console::Console& c, storage::Runtime& rt, const storage::Date& first, const storage::Date& last) {
  c.screen().write(5, 0, "Aktualizacja słownika kontrahentów ..."_cp, c.standard());
  c.refresh();
  const std::string dictionary = varText(rt, "_SCIE_FIR");
  const std::string work = varText(rt, "_SCIEZKA");

  // The whole dictionary stays locked while contractors are numbered, so no
  // other station numbers one at the same time.
  if (!openTable(c, rt, dictionary + "FIRMY", "F", "FIRMY")) return goOnWithout(c, rt);
  for (const char* index : kFirmyIndexes) rt.workspace.openIndex(dictionary + index);
  storage::WorkArea& firmy = *rt.workspace.current();
  firmy.setOrder(kByNumber);
  firmy.goBottom();
  rt.variables.setPublic("_NOWY_NR", Value::number(storage::parseNumber(firmy.get("NR_KON").text()) + 1));
  firmy.setOrder(kByTaxId);

  createNewContractorList(rt, work);
  if (!openTable(c, rt, work + "FIR", "E!", "FIR")) return goOnWithout(c, rt);

  if (!openTable(c, rt, work + "KON", "E", "KON")) return goOnWithout(c, rt);
  rt.workspace.createIndex(work + "KON_RR", "NR_KON");

  // The contractors added reach the dictionary (and the lists beside it)
  // all together or not at all.
  {
    storage::WriteTransaction writes(rt.workspace, stationDirectory(rt));
    for (const char* alias : {"FIRMY", "KON", "FIR"}) writes.enlist(*rt.workspace.byAlias(alias));
    for (const ScannedSource& source : scannedSources(rt)) scan(c, rt, work, source, first, last);
    writes.commit("FIRMY");
  }
  noteContractorsAdded(rt);
  rt.workspace.erase(std::string(kScanIndex) + ".NTX");

  closeAlias(rt, "FIRMY");
  closeAlias(rt, "KON");
  reviewNewContractors(c, rt);
  closeAlias(rt, "FIR");
  return true;
}

}  // namespace

bool updateContractors(console::Console& c, storage::Runtime& rt, const storage::Date& first,
                       const storage::Date& last) {
  try {
    return update(c, rt, first, last);
  } catch (...) {
    // The dictionary is never left locked behind a failure.
    rt.workspace.closeAll();
    throw;
  }
}

bool contractorUpdateStep(RunContext& ctx) { return updateContractors(ctx.c, ctx.rt, ctx.period.from, ctx.period.to); }

}  // namespace transfer::contractors
