/*
 * Builds, from the run's configuration variables, the ordered list of source tables the contractor
 * update scans: purchases, then sales, then cash receipts and disbursements, then payments. Each
 * entry carries its date-then-contractor index key, its date field and its code.
 */
#include "transfer/contractors/scanned_sources.h"

#include "transfer/run_helpers.h"

namespace transfer::contractors {

namespace {

// True when the value's first character is one of the letters; an empty value never matches, so an
// unset switch counts as off.
bool oneOf(const std::string& value, std::string_view letters) {
  return !value.empty() && letters.find(value[0]) != std::string_view::npos;
}

ScannedSource payment(std::string table, bool cash) {
  return {std::move(table), "dtos(DATA_ZAP)+NR_KON", "DATA_ZAP", "ZAP", cash};
}

}  // namespace

std::vector<ScannedSource> scannedSources(storage::Runtime& rt) {
  std::vector<ScannedSource> out;
  if (oneOf(varText(rt, "_ILE_ZAK"), "12")) out.push_back({"DOS_N", "dtos(DATA_WPL)+NR_KON", "DATA_WPL", "DOS"});
  if (oneOf(varText(rt, "_SPR"), "1234")) out.push_back({"SPR_N", "dtos(DATA_DOK)+NR_KON", "DATA_DOK", "SPR"});
  if (varIs(rt, "_KASA", "T")) {
    if (varIs(rt, "_WIELE_KAS", "T")) {
      // Names are built per register: a register number "01" gives KP01_N and KW01_N. A count of
      // zero or less adds no cash table.
      const int count = static_cast<int>(varNumber(rt, "_ILE_KAS"));
      for (int n = 1; n <= count; ++n) {
        const std::string nr = varText(rt, "_NRN_KAS" + std::to_string(n));
        out.push_back(payment("KP" + nr + "_N", true));
        out.push_back(payment("KW" + nr + "_N", true));
      }
    } else {
      out.push_back(payment("KP_N", true));
      out.push_back(payment("KW_N", true));
    }
  }
  // The same test as the run's first bank step: a blank setting means no
  // bank statements.
  const std::string banks = varText(rt, "_WYCIAG");
  if (varIs(rt, "_KOMPEN", "T") || (!banks.empty() && !varIs(rt, "_WYCIAG", " "))) out.push_back(payment("ZAP", false));
  return out;
}

}  // namespace transfer::contractors
