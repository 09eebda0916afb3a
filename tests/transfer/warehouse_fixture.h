// Small installations for the warehouse generators: the posting fixture's
// ledger and program directory plus the structure templates, a warehouse
// dictionary, per-warehouse document headers and lines, goods, and the
// program directory's own journal tables of the internal issues.
#pragma once

#include <functional>

#include "posting_fixture.h"
#include "transfer/generators/warehouse.h"

namespace posting_test {

// One warehouse document header; target, nrKon and group fill DO_MAG, NR_KON and GRUPA_MAG, and an
// empty target is what makes the M rule choose account 490.
struct WarehouseDoc {
  std::string kind, mag, nr;
  Date date;
  double value = 0;
  std::string target = "", nrKon = "", group = "";
};

// One document line; writeDocuments stores quantity with three decimals and the year as 2026.
struct StockLine {
  std::string kind, mag, nr;
  Date date;
  std::string index;
  double quantity, price;
};

// Plain rules per warehouse kind; the texts show what each row carried.
inline std::vector<RuleRow> warehouseRules() {
  // Yields "490" when DO_MAG is empty and "330-" plus DO_MAG otherwise.
  const std::string target = "IIF(EMPTY(DO_MAG),\"490\",\"330-\"+DO_MAG)";
  const std::string summary = "RODZAJ_DOK+\" \"+NR_MAG+\">\"+DO_MAG+\" \"+NR_DOK";
  // The P and M texts append the lengths of _AMAG and, for M, _ARODZ, so a posting's text shows
  // how many entries those held during the run.
  return {
      {"Q", "Q", "WART_ZAK", "\"330-\"+NR_MAG", "\"300-01\"", "NR_DOK+\" gr.\"+GRUPA_TOW", "", "", "DATA_DOK", ""},
      {"P", "P", "WART_ZAK", "\"330-\"+NR_MAG", "\"300-01\"",
       "RODZAJ_DOK+\" \"+NR_DOK+\"/\"+NR_MAG+\" \"+STR(LEN(_AMAG),1)", "", "", "DATA_DOK", ""},
      {"M", "M", "WART_ZAK", target, "\"330-\"+NR_MAG", summary + "+\" \"+STR(LEN(_AMAG),1)+STR(LEN(_ARODZ),1)", "", "",
       "DATA_DOK", ""},
      {"N", "N", "WART_ZAK", "\"731-\"+NR_MAG", "\"330-\"+NR_MAG", summary, "", "", "DATA_DOK", ""},
      {"F", "F", "WART_ZAK", "\"330-\"+NR_MAG", "\"490\"", "RODZAJ_DOK+\" \"+NR_DOK+\"/\"+NR_MAG+\" \"+GRUPA_MAG", "",
       "", "DATA_DOK", ""},
      {"X", "X", "WART_ZAK", "\"401\"", "\"330-\"+NR_MAG", "RODZAJ_DOK+\" \"+NR_DOK+\"/\"+NR_MAG", "NR_DOK", "",
       "DATA_DOK", ""},
  };
}

class WarehouseTest : public PostingTest {
 public:
  using Call = std::function<bool(console::Console&, storage::Runtime&, const transfer::GeneratorPeriod&)>;
  // (SYM_DOK, POZ_DKR, text, amount) of a posting.
  struct Posting {
    std::string sym, poz, text;
    double amount;
    bool operator==(const Posting&) const = default;
  };

 protected:
  // The base fixture runs first, because every writer below uses its rt, work and program.
  void SetUp() override {
    PostingTest::SetUp();
    writePlan({{"300", "999-99", ""},
               {"330", "999-999", ""},
               {"731", "999-999", ""},
               {"401", "999", ""},
               {"490", "999", ""}});
    writeRules(warehouseRules());
    tables::writeEmpty(rt, program, tables::documentTemplate());
    tables::writeEmpty(rt, program, tables::groupTemplate());
    // Writing the warehouses also creates empty header and line tables for each of them.
    writeWarehouses({{"001", "HA"}, {"002", "DE"}, {"003", "OP"}});
    writeGoods({{"MLEKO", "NAB"}, {"SER", "NAB"}, {"KAWA", "SPO"}});
  }

  // Appends to warehouses, so a second call adds its numbers to the earlier ones, and then
  // rewrites empty document tables for all of them.
  void writeWarehouses(const std::vector<std::pair<std::string, std::string>>& rows) {
    tables::TableWriter w(rt, work, tables::warehouseDictionary());
    for (const auto& [nr, group] : rows) {
      w.add({{"NR_MAG", txt(nr)}, {"GRUPA_MAG", txt(group)}});
      warehouses.push_back(nr);
    }
    w.finish();
    writeDocuments({});
  }
  void writeGoods(const std::vector<std::pair<std::string, std::string>>& rows) {
    tables::TableWriter w(rt, work, tables::goods());
    for (const auto& [index, group] : rows) w.add({{"INDEKS", txt(index)}, {"GRUPA_TOW", txt(group)}});
    w.finish();
  }
  // Every warehouse's header and line tables, in the order given.
  void writeDocuments(const std::vector<WarehouseDoc>& docs, const std::vector<StockLine>& lines = {}) {
    for (const std::string& mag : warehouses) {
      tables::TableWriter h(rt, work, tables::warehouseHeaders(mag));
      for (const auto& d : docs)
        if (d.mag == mag)
          h.add({{"RODZAJ_DOK", txt(d.kind)},
                 {"NR_MAG", txt(d.mag)},
                 {"NR_DOK", txt(d.nr)},
                 {"ROK_DOK", txt("2026")},
                 {"DATA_DOK", Value::date(d.date)},
                 {"DO_MAG", txt(d.target)},
                 {"NR_KON", txt(d.nrKon)},
                 {"WART_ZAK", n(d.value)},
                 {"GRUPA_MAG", txt(d.group)}});
      h.finish();
      tables::TableWriter p(rt, work, tables::warehouseLines(mag));
      for (const auto& l : lines)
        if (l.mag == mag)
          p.add({{"RODZAJ_DOK", txt(l.kind)},
                 {"ROK_DOK", txt("2026")},
                 {"NR_MAG", txt(l.mag)},
                 {"NR_DOK", txt(l.nr)},
                 {"DATA_DOK", Value::date(l.date)},
                 {"INDEKS", txt(l.index)},
                 {"ILOSC", Value::number(l.quantity, 12, 3)},
                 {"CENA_ZAK", n(l.price)}});
      p.finish();
    }
  }
  // The internal issues' own journal in the program directory.
  void writeOwnJournal() {
    for (const auto& def :
         {tables::postings("05"), tables::journalDocuments("05"), tables::accounts(), tables::contractorDictionary()})
      tables::writeEmpty(rt, program, def);
  }

  // Each call gets a fresh console and runtime, with period "05" covering May from..to (1 to 31 by
  // default). _BLAD is read after the call, so setRunVariables must have defined it.
  Outcome runWarehouse(const std::string& keys, const Call& call, int from = 1, int to = 31) {
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime r{storage::DriveMap{}};
    setRunVariables(r);
    Outcome o;
    o.result = call(hc.console, r, {"05", may(from), may(to), program});
    o.blad = r.variables.find("_BLAD")->logicalValue();
    o.frames = hc.frames();
    // Fails the test if the generator left any table open.
    EXPECT_EQ(r.workspace.firstFreeArea(), 1) << "a table was left open";
    return o;
  }

  // The table name is appended directly, so program must end with a path separator.
  std::vector<Row> programRows(const std::string& table) { return readRows(program + table + ".DBF"); }

  // Every posting, in table order.
  static std::vector<Posting> postingsOf(const std::vector<Row>& dkr) {
    std::vector<Posting> out;
    for (const auto& r : dkr)
      out.push_back({r["SYM_DOK"].text(), r["POZ_DKR"].text(), trimmed(r["TRESC_DKR"]), r["KWOTA"].num()});
    return out;
  }

  // Warehouse numbers in the order written; writeDocuments loops over this list.
  std::vector<std::string> warehouses;
};

// Lets gtest print postings readably when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const WarehouseTest::Posting& p) {
  return os << "{" << p.sym << " " << p.poz << " '" << p.text << "' " << p.amount << "}";
}

}  // namespace posting_test
