// A table and its column set in EDIT in a temp directory, browsed in
// process on a headless console driven by a key script.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../console/headless_console.h"
#include "browse/browse_context.h"
#include "browse/doedit.h"
#include "console/error_handler.h"
#include "storage/codepage.h"
#include "storage/runtime.h"

namespace browse_test {

using storage::Value;

// One EDIT row: column set, view position, value, picture, header, the
// entry condition and the comment.
struct EditRow {
  std::string set;
  int v1;
  std::string pole, format, nag1;
  std::string wejscie = ".T.";
  std::string komentarz = "";
};

struct Person {
  std::string name;
  double amount;
};

class BrowseTest : public ::testing::Test {
 protected:
  std::string dir() const { return tmp.path() + "/"; }

  // KLIENCI: NAZWA C 20, KWOTA N 10 2, with an index on NAZWA.
  void writeTable(const std::vector<Person>& rows, storage::Runtime& rt) {
    rt.workspace.create(dir() + "KLIENCI", {{"NAZWA", 'C', 20, 0}, {"KWOTA", 'N', 10, 2}});
    rt.workspace.select(0);
    rt.workspace.use(dir() + "KLIENCI", storage::OpenOptions{true, false});
    storage::WorkArea& a = *rt.workspace.current();
    for (const auto& p : rows) {
      a.append();
      a.put("NAZWA", Value::character(storage::cp852::fromUtf8(p.name)));
      a.put("KWOTA", Value::number(p.amount, 10, 2));
    }
    rt.workspace.createIndex(dir() + "KL_NAZ", "NAZWA");
    rt.workspace.close();
  }

  void writeEdit(const std::vector<EditRow>& rows, storage::Runtime& rt) {
    rt.workspace.create(dir() + "EDIT", {{"BAZA", 'C', 10, 0},
                                         {"V1", 'N', 3, 0},
                                         {"POLE", 'C', 100, 0},
                                         {"FORMAT", 'C', 60, 0},
                                         {"NAG1", 'C', 40, 0},
                                         {"NAG2", 'C', 40, 0},
                                         {"WEJSCIE", 'C', 60, 0},
                                         {"KOMENTARZ", 'C', 78, 0}});
    rt.workspace.select(0);
    rt.workspace.use(dir() + "EDIT", storage::OpenOptions{true, false});
    storage::WorkArea& a = *rt.workspace.current();
    for (const auto& r : rows) {
      a.append();
      a.put("BAZA", Value::character(r.set));
      a.put("V1", Value::number(r.v1, 3, 0));
      a.put("POLE", Value::character(r.pole));
      a.put("FORMAT", Value::character(r.format));
      a.put("NAG1", Value::character(storage::cp852::fromUtf8(r.nag1)));
      a.put("WEJSCIE", Value::character(r.wejscie));
      a.put("KOMENTARZ", Value::character(storage::cp852::fromUtf8(r.komentarz)));
    }
    rt.workspace.createIndex(dir() + "EDIT", "BAZA");
    rt.workspace.close();
  }

  // The usual set: name and amount, the amount with the E picture.
  std::vector<EditRow> standardSet(const std::string& set = "KL") {
    return {{set, 1, "NAZWA", "XXXXXXXXXXXXXXXXXXXX", "Nazwa;klienta", ".T.", "Nazwa firmy"},
            {set, 2, "KWOTA", "@E 999,999.99", "Kwota", ".T.", ""}};
  }

  struct Run {
    std::vector<std::string> frames;
    std::string last;  // the screen when the loop ended
    int result = -2;
    std::vector<std::vector<std::string>> table;  // NAZWA, KWOTA after the run
    std::vector<std::string> deleted;             // NAZWA of the rows marked deleted
  };

  // Browses KLIENCI (index KL_NAZ controlling) with `options` and `keys`.
  Run browse(const std::string& keys, browse::BrowseOptions options, const std::vector<Person>& rows = defaultRows(),
             std::vector<EditRow> edit = {}, const std::function<void(storage::Runtime&)>& prepare = {}) {
    return session(
        keys,
        [&](browse::BrowseContext& ctx) {
          auto w = browse::CLASSEDIT(ctx, options);
          return browse::DOEDIT(ctx, w);
        },
        rows, std::move(edit), prepare);
  }

  // The same set-up with the caller's own calls in `body`, which returns
  // the result to keep.
  Run session(const std::string& keys, const std::function<int(browse::BrowseContext&)>& body,
              const std::vector<Person>& rows = defaultRows(), std::vector<EditRow> edit = {},
              const std::function<void(storage::Runtime&)>& prepare = {}) {
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime rt{storage::DriveMap{}};
    writeTable(rows, rt);
    writeEdit(edit.empty() ? standardSet() : edit, rt);
    if (prepare) prepare(rt);
    browse::BrowseContext ctx(hc.console, rt);
    ctx.editPath = dir();
    rt.workspace.select(0);
    rt.workspace.use(dir() + "KLIENCI", storage::OpenOptions{false, false});
    rt.workspace.openIndex(dir() + "KL_NAZ");
    rt.workspace.current()->goTop();
    Run r;
    try {
      r.result = body(ctx);
    } catch (const console::ProgramExit&) {
    }
    r.frames = hc.frames();
    r.last = console::frameText(hc.console.screen());
    rt.workspace.closeAll();
    rt.workspace.select(0);
    rt.workspace.use(dir() + "KLIENCI", storage::OpenOptions{false, true});
    storage::WorkArea& a = *rt.workspace.current();
    const bool hidden = rt.settings.deletedHidden;
    rt.settings.deletedHidden = false;
    for (a.goTop(); !a.eof(); a.skip(1)) {
      r.table.push_back({storage::cp852::toUtf8(a.get("NAZWA").text()), a.get("KWOTA").debugString()});
      if (a.deleted()) r.deleted.push_back(storage::cp852::toUtf8(a.get("NAZWA").text()));
    }
    rt.settings.deletedHidden = hidden;
    rt.workspace.closeAll();
    return r;
  }

  // Whether any frame shows `text` (UTF-8).
  static bool anyFrameShows(const Run& r, const std::string& text) {
    return testing_support::anyFrameHas(r.frames, text);
  }

  // NAZWA (trimmed) -> KWOTA after a run.
  static std::string amountOf(const Run& r, const std::string& name) {
    for (const auto& row : r.table) {
      std::string n = row[0];
      while (!n.empty() && n.back() == ' ') n.pop_back();
      if (n == name) return row[1];
    }
    return "(none)";
  }

  static std::vector<Person> defaultRows() {
    return {{"ALFA", 1234.5}, {"BETA", 10}, {"GAMMA", 2.25}, {"XABC", 1}, {"ABC", 3}, {"JAN KOWALSKI", 7}};
  }

  static std::string row(const std::string& frame, int r) { return testing_support::HeadlessConsole::row(frame, r); }

  static browse::BrowseOptions editable() {
    browse::BrowseOptions o;
    o.set = "KL";
    o.top = 2;
    o.bottom = 14;
    o.editAllowed = [] { return true; };
    o.lockMode = 1;  // the table is open shared: every cell edit locks its record
    o.orders = {{"NAZWA", {}, {}, 0}};
    return o;
  }

  testing_support::TempDir tmp;
};

}  // namespace browse_test
