/*
 * Helpers for the payment generators. The netting generator calls them in order:
 * openPaymentSources opens DOS, SPR and ZAP, copyPayments filters ZAP into a work table,
 * reopenAsPayments swaps ZAP for that copy, and indexAndRelatePayments indexes the copy and links
 * it to the contractor, purchase and sale tables. NR_BANK works on its own, from a kind, a
 * configured digit and a date.
 */
#include "transfer/generators/payment_tables.h"

#include "console/table_open.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using storage::Value;

namespace {

// Each table goes into a free area, so opening one never closes another.
bool openExclusive(console::Console& c, storage::Runtime& rt, const std::string& file, std::string_view alias) {
  rt.workspace.select(0);
  return console::USE_(c, rt, file, "E!", alias);
}

}  // namespace

bool openPaymentSources(console::Console& c, storage::Runtime& rt, const std::string& work) {
  // A failed open returns at once and leaves the tables already opened for the caller's scope to
  // close.
  if (!openExclusive(c, rt, work + "DOS_N", "DOS")) return false;
  rt.workspace.createIndex(work + "DOS_RR", "ROK_DOS+NR_DOS");
  if (!openExclusive(c, rt, work + "SPR_N", "SPR")) return false;
  rt.workspace.createIndex(work + "SPR_RR", "RODZAJ_DOK+SERIA_FAK+ROK_DOK+NR_DOK");
  return openExclusive(c, rt, work + "ZAP", "ZAP");
}

std::uint32_t copyPayments(storage::Runtime& rt, const std::string& work, const std::string& name,
                           const storage::RecordCondition& condition) {
  // The old table is erased first, so the copy replaces it rather than adding to it.
  rt.workspace.erase(work + name + ".DBF");
  const auto path = rt.workspace.resolveTable(work + name);
  // When the name cannot be resolved, nothing is copied and 0 is returned, as when no record
  // matched.
  if (!path) return 0;
  return rt.workspace.current()->copyTo(*path, condition);
}

bool reopenAsPayments(console::Console& c, storage::Runtime& rt, const std::string& work) {
  rt.workspace.select("ZAP");
  rt.workspace.close();
  return openExclusive(c, rt, work + "ZAP_RR", "ZAP");
}

void indexAndRelatePayments(storage::Runtime& rt, const std::string& work, std::string_view key) {
  rt.workspace.select("ZAP");
  rt.workspace.createIndex(work + "ZAP_RR", key);
  // With shared company data ("T") the contractors are in FIRMY, otherwise in KON.
  rt.workspace.setRelation(varText(rt, "_WSP_FIR") == "T" ? "FIRMY" : "KON", "NR_KON");
  rt.workspace.setRelation("DOS", "ROK_DOS+NR_DOS");
  rt.workspace.setRelation("SPR", "RODZAJ_DOK+SERIA_FAK+ROK_FAK+NR_FAK");
  rt.workspace.current()->goTop();
}

std::string NR_BANK(char kind, std::string_view configured, storage::Date paid) {
  // Before the cut-off date, kinds 'A' and 'B' get fixed digits. Any other kind, and any date from
  // the cut-off on, gets `configured`; for example kind 'C' always does.
  if (paid < storage::Date::fromYmd(2018, 4, 23)) {
    if (kind == 'A') return "2";
    if (kind == 'B') return "1";
  }
  return std::string(configured);
}

}  // namespace transfer::generators
