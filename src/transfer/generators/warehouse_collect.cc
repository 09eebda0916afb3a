/*
 * Creates the generators' work tables from templates and fills the selected work table with the
 * period's document headers. collectDocuments walks SL_MAG in stored order and drops warehouses
 * that chosen rejects. It opens each remaining warehouse's DOK<nr>N and copies the matching
 * headers into ROBO, appending ROBO to the work table once per kind entry. With fillGroup, the new
 * rows then take that warehouse's group. The area selected on entry is selected again at the end,
 * and whether it is empty decides the result.
 */
#include "transfer/generators/warehouse_collect.h"

#include "console/table_open.h"
#include "storage/error.h"
#include "transfer/generators/warehouse_lists.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using storage::Value;

namespace {

// An unresolvable path raises a create error instead of returning an empty name.
std::string nativeTable(storage::Runtime& rt, const std::string& path) {
  auto native = rt.workspace.resolveTable(path);
  if (!native) storage::raise(storage::GenCode::Create, "Create error", path, "create");
  return *native;
}

// Exclusions win over the list: a listed warehouse is still dropped when it or its group matches
// an exclusion. List entries compare exactly with NR_MAG, trailing blanks included.
bool chosen(const DocumentSelection& s, const std::string& number, const std::string& group) {
  if (!blank(s.excludedWarehouse) && sameCode(number, s.excludedWarehouse)) return false;
  if (!blank(s.excludedGroup) && sameCode(group, s.excludedGroup)) return false;
  if (s.warehouses.empty()) return true;
  for (const std::string& entry : s.warehouses)
    if (entry == number) return true;
  return false;
}

// A header with an empty DATA_DOK is never taken; both bounds are inclusive.
bool inPeriod(const DocumentSelection& s, storage::WorkArea& header) {
  const storage::Date day = header.get("DATA_DOK").dateValue();
  return !day.empty() && day >= s.from && day <= s.to;
}

// Copies the headers meeting `condition` to ROBO and appends ROBO to the
// work table (values move by field name).
void collect(storage::Runtime& rt, storage::WorkArea& header, int workArea, const std::string& robo,
             const storage::RecordCondition& condition) {
  header.copyTo(nativeTable(rt, robo), condition);
  // appendFrom fills the selected area, so the work table's area must be reselected after copyTo.
  rt.workspace.select(workArea);
  rt.workspace.appendFrom(robo);
}

// Only rows whose GRUPA_MAG is still blank are filled. Rows of warehouses handled earlier keep the
// group they were given, so each warehouse's group lands only on the rows it just added.
void fillGroups(storage::WorkArea& work, const Value& group) {
  work.flush();
  work.evalRecords([&] { return blank(work.get("GRUPA_MAG").text()); }, [&] { work.put("GRUPA_MAG", group); });
  work.flush();
}

}  // namespace

bool createFromTemplate(console::Console& c, storage::Runtime& rt, const std::string& programDir,
                        std::string_view templateName, const std::string& target) {
  // The caller's area is restored on both paths, so its work table stays selected.
  const int previous = rt.workspace.selected();
  rt.workspace.select(0);
  if (!console::USE_(c, rt, programDir + std::string(templateName), "E")) {
    rt.workspace.select(previous);
    return false;
  }
  rt.workspace.current()->copyStructure(nativeTable(rt, target));
  rt.workspace.close();
  rt.workspace.select(previous);
  return true;
}

Collected collectDocuments(console::Console& c, storage::Runtime& rt, const std::string& programDir,
                           const DocumentSelection& selection) {
  const std::string work = varText(rt, "_SCIEZKA");
  const std::string robo = programDir + "ROBO";
  const int workArea = rt.workspace.selected();
  // Held before the areas change, so it still names the work table while SL and DOK are selected.
  storage::WorkArea& target = *rt.workspace.current();

  rt.workspace.select(0);
  if (!console::USE_(c, rt, work + "SL_MAG", "R", "SL")) return Collected::Failed;
  storage::WorkArea& sl = *rt.workspace.current();
  for (sl.goTop(); !sl.eof(); sl.skip(1)) {
    const std::string number = sl.get("NR_MAG").text();
    const Value group = sl.get("GRUPA_MAG");
    if (!chosen(selection, number, group.text())) continue;
    rt.workspace.select(0);
    if (!console::USE_(c, rt, work + "DOK" + number + "N", "R", "DOK")) return Collected::Failed;
    const int headerArea = rt.workspace.selected();
    storage::WorkArea& header = *rt.workspace.current();
    // The prefix match uses the non-exact comparison, so kind "" takes every kind, and kind "M"
    // takes both "MM" and "MW".
    auto kindAndWarehouse = [&](const std::string& kind) {
      return [&, kind] {
        return beginsWith(header.get("RODZAJ_DOK").text(), kind) && beginsWith(header.get("NR_MAG").text(), number) &&
               inPeriod(selection, header);
      };
    };
    // Receipts compare kind and warehouse exactly, so "PZ " or a longer NR_MAG is not taken.
    if (selection.receiptsOnly) {
      collect(rt, header, workArea, robo, [&] {
        return header.get("RODZAJ_DOK").text() == "PZ" && header.get("NR_MAG").text() == number &&
               inPeriod(selection, header);
      });
    } else if (selection.kinds.empty()) {
      collect(rt, header, workArea, robo, kindAndWarehouse(""));
    } else {
      // One collection per entry: a header whose kind two entries take is
      // collected twice.
      for (const std::string& kind : selection.kinds) collect(rt, header, workArea, robo, kindAndWarehouse(kind));
    }
    if (selection.fillGroup) fillGroups(target, group);
    rt.workspace.select(headerArea);
    rt.workspace.close();
  }
  // SL's area number was not kept, so it is found again by its alias.
  rt.workspace.select("SL");
  rt.workspace.close();
  rt.workspace.select(workArea);
  if (selection.receiptsOnly) rt.workspace.erase(robo + ".DBF");
  target.goTop();
  // The test covers the whole work table, including any rows it held before this call.
  return target.eof() ? Collected::Nothing : Collected::Documents;
}

}  // namespace transfer::generators
