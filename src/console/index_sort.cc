/*
 * Builds one index for SORTUJ inside an AreaGuard that, on whichever path returns, closes the area
 * the table was opened in and reselects the caller's area.
 */
#include "console/index_sort.h"

#include "console/operators.h"
#include "console/progress_bar.h"
#include "console/table_open.h"
#include "storage/dos_path.h"
#include "storage/text_helpers.h"

namespace console {

namespace {

// Closes the area SORTUJ opened and selects the one before, however the
// build ends.
class AreaGuard {
 public:
  AreaGuard(storage::Runtime& rt, int previous) : rt_(rt), previous_(previous) {}
  ~AreaGuard() {
    if (area_ != 0) {
      rt_.workspace.select(area_);
      rt_.workspace.close();
    }
    rt_.workspace.select(previous_);
  }
  AreaGuard(const AreaGuard&) = delete;
  AreaGuard& operator=(const AreaGuard&) = delete;
  void own(int area) { area_ = area; }

 private:
  storage::Runtime& rt_;
  int previous_;
  int area_ = 0;
};

}  // namespace

void SORTUJ(Console& c, storage::Runtime& rt, PackedTables& packed, const SortRequest& r) {
  // area_ stays 0 until own() is called, so when USE_ fails the guard only reselects the previous
  // area and closes nothing.
  AreaGuard guard(rt, rt.workspace.selected());
  rt.workspace.select(0);
  if (!USE_(c, rt, r.table, "E!")) return;
  guard.own(rt.workspace.selected());
  storage::WorkArea& a = *rt.workspace.current();

  if (storage::varNumber(rt, "_PRIORYTET") == 10) {
    c.screen().write(23, 0, r.table, c.standard());
    c.refresh();
  }
  if (!r.relationKey.empty() && !r.relationAlias.empty()) rt.workspace.setRelation(r.relationAlias, r.relationKey);

  if (r.pack && storage::baseNameUpper(r.table) != "EDIT") {
    const std::string file = rt.workspace.resolveTable(r.table).value_or(r.table);
    // The set is keyed on the resolved path, so two spellings of one table pack it once; insert
    // reports true only the first time.
    if (packed.files.insert(file).second) a.pack();
  }

  const storage::Value* total = rt.variables.find("_TOTAL");
  // This is read after the pack, so the count is the packed table's; a nonzero numeric _TOTAL left
  // by the caller is kept.
  if (!total || !total->isNumeric() || total->num() == 0)
    rt.variables.setPublic("_TOTAL", storage::Value::number(a.lastRec()));
  rt.workspace.createIndex(r.indexFile, "(" + r.key + ")", r.condition, false,
                           [&c, &rt](std::uint32_t) { PASEK(c, rt, 10); });
}

}  // namespace console
