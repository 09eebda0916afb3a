/*
 * Builds the working copy SPR_RR. It opens SPR_N, creates SPR_RR with SPR_N's structure, and then,
 * for each (type, series) subset, copies the matching records of the date range into ROBO and
 * appends them to SPR_RR.
 */
#include "transfer/generators/sales_working_copy.h"

#include "console/table_open.h"
#include "storage/error.h"

namespace transfer::generators {

std::vector<std::pair<std::string, std::string>> salesSubsets(const SalesLists& lists) {
  // A single empty code matches every value. For example, no types and series "FA,FB" give the
  // pairs ("", "FA") and ("", "FB").
  const std::vector<std::string> any{std::string()};
  const auto& types = lists.types.empty() ? any : lists.types;
  const auto& series = lists.series.empty() ? any : lists.series;
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& t : types)
    for (const auto& s : series) out.emplace_back(t, s);
  return out;
}

namespace {

std::string nativeTable(storage::Runtime& rt, const std::string& path) {
  auto native = rt.workspace.resolveTable(path);
  // A path that cannot be resolved raises an open error instead of returning.
  if (!native) storage::raise(storage::GenCode::Open, "Open error", path, "create", 3);
  return *native;
}

}  // namespace

bool buildSalesCopy(console::Console& c, storage::Runtime& rt, const std::string& work, const std::string& programDir,
                    const SalesLists& lists, storage::Date from, storage::Date to) {
  auto& ws = rt.workspace;
  ws.select(0);
  if (!console::USE_(c, rt, work + "SPR_N", "R", "SPR")) return false;
  const int sprArea = ws.selected();
  storage::WorkArea& spr = *ws.current();
  // Creates SPR_RR with SPR_N's fields.
  spr.copyStructure(nativeTable(rt, work + "SPR_RR"));
  ws.select(0);
  if (!console::USE_(c, rt, work + "SPR_RR", "E", "SPR_RR")) return false;
  const int copyArea = ws.selected();

  const int type = spr.fieldPos("RODZAJ_DOK"), series = spr.fieldPos("SERIA_FAK"), date = spr.fieldPos("DATA_DOK");
  const std::string robo = programDir + "ROBO";
  for (const auto& [t, s] : salesSubsets(lists)) {
    // Records with an empty date are skipped, and both ends of the range are included.
    spr.copyTo(nativeTable(rt, robo), [&, t = t, s = s] {
      const storage::Date d = spr.get(date).dateValue();
      return !d.empty() && d >= from && d <= to && codeMatches(spr.get(type).text(), t) &&
             codeMatches(spr.get(series).text(), s);
    });
    ws.select(copyArea);
    // Each subset is appended in turn, so a record matching two subsets is copied twice.
    ws.appendFrom(robo);
  }
  ws.select(sprArea);
  ws.close();
  ws.select(copyArea);
  return true;
}

}  // namespace transfer::generators
