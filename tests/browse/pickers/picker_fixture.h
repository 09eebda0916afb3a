// A dictionary (GRUPY: KOD C 2, NAZWA C 20, index on KOD) with its column
// set in EDIT, in a temp directory, and a one-field form over the public
// variable M_GR whose entry and validation conditions are stored texts:
// what a form with a picker attached looks like to the runtime.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../console/headless_console.h"
#include "browse/browse_context.h"
#include "console/error_handler.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/runtime.h"

namespace picker_test {

using storage::Value;

// Builds a dictionary GRUPY indexed on KOD and a column table EDIT in a temp directory. It then
// runs a one-field READMODAL form over the public M_GR against scripted keys and returns what the
// run left behind. form() calls writeTables first, opens GRUPY with its index in area 1, lets the
// `prepare` hook open more tables, selects the empty area 2 and runs the form. After the form,
// `inspect` reads the still-open tables, everything is closed, and GRUPY is reread record by
// record into Run. Both hooks are members, so a test sets them before calling form().
struct Group {
  std::string kod, nazwa;
  bool deleted = false;
};

class PickerTest : public ::testing::Test {
 protected:
  // Ends in a slash so a table name can be appended directly, as in dir() + "GRUPY".
  std::string dir() const { return tmp.path() + "/"; }

  // Codes are 1..n zero-padded to two digits by %02d: groups(3) gives 01, 02 and 03 named GRUPA 01
  // to GRUPA 03, and groups(0) gives no rows, the empty dictionary.
  static std::vector<Group> groups(int n) {
    std::vector<Group> g;
    for (int i = 1; i <= n; ++i) {
      char kod[12];
      std::snprintf(kod, sizeof kod, "%02d", i);
      g.push_back({kod, "GRUPA " + std::string(kod)});
    }
    return g;
  }

  // Appends the rows in the order given, indexes GRUPY on KOD and closes each table again, so
  // form() can reopen them in the areas it chooses.
  void writeTables(storage::Runtime& rt, const std::vector<Group>& rows) {
    rt.workspace.create(dir() + "GRUPY", {{"KOD", 'C', 2, 0}, {"NAZWA", 'C', 20, 0}});
    rt.workspace.select(0);
    rt.workspace.use(dir() + "GRUPY", storage::OpenOptions{true, false});
    storage::WorkArea& a = *rt.workspace.current();
    for (const auto& g : rows) {
      a.append();
      a.put("KOD", Value::character(g.kod));
      a.put("NAZWA", Value::character(g.nazwa));
    }
    rt.workspace.createIndex(dir() + "GR_KOD", "KOD");
    rt.workspace.close();

    rt.workspace.create(dir() + "EDIT", {{"BAZA", 'C', 10, 0},
                                         {"V1", 'N', 3, 0},
                                         {"POLE", 'C', 60, 0},
                                         {"FORMAT", 'C', 30, 0},
                                         {"NAG1", 'C', 30, 0},
                                         {"NAG2", 'C', 30, 0},
                                         {"KOLEJNOSC", 'N', 3, 0},
                                         {"WARUNEK", 'C', 60, 0},
                                         {"SLOWNIK", 'C', 60, 0},
                                         {"WEJSCIE", 'C', 60, 0},
                                         {"POWROT", 'C', 30, 0},
                                         {"KOMENTARZ", 'C', 60, 0}});
    rt.workspace.use(dir() + "EDIT", storage::OpenOptions{true, false});
    storage::WorkArea& e = *rt.workspace.current();
    // The dictionary's set GR and the open items' set NR.
    const std::vector<std::vector<std::string>> set = {{"GR", "KOD", "XX", "Kod"},
                                                       {"GR", "NAZWA", std::string(20, 'X'), "Nazwa"},
                                                       {"NR", "NUMER_FAK", std::string(10, 'X'), "Faktura"},
                                                       {"NR", "WN", "999999.99", "Wn"},
                                                       {"NR", "MA", "999999.99", "Ma"}};
    int position = 0;
    // `col` is a copy, so erasing its first element leaves `set` intact; after the erase col[0] is
    // the field, col[1] its format and col[2] its heading, e.g. {"GR","KOD","XX","Kod"} gives BAZA
    // GR, POLE KOD, FORMAT XX, NAG1 Kod.
    for (auto col : set) {
      e.append();
      e.put("BAZA", Value::character(col[0]));
      col.erase(col.begin());
      // V1 numbers the rows across both sets, so GR's columns get 1 and 2 and NR's 3 to 5; the
      // picker calls in the tests pass 'V1' as their third argument.
      e.put("V1", Value::number(++position, 3, 0));
      e.put("POLE", Value::character(col[0]));
      e.put("FORMAT", Value::character(col[1]));
      e.put("NAG1", Value::character(col[2]));
      // The entry and return conditions are stored as expression text, not as logical values.
      e.put("WEJSCIE", Value::character(".T."));
      e.put("POWROT", Value::character(".F."));
    }
    // Indexed on BAZA, the set name, which is GR for the dictionary's columns and NR for the open
    // items'.
    rt.workspace.createIndex(dir() + "EDIT", "BAZA");
    rt.workspace.close();
  }

  // What one form run left behind; frames are the screens the headless console captured, one per
  // key read.
  struct Run {
    std::vector<std::string> frames;
    std::string variable;      // M_GR after the form
    std::vector<Group> table;  // GRUPY after the run, in record order
    std::vector<int> cursorShapes;
    double chosenRecord = -1;  // _KTORY_REKORD, -1 when never set
  };
  // Opens further tables before the form (areas 3 on) and reads them after.
  std::function<void(storage::Runtime&)> prepare;
  // Runs after READMODAL returns, while GRUPY, the form's area and any tables `prepare` opened are
  // still open.
  std::function<void(storage::Runtime&)> inspect;

  // Reads M_GR (six characters, initially `initial`) at row 20, column 10,
  // with `when` and `valid` as the field's stored conditions.
  Run form(const std::string& keys, const std::string& when, const std::string& valid,
           const std::vector<Group>& rows = groups(5), const std::string& initial = "      ") {
    // Console, runtime and tables live only for this call, so every run starts from freshly
    // written tables.
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime rt{storage::DriveMap{}};
    writeTables(rt, rows);
    browse::BrowseContext ctx(hc.console, rt);
    ctx.editPath = dir();
    // Set as publics before the form so the stored conditions can read them; M_GR starts as
    // `initial`, six blanks by default.
    rt.variables.setPublic("_SLOW_BLO", Value::character("W/N, N/W, N/N,,,,,W+/N"));
    rt.variables.setPublic("M_GR", Value::character(initial));
    rt.workspace.select(1);
    rt.workspace.use(dir() + "GRUPY", storage::OpenOptions{false, false});
    rt.workspace.openIndex(dir() + "GR_KOD");
    // Runs with GRUPY current in area 1; whatever it opens stays open while area 2 becomes current
    // for the form.
    if (prepare) prepare(rt);
    rt.workspace.select(2);  // the form's own (empty) area
    Run r;
    std::vector<console::Field> fields;
    // The field has no storage of its own: it reads and writes the public M_GR, so the form and
    // the stored expressions see one value.
    fields.emplace_back("M_GR", 20, 10,
                        console::FieldAccess{[&rt] { return *rt.variables.find("M_GR"); },
                                             [&rt](const Value& v) { rt.variables.setPublic("M_GR", v); }});
    if (!when.empty())
      fields[0].preBlock = [&rt, &hc, &r, when](console::Field&) {
        const Value v = storage::expr::evaluate(rt, when);
        r.cursorShapes.push_back(hc.console.cursorShape());
        return v.isLogical() && v.logicalValue();
      };
    if (!valid.empty())
      fields[0].postBlock = [&rt, valid](console::Field&) {
        const Value v = storage::expr::evaluate(rt, valid);
        return v.isLogical() && v.logicalValue();
      };
    // A ProgramExit raised inside the form ends it without failing the test, and the results below
    // are still collected.
    try {
      console::READMODAL(hc.console, fields);
    } catch (const console::ProgramExit&) {
    }
    r.frames = hc.frames();
    r.variable = rt.variables.find("M_GR")->text();
    // chosenRecord keeps -1 when _KTORY_REKORD was never created, which tells "never set" apart
    // from a stored 0.
    if (const Value* k = rt.variables.find("_KTORY_REKORD")) r.chosenRecord = k->num();
    if (inspect) inspect(rt);
    rt.workspace.closeAll();
    // Reopened after closeAll and walked by record number from 1 to lastRec, so deleted rows are
    // read too and the order is the append order, not the KOD index order.
    rt.workspace.use(dir() + "GRUPY", storage::OpenOptions{false, true});
    storage::WorkArea& a = *rt.workspace.current();
    for (std::uint32_t n = 1; n <= a.lastRec(); ++n) {
      a.goTo(n);
      r.table.push_back({a.get("KOD").text(), a.get("NAZWA").text(), a.deleted()});
    }
    rt.workspace.closeAll();
    return r;
  }

  static std::string row(const std::string& frame, int r) { return testing_support::HeadlessConsole::row(frame, r); }

  // The first frame showing the pick list (its top-left corner at `top`).
  static std::string listFrame(const std::vector<std::string>& frames, int top) {
    // The list's frame is recognised by a top-left corner on row `top`; an empty string means no
    // captured frame showed it.
    for (const auto& f : frames)
      if (row(f, top).find("┌") != std::string::npos) return f;
    return {};
  }

  static bool anyFrameHas(const std::vector<std::string>& frames, const std::string& text) {
    return testing_support::anyFrameHas(frames, text);
  }

  testing_support::TempDir tmp;
};

}  // namespace picker_test
