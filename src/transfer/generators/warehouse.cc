/*
 * Holds the warehouse-document generators: receipts valued by group, receipts, transfers, other
 * documents and internal issues. Each one opens a GeneratorScope, exposes its lists as _AMAG and
 * _ARODZ, and fills the work table under the alias FAKTURO. Most fill it through
 * collectIntoWorkTable; the group-valued receipts use valueReceiptsByGroup. postWorkTable then
 * opens the ledger side and posts FAKTURO as one journal document per day.
 */
#include "transfer/generators/warehouse.h"

#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "transfer/generators/generator_scope.h"
#include "transfer/generators/warehouse_collect.h"
#include "transfer/generators/warehouse_grouping.h"
#include "transfer/generators/warehouse_lists.h"
#include "transfer/generators/warehouse_texts.h"
#include "transfer/posting/posting_engine.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using namespace storage::literals;
using storage::Value;

namespace {

// The key for receipts: by date, kind, warehouse and document.
const char* const kByDocument = "dtos(DATA_DOK)+RODZAJ_DOK+NR_MAG+NR_DOK";
// Adds DO_MAG, so that within a day, kind and warehouse the rows are ordered by target warehouse.
const char* const kByTarget = "dtos(DATA_DOK)+RODZAJ_DOK+NR_MAG+DO_MAG+NR_DOK";

// How one generator posts its work table.
struct PostingPlan {
  char kind;
  posting::GeneratorTexts texts;
  bool confirmNumber = true;  // PZ_KI leaves the number field once it is full
  bool ownJournal = false;    // RW_KI
};

// The message of a stop that is no refusal of the run; the tables go with
// the call's scope.
bool stop(console::Console& c, const std::string& line1) {
  // Shows the message with an empty second line and returns false, so callers can return it
  // directly.
  console::QKE(c, line1, "");
  return false;
}

// The ledger side and the daily loop over the work table open under
// FAKTURO, in its controlling order.
bool postWorkTable(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, const PostingPlan& plan) {
  const posting::GeneratorTexts& texts = plan.texts;
  posting::PostingEngine engine(c, rt);
  engine.showTitle(texts);
  if (!engine.open({.month = period.month,
                    .kind = plan.kind,
                    .contractorMode = "R",
                    .programDir = period.programDir,
                    .ownJournal = plan.ownJournal}))
    return false;
  // A kind with no rules stops before the journal number prompt is shown.
  if (!engine.hasRules(texts) || !engine.chooseJournalNumber(plan.confirmNumber)) return false;

  rt.workspace.select("FAKTURO");
  const int area = rt.workspace.selected();
  storage::WorkArea& rows = *rt.workspace.current();
  // FIRMY is preferred when _WSP_FIR is "T", even for the generator with its own journal.
  if (varText(rt, "_WSP_FIR") == "T") {
    rt.workspace.setRelation("FIRMY", "NR_KON");
  } else if (!plan.ownJournal) {
    rt.workspace.setRelation("KON", "NR_KON");
  } else {
    // Its own journal has no source contractors beside it: internal issues
    // carry no contractor, so FIRMY stays on no record (blank fields).
    storage::WorkArea& firmy = *engine.area("FIRMY");
    firmy.goBottom();
    firmy.skip(1);
  }

  // There is no increment here; the inner loop advances the rows.
  for (rows.goTop(); !rows.eof();) {
    const storage::Date day = rows.get("DATA_DOK").dateValue();
    // A refused day ends the run.
    if (!engine.beginDay(day, texts)) return false;
    for (; !rows.eof() && rows.get("DATA_DOK").dateValue() == day; rows.skip(1))
      engine.postDocument(area, texts.journal);
    engine.endDay();
    // The loop ends with the period's last day, whatever rows follow.
    if (day >= period.to) break;
  }
  return true;
}

// DOK_R from the template, open as FAKTURO, filled from the warehouses and
// indexed. False (message shown) when nothing was collected or a table
// could not be opened.
bool collectIntoWorkTable(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period,
                          const DocumentSelection& selection, const std::string& indexKey,
                          const posting::GeneratorTexts& texts) {
  const std::string work = varText(rt, "_SCIEZKA");
  console::QPC(c, 1);
  rt.workspace.select(0);
  if (!createFromTemplate(c, rt, period.programDir, "QPDOK", work + "DOK_R") ||
      !console::USE_(c, rt, work + "DOK_R", "E", "FAKTURO")) {
    // The progress box is switched off on this failure path as well.
    console::QPC(c, 0);
    return false;
  }
  const Collected collected = collectDocuments(c, rt, period.programDir, selection);
  console::QPC(c, 0);
  if (collected == Collected::Failed) return false;
  // Nothing collected shows the kind's own message.
  if (collected == Collected::Nothing) return stop(c, texts.nothing);
  // The index is built only after the rows are in.
  rt.workspace.createIndex(work + "DOK_R", indexKey);
  return true;
}

}  // namespace

bool PZ_KI_POZ(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, std::string_view warehouseList,
               std::string_view excludedWarehouse) {
  (void)excludedWarehouse;
  GeneratorScope scope(rt, "PZ_KI_POZ");
  rt.variables.setPrivate("_AMAG", textArray(warehouseEntries(warehouseList, true)));
  const posting::GeneratorTexts texts = warehouseTexts(WarehouseGenerator::ReceiptsByGroup, 'Q');
  // The valuation comes first, under a heading of its own.
  showRow(c, 5, "DOKUMENTY MAGAZYNOWE PZ - ki "_cp);
  showRow(c, 7, "Przygotowywanie zbioru dekretów do LEDGO-a  "_cp);
  // The valuation covers the period's day range.
  const Valued valued = valueReceiptsByGroup(c, rt, period.programDir, period.from, period.to);
  if (valued == Valued::Failed) return false;
  if (valued == Valued::NoReceipts) return stop(c, texts.nothing);
  // The journal number is confirmed as usual.
  return postWorkTable(c, rt, period, {'Q', texts});
}

bool PZ_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, std::string_view warehouseList,
           std::string_view excludedWarehouse) {
  GeneratorScope scope(rt, "PZ_KI");
  DocumentSelection selection{.from = period.from,
                              .to = period.to,
                              .receiptsOnly = true,
                              .warehouses = warehouseEntries(warehouseList, true),
                              .excludedWarehouse = std::string(excludedWarehouse)};
  rt.variables.setPrivate("_AMAG", textArray(selection.warehouses));
  const posting::GeneratorTexts texts = warehouseTexts(WarehouseGenerator::Receipts, 'P');
  // Only the receipts remove their work table (and ROBO) when they end;
  // the other kinds leave theirs for the next call to recreate.
  const std::string work = varText(rt, "_SCIEZKA");
  // Registered before collecting, so they go even when collecting fails.
  for (const std::string& file : {work + "DOK_R.DBF", work + "DOK_R.NTX", period.programDir + "ROBO.DBF"})
    scope.removeOnExit(file);
  if (!collectIntoWorkTable(c, rt, period, selection, kByDocument, texts)) return false;
  // The number prompt is not confirmed once it is filled.
  return postWorkTable(c, rt, period, {.kind = 'P', .texts = texts, .confirmNumber = false});
}

bool MM_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
           std::string_view kindList, std::string_view warehouseList, std::string_view excludedWarehouse) {
  GeneratorScope scope(rt, "MM_KI");
  DocumentSelection selection{.from = period.from,
                              .to = period.to,
                              .kinds = kindEntries(kindList),
                              .warehouses = warehouseEntries(warehouseList, false),
                              .excludedWarehouse = std::string(excludedWarehouse)};
  rt.variables.setPrivate("_AMAG", textArray(selection.warehouses));
  rt.variables.setPrivate("_ARODZ", textArray(selection.kinds));
  const posting::GeneratorTexts texts = warehouseTexts(WarehouseGenerator::Transfers, kind);
  if (!collectIntoWorkTable(c, rt, period, selection, kByTarget, texts)) return false;
  // Runs on FAKTURO, which is still current and already indexed by target.
  groupTransfers(*rt.workspace.current());
  return postWorkTable(c, rt, period, {kind, texts});
}

bool INNE_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
             std::string_view kindList, std::string_view warehouseList, std::string_view excludedWarehouse,
             std::string_view excludedGroup) {
  GeneratorScope scope(rt, "INNE_KI");
  DocumentSelection selection{.from = period.from,
                              .to = period.to,
                              .kinds = kindEntries(kindList),
                              .warehouses = warehouseEntries(warehouseList, false),
                              .excludedWarehouse = std::string(excludedWarehouse),
                              .excludedGroup = std::string(excludedGroup),
                              .fillGroup = true};
  rt.variables.setPrivate("_AMAG", textArray(selection.warehouses));
  rt.variables.setPrivate("_ARODZ", textArray(selection.kinds));
  posting::GeneratorTexts texts = warehouseTexts(WarehouseGenerator::Other, kind);
  // The journal text gets the value of _MM appended.
  texts.journal += varText(rt, "_MM");
  if (!collectIntoWorkTable(c, rt, period, selection, kByTarget, texts)) return false;
  return postWorkTable(c, rt, period, {kind, texts});
}

bool RW_KI(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, char kind,
           std::string_view kindList) {
  GeneratorScope scope(rt, "RW_KI");
  // No warehouse list is used, so _AMAG is empty.
  DocumentSelection selection{.from = period.from, .to = period.to, .kinds = kindEntries(kindList), .fillGroup = true};
  rt.variables.setPrivate("_AMAG", textArray({}));
  rt.variables.setPrivate("_ARODZ", textArray(selection.kinds));
  posting::GeneratorTexts texts = warehouseTexts(WarehouseGenerator::InternalIssues, kind);
  // The title is followed by the kind list.
  texts.title += kindList;
  if (!collectIntoWorkTable(c, rt, period, selection, kByTarget, texts)) return false;
  // Its own journal, which also leaves FIRMY on its blank record in postWorkTable.
  return postWorkTable(c, rt, period, {.kind = kind, .texts = texts, .ownJournal = true});
}

}  // namespace transfer::generators
