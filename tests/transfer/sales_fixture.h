// A small sales installation on top of the posting tests' one: SPR_N,
// SL_MAG and ZAL_RR in the work directory, summary rules for every sum code
// the tests use, and a headless call of SPRZEDAZ with the sales switches.
#pragma once

#include <cstdio>
#include <map>

#include "posting_fixture.h"
#include "transfer/generators/sales.h"

namespace posting_test {

// One document of the sales table as writeSales turns it into a row: gross is the sum of the six
// net and VAT values, the year is always 2026, and day is passed to may() for the document and VAT
// dates, with day + 14 passed for DATA_PLA.
struct Sale {
  std::string type = "FV", series = "FA", nr = "00001";
  int day = 5;
  double net1 = 0, vat1 = 0, net2 = 0, vat2 = 0, net0 = 0, netZw = 0;
  double zak = 0, zap = -1, wplata = 0;  // zap -1: the gross value
  std::string exportFlag = " ", settles = "N", warehouse = "001", nrKon = "00001";
};

// One row of the advance-values table, keyed by the same RODZAJ_DOK, SERIA_FAK and NR_DOK columns
// as Sale, with the year fixed at 2026 by writeAdvances.
struct Advance {
  std::string type = "FV", series = "FA", nr = "00001";
  double net1 = 0, net2 = 0, net0 = 0, netZw = 0, vat1 = 0, vat2 = 0;
};

// The receivable of every document, and one summary row per sum code with
// the code (and the series in separate mode) in its text.
inline std::vector<RuleRow> salesRules(const std::string& symbol = "S") {
  // The symbol row debits 201-01 with WART_ZAP under the given document symbol; the G row debits
  // 201-02. summaries() tells the first kind of row apart by its "WN=201-01".
  std::vector<RuleRow> rows = {
      {"S", symbol, "WART_ZAP", "\"201-01\"", "", "RODZAJ_DOK+\" \"+NR_DOK+\"/\"+SERIA_FAK", "RODZAJ_DOK+NR_DOK",
       "DATA_PLA", "DATA_DOK", "S1"},
      {"G", "G", "WART_ZAP", "\"201-02\"", "", "\"G \"+NR_DOK", "", "", "DATA_DOK", ""},
  };
  // Adds a "*" summary rule for one five-character sum code, debiting wn or crediting ma; the text
  // is the code without its padding followed by _SER.
  auto sum = [&](const char* code, const char* wn, const char* ma) {
    std::string label(code);
    // Strips trailing blanks only, so "KV7  " becomes "KV7" and "N0722", which has none, stays
    // whole; every code here has a non-blank, so the find never returns npos.
    label.erase(label.find_last_not_of(' ') + 1);
    rows.push_back({"*", code, "999", wn, ma, "\"" + label + "\"+_SER", "", "", "", ""});
  };
  // VAT sums, credited to 221-01.
  for (const char* code : {"V7   ", "V22  ", "KV7  ", "KV22 "}) sum(code, "", "\"221-01\"");
  // Net and goods-value sums, credited to 700-01.
  for (const char* code :
       {"N7   ", "N22  ", "N0   ", "NEX  ", "NZW  ", "N0722", "G7   ", "G22  ", "KN7  ", "KN22 ", "KN0  ", "KNEX "})
    sum(code, "", "\"700-01\"");
  // Advance sums go on the debit side, 840-01.
  for (const char* code : {"ZALSU", "ZAL0 ", "ZAL2 "}) sum(code, "\"840-01\"", "");
  // Per-warehouse rule: the account suffix comes from _MAGAZYN, so 731 and 330 need the
  // three-digit masks that SetUp gives them, matching warehouses such as "001".
  rows.push_back({"*", "WZAK ", "", "\"731-\"+_MAGAZYN", "\"330-\"+_MAGAZYN",
                  "\"WZAK \"+_MAGAZYN+STR(I,2)+STR(_KWOTA,8,2)", "", "", "", ""});
  // The same pair of accounts taken from the array _AMAG at index I.
  rows.push_back(
      {"*", "GWZAK", "", "\"731-\"+_AMAG[I]", "\"330-\"+_AMAG[I]", "\"GWZAK \"+_AMAG[I]+STR(I,2)", "", "", "", ""});
  return rows;
}

class SalesTest : public PostingTest {
 protected:
  // Builds on the base installation: the chart, these rules, warehouses 001 and 002, and an empty
  // sales table.
  void SetUp() override {
    PostingTest::SetUp();
    // 731 and 330 get "999-999" masks because their analytics are the three-digit warehouse
    // numbers; the others use two-digit ones such as 201-01.
    writePlan({{"201", "999-99", "T"},
               {"221", "999-99", ""},
               {"700", "999-99", ""},
               {"731", "999-999", ""},
               {"330", "999-999", ""},
               {"840", "999-99", ""}});
    writeRules(salesRules());
    writeWarehouses({"001", "002"});
    writeSales({});
  }

  void writeWarehouses(const std::vector<std::string>& numbers) {
    tables::TableWriter w(rt, work, tables::warehouseDictionary());
    for (const auto& nr : numbers) w.add({{"NR_MAG", txt(nr)}});
    w.finish();
  }
  // Gross feeds WART_BRUT, and it also feeds WART_ZAP while zap is negative; for example net1 100
  // and vat1 7 give 107 in both, while zap 50 puts 50 in WART_ZAP.
  void writeSales(const std::vector<Sale>& sales) {
    tables::TableWriter w(rt, work, tables::salesDocuments());
    for (const auto& s : sales) {
      const double gross = s.net1 + s.vat1 + s.net2 + s.vat2 + s.net0 + s.netZw;
      w.add({{"RODZAJ_DOK", txt(s.type)},
             {"SERIA_FAK", txt(s.series)},
             {"NR_DOK", txt(s.nr)},
             {"ROK_DOK", txt("2026")},
             {"DATA_DOK", Value::date(may(s.day))},
             {"NR_KON", txt(s.nrKon)},
             {"NAZWA_KON", txt("Odbiorca " + s.nrKon)},
             {"MIASTO", txt("Tarnow")},
             {"ADRES", txt("Rynek 1")},
             {"ID_KON", txt("111-222-33-44")},
             {"DATA_VAT", Value::date(may(s.day))},
             {"DATA_PLA", Value::date(may(s.day + 14))},
             {"NR_MAG", txt(s.warehouse)},
             {"WART_NET1", n(s.net1)},
             {"WART_NET2", n(s.net2)},
             {"WART_NET0", n(s.net0)},
             {"WART_NET_", n(s.netZw)},
             {"WART_VAT1", n(s.vat1)},
             {"WART_VAT2", n(s.vat2)},
             {"WART_BRUT", n(gross)},
             {"WART_ZAK", n(s.zak)},
             {"WART_ZAP", n(s.zap < 0 ? gross : s.zap)},
             {"WPLATA", n(s.wplata)},
             {"EXPORT", txt(s.exportFlag)},
             {"ZALICZKI", txt(s.settles)}});
    }
    w.finish();
  }
  void writeAdvances(const std::vector<Advance>& advances) {
    tables::TableWriter w(rt, work, tables::advanceValues());
    for (const auto& a : advances)
      w.add({{"RODZAJ_DOK", txt(a.type)},
             {"SERIA_FAK", txt(a.series)},
             {"NR_DOK", txt(a.nr)},
             {"ROK_DOK", txt("2026")},
             {"WART_NET1", n(a.net1)},
             {"WART_NET2", n(a.net2)},
             {"WART_NET0", n(a.net0)},
             {"WART_NET_", n(a.netZw)},
             {"WART_VAT1", n(a.vat1)},
             {"WART_VAT2", n(a.vat2)}});
    w.finish();
  }

  // The public variables of the run with the sales switches.
  void setSalesVariables(storage::Runtime& r) {
    // The base run variables are set first, then the sales switches, with the fixture's flags
    // written as "T" or "N".
    setRunVariables(r);
    auto set = [&](const char* name, Value v) { r.variables.setPublic(name, std::move(v)); };
    set("_REJ_SPR", txt(register_ ? "T" : "N"));
    set("_NR_REJ_S1", txt("1"));
    set("_NR_REJ_S2", txt("2"));
    set("_SPR_Z_ZAL", txt(advances ? "T" : "N"));
    set("_DET_HURT", txt(retailApart ? "T" : "N"));
    set("_KONTA_ROZ", txt("|201"));
  }

  // One call of SPRZEDAZ over May `from`..`to`.
  Outcome runSales(transfer::generators::SalesKind kind, const std::string& keys = "{Enter}", int from = 1,
                   int to = 31) {
    // Each call gets a new Runtime, so no public variable from an earlier run carries over; the
    // keys are fed to the headless console.
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime r{storage::DriveMap{}};
    setSalesVariables(r);
    Outcome o;
    // The month is "05", and the date range runs from may(from) to may(to).
    o.result = transfer::generators::SPRZEDAZ(hc.console, r, {"05", may(from), may(to), program}, kind);
    o.blad = r.variables.find("_BLAD")->logicalValue();
    o.frames = hc.frames();
    progress.clear();
    // Screen rows 18 to 20 as the generator left them; progress is cleared first so it holds only
    // this run's rows.
    for (int row : {18, 19, 20}) progress.push_back(hc.console.screen().rowText(row));
    // Any table the generator left open would keep area 1 taken.
    EXPECT_EQ(r.workspace.firstFreeArea(), 1) << "every table closed";
    return o;
  }
  // Builds a kind with letter 'S' and the name "Sprzedaz hurtowa"; series, types and separate
  // default to empty and false.
  static transfer::generators::SalesKind kind(const std::string& sums, const std::string& series = "",
                                              const std::string& types = "", bool separate = false) {
    return {'S', "Sprzedaz hurtowa", series, sums, types, separate};
  }

  // Each posting as "POZ text amount WN MA", in table order.
  std::vector<std::string> postings() {
    // Amounts are printed with two decimals, so 107 reads "107.00"; a side with an empty account
    // is left out of the line.
    std::vector<std::string> out;
    for (auto& r : rows("DKR_05")) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%.2f", r["KWOTA"].num());
      std::string line = r["SYM_DOK"].text() + " " + r["POZ_DKR"].text() + " " + trimmed(r["TRESC_DKR"]) + " " + amount;
      for (const char* side : {"WN", "MA"})
        if (!trimmed(r[side]).empty()) line += std::string(" ") + side + "=" + trimmed(r[side]);
      out.push_back(line);
    }
    return out;
  }
  // The summary postings only: all but the documents' receivables.
  std::vector<std::string> summaries() {
    std::vector<std::string> out;
    // Drops every posting that debits 201-01; the G rows, which debit 201-02, stay.
    for (const auto& p : postings())
      if (p.find("WN=201-01") == std::string::npos) out.push_back(p);
    return out;
  }
  std::vector<std::string> registerSources() {
    std::vector<std::string> out;
    for (auto& r : rows("REJ_05")) out.push_back(trimmed(r["NR_ZRO"]));
    return out;
  }

  // The journal documents, turnovers and account list agree with the
  // postings; the index files and the maintenance tool's check pass.
  void expectLedgerAgrees() {
    // Amounts are summed per document symbol and per account, debits in first and credits in
    // second, and postings are counted per symbol.
    std::map<std::string, std::pair<double, double>> perDocument, perAccount;
    std::map<std::string, int> count;
    for (auto& p : rows("DKR_05")) {
      const double a = p["KWOTA"].num();
      const std::string sym = p["SYM_DOK"].text(), wn = trimmed(p["WN"]), ma = trimmed(p["MA"]);
      ++count[sym];
      // The comma operator adds the amount to both maps.
      if (!wn.empty()) perDocument[sym].first += a, perAccount[wn].first += a;
      if (!ma.empty()) perDocument[sym].second += a, perAccount[ma].second += a;
      // Every posting must carry the operation code "COM".
      EXPECT_EQ(p["KOD_OPE"].text(), "COM");
    }
    for (auto& d : rows("DOK_05")) {
      const std::string sym = d["SYM_DOK"].text();
      SCOPED_TRACE(sym);
      EXPECT_EQ(d["LICZBA_DKR"].num(), count[sym]);
      EXPECT_NEAR(d["OBROTY_WN"].num(), perDocument[sym].first, 0.001);
      EXPECT_NEAR(d["OBROTY_MA"].num(), perDocument[sym].second, 0.001);
    }
    auto obroty = rows("OBROTY");
    // Equal sizes rule out turnover rows for accounts that no posting touched.
    EXPECT_EQ(obroty.size(), perAccount.size());
    for (const auto& r : obroty) {
      const std::string k = trimmed(r["KONTO"]);
      SCOPED_TRACE(k);
      EXPECT_NEAR(r["OBROTY_WN"].num(), perAccount[k].first, 0.001);
      EXPECT_NEAR(r["OBROTY_MA"].num(), perAccount[k].second, 0.001);
    }
    // The account list must hold exactly one row for each account that appears in the postings.
    EXPECT_EQ(rows("KONTA").size(), perAccount.size());
    expectIndexesConsistent();
  }

  // SPR_RR's table and index in the work directory and ROBO in the program directory must be gone,
  // while the sales table SPR_N stays.
  void expectWorkFilesErased() {
    EXPECT_FALSE(std::filesystem::exists(work + "SPR_RR.DBF"));
    EXPECT_FALSE(std::filesystem::exists(work + "SPR_RR.NTX"));
    EXPECT_FALSE(std::filesystem::exists(program + "ROBO.DBF"));
    EXPECT_TRUE(std::filesystem::exists(work + "SPR_N.DBF"));
  }

  // Becomes _SPR_Z_ZAL in setSalesVariables.
  bool advances = false;
  // Becomes _DET_HURT in setSalesVariables.
  bool retailApart = false;
  // Filled by runSales.
  std::vector<std::string> progress;  // rows 18 to 20 when the generator returned
};

}  // namespace posting_test
