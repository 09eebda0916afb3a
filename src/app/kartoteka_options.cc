/*
 * Registers the routines that the menu's options call through the runtime's function table. Each
 * routine is a lambda that captures the console, and for PRZEGLADAJ also the browser context, by
 * reference. PRZEGLADAJ unpacks its positional arguments into browseTable. browseTable first opens
 * an optional dictionary with its index and filter, then opens the browsed table, runs the browser
 * over it and optionally the print dialog, and finally closes every area. POBRANIE runs the
 * transfer with the built generators and the contractor update step, under the label given when
 * the routines were registered.
 */
#include "kartoteka_options.h"

#include "access_thresholds.h"
#include "browse/doedit.h"
#include "browse/pickers/stored_values.h"
#include "console/table_open.h"
#include "report/print_settings.h"
#include "report/printer_dialog.h"
#include "report/wydruk.h"
#include "storage/error.h"
#include "transfer/contractors/contractor_update.h"
#include "transfer/generators/built_generators.h"
#include "transfer/transfer_run.h"

namespace kartoteka {

namespace {

using storage::Args;
using storage::Value;

// A missing or non-character argument yields the empty string, which browseTable reads as "not
// given".
std::string textArg(Args a, std::size_t i) { return i < a.size() && a[i].isCharacter() ? a[i].text() : std::string(); }

// Browses `file` with the columns of `set`/`view` in EDIT; with an index
// file, in its order from the top. With a print title, the print dialog
// over the same columns follows the browse until it is closed.
void browseTable(console::Console& c, storage::Runtime& rt, browse::BrowseContext& ctx, const std::string& file,
                 const std::string& set, const std::string& view, const std::string& index, bool edit,
                 const std::string& dictionary, const std::string& dictionaryIndex, const std::string& dictionaryFilter,
                 const std::string& printTitle) {
  // The dictionary the columns' pickers choose from, open beside it.
  if (!dictionary.empty()) {
    rt.workspace.select(0);
    // If the dictionary cannot be opened, nothing is browsed at all.
    if (!console::USE_(c, rt, dictionary, "R")) return;
    if (!dictionaryIndex.empty()) {
      rt.workspace.openIndex(dictionaryIndex);
      // Order 1 makes the index file just opened the active order.
      rt.workspace.current()->setOrder(1);
    }
    // A condition may tie the dictionary's rows to the browsed table's
    // current row (its alias is the file's name).
    if (!dictionaryFilter.empty()) browse::ADDFILTER(rt, dictionaryFilter);
  }
  rt.workspace.select(0);
  // The edit flag chooses the open mode: "S" when editing, "R" otherwise.
  if (!console::USE_(c, rt, file, edit ? "S" : "R")) return;
  browse::BrowseOptions o;
  if (!index.empty()) {
    rt.workspace.openIndex(index);
    rt.workspace.current()->setOrder(1);
    // Only an indexed table is moved to the top here.
    rt.workspace.current()->goTop();
  }
  o.set = set;
  o.view = view.empty() ? "V0" : view;
  // The browse occupies screen rows 3 to 22.
  o.top = 3;
  o.bottom = 22;
  browse::allowChanges(o, edit);
  // Remembered so that the print dialog runs over the browsed table even if the browse leaves
  // another area selected.
  const int area = rt.workspace.selected();
  // DOEDIT runs only when CLASSEDIT returns a window.
  if (auto w = browse::CLASSEDIT(ctx, o)) browse::DOEDIT(ctx, w);
  if (!printTitle.empty()) {
    rt.workspace.select(area);
    report::WydrukRequest print;
    print.set = set;
    print.view = o.view;
    print.variant = 1;
    print.title = printTitle;
    report::printUntilClosed(c, rt, print);
  }
  // Closes the dictionary along with the browsed table.
  rt.workspace.closeAll();
}

}  // namespace

void registerOptionRoutines(console::Console& c, storage::Runtime& rt, browse::BrowseContext& ctx,
                            std::string runLabel) {
  rt.functions.add(
      "POBRANIE",
      [&c, label = std::move(runLabel)](storage::Runtime& r, Args) {
        transfer::RunOptions options;
        transfer::attachBuiltGenerators(options.steps);
        options.contractorUpdate = transfer::contractors::contractorUpdateStep;
        transfer::transferRun(c, r, label, options);
        return Value();
      },
      0, 0);
  rt.functions.add(
      "PRZEGLADAJ",
      [&c, &ctx](storage::Runtime& r, Args a) {
        // Editing is allowed only when the fifth argument is a logical true; any other value
        // browses read-only.
        const bool edit = a.size() > 4 && a[4].isLogical() && a[4].logicalValue();
        browseTable(c, r, ctx, textArg(a, 0), textArg(a, 1), textArg(a, 2), textArg(a, 3), edit, textArg(a, 5),
                    textArg(a, 6), textArg(a, 7), textArg(a, 8));
        return Value();
      },
      1, 9);
  rt.functions.add(
      "USTAW_DOSTEP",
      [&c, &ctx](storage::Runtime& r, Args) {
        USTAW_DOSTEP(c, r, ctx);
        return Value();
      },
      0, 0);
  rt.functions.add(
      "PARAMDRUK",
      [&c](storage::Runtime& r, Args a) {
        // A numeric first argument is truncated to an int; without one, print variant 1 is used.
        // The dialog opens only when that variant can be read.
        const int number = !a.empty() && a[0].isNumeric() ? static_cast<int>(a[0].num()) : 1;
        if (std::optional<report::PrintVariant> v = report::readPrintVariant(c, r, number))
          report::printerDialog(c, r, *v);
        return Value();
      },
      0, 1);
}

}  // namespace kartoteka
