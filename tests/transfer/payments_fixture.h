// Small installations for the bank statement and netting generators: the
// posting-engine installation plus the payments (ZAP), purchases (DOS_N)
// and sales (SPR_N) of the work directory, a chart with the bank accounts,
// and one call of BANK or KOMPENSATA on a headless console. Helpers check
// what every transfer must leave behind: each journal document agrees with
// its postings, and the account turnovers with all postings.
#pragma once

#include <cmath>
#include <map>

#include "posting_fixture.h"
#include "transfer/generators/bank.h"
#include "transfer/generators/netting.h"

namespace posting_test {

struct Payment {
  Date paid;
  std::string type = "P";  // TYP_ZAP
  std::string remarks;     // UWAGI: bank digit first
  double received = 0, paidOut = 0;
  std::string contractor;        // NR_KON
  std::string settles = "FV";    // RODZAJ_DOK
  std::string number = "00001";  // NR_FAK or NR_DOS
};

inline std::string describe(const std::vector<Payment>& ps) {
  std::string s;
  for (const auto& p : ps)
    s += p.paid.dtos() + " " + p.type + " '" + p.remarks + "' " + std::to_string(p.received) + "/" +
         std::to_string(p.paidOut) + " " + p.contractor + " " + p.settles + p.number + "\n";
  return s;
}

// Bank rules: the receivable credited on a receipt, the payable debited on
// a disbursement, each one-sided; the text names the payment's remarks.
inline std::vector<RuleRow> bankRules(const std::string& kind) {
  return {
      {kind, kind, "WPLATA", "", "\"201-\"+RIGHT(NR_KON,2)", "\"Wplata \"+TRIM(UWAGI)", "RODZAJ_DOK+NR_FAK", "",
       "DATA_ZAP", ""},
      {kind, "", "WYPLATA", "\"202-\"+RIGHT(NR_KON,2)", "", "\"Wyplata \"+TRIM(UWAGI)", "\"DO\"+NR_DOS", "", "DATA_ZAP",
       ""},
  };
}

class PaymentsTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    writePlan({{"130", "999-99", ""},
               {"201", "999-99", "T"},
               {"202", "999-99", "T"},
               {"221", "999", ""},
               {"139", "999", ""}});
    writeRules(bankRules("A"));
    writePayments({});
    writePurchaseRecords({});
    tables::writeEmpty(rt, work, tables::salesDocuments("SPR_N"));
  }

  void writePayments(const std::vector<Payment>& rows) {
    payments = rows;
    tables::TableWriter w(rt, work, tables::payments());
    for (const auto& p : rows) {
      std::vector<tables::TableWriter::Field> f = {{"DATA_ZAP", Value::date(p.paid)}, {"TYP_ZAP", txt(p.type)},
                                                   {"UWAGI", txt(p.remarks)},         {"WPLATA", n(p.received)},
                                                   {"WYPLATA", n(p.paidOut)},         {"NR_KON", txt(p.contractor)},
                                                   {"RODZAJ_DOK", txt(p.settles)}};
      if (p.settles == "DO") {
        f.push_back({"NR_DOS", txt(p.number)});
        f.push_back({"ROK_DOS", txt("2026")});
      } else {
        f.push_back({"NR_FAK", txt(p.number)});
        f.push_back({"SERIA_FAK", txt("FA")});
        f.push_back({"ROK_FAK", txt("2026")});
      }
      w.add(f);
    }
    w.finish();
  }
  // Purchases (year 2026): number and contractor.
  void writePurchaseRecords(const std::vector<std::pair<std::string, std::string>>& rows) {
    tables::TableWriter w(rt, work, tables::purchases());
    for (const auto& [nr, kon] : rows) w.add({{"ROK_DOS", txt("2026")}, {"NR_DOS", txt(nr)}, {"NR_KON", txt(kon)}});
    w.finish();
  }

  void setPaymentVariables(storage::Runtime& r) {
    setRunVariables(r);
    r.variables.setPublic("_WYCIAG", txt(statements));
    r.variables.setPublic("_TMIES", txt(month));
  }

  // One call of BANK for statement `kind` over `from`..`to`.
  Outcome runBank(const std::string& keys, char kind = 'A', Date from = may(1), Date to = may(31),
                  const std::string& digit = "1", const std::string& account = "130-01") {
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime r{storage::DriveMap{}};
    setPaymentVariables(r);
    Outcome o;
    o.result = transfer::generators::BANK(hc.console, r, {month, from, to, program},
                                          {kind, "Bank " + std::string(1, kind), digit, account});
    o.blad = r.variables.find("_BLAD")->logicalValue();
    o.frames = hc.frames();
    EXPECT_EQ(r.workspace.selected(), 1);
    return o;
  }

  Outcome runNetting(const std::string& keys, Date from = may(1), Date to = may(31)) {
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime r{storage::DriveMap{}};
    setPaymentVariables(r);
    Outcome o;
    o.result = transfer::generators::KOMPENSATA(hc.console, r, {month, from, to, program}, 'J', "KOMPENSATY");
    o.blad = r.variables.find("_BLAD")->logicalValue();
    o.frames = hc.frames();
    return o;
  }

  std::vector<Row> postings() { return rows("DKR_" + month); }
  std::vector<Row> journal() { return rows("DOK_" + month); }

  // A generator that stopped: false, its message (when given) above
  // "PRZERYWAMY PRZENOSZENIE DANYCH !" on the last screen, nothing written.
  void expectRefusedWithNothingWritten(const Outcome& o, const char* message) {
    EXPECT_FALSE(o.result);
    ASSERT_FALSE(o.frames.empty());
    if (*message) {
      EXPECT_NE(o.frames.back().find(message), std::string::npos) << o.frames.back();
      EXPECT_NE(o.frames.back().find("PRZERYWAMY PRZENOSZENIE DANYCH !"), std::string::npos);
    }
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(postings().empty());
  }

  // Each journal document agrees with its postings: count, debit and credit
  // turnover; with `balanced` its debits equal its credits.
  void expectJournalAgreesWithPostings(bool balanced = true) {
    std::map<std::string, std::pair<double, double>> sums;
    std::map<std::string, int> counts;
    for (const auto& p : postings()) {
      const std::string sym = p["SYM_DOK"].text();
      if (!trimmed(p["WN"]).empty()) sums[sym].first += p["KWOTA"].num();
      if (!trimmed(p["MA"]).empty()) sums[sym].second += p["KWOTA"].num();
      ++counts[sym];
    }
    for (const auto& d : journal()) {
      const std::string sym = d["SYM_DOK"].text();
      SCOPED_TRACE(sym + "\n" + describe(payments));
      EXPECT_EQ(d["LICZBA_DKR"].num(), counts[sym]);
      EXPECT_NEAR(d["OBROTY_WN"].num(), sums[sym].first, 0.001);
      EXPECT_NEAR(d["OBROTY_MA"].num(), sums[sym].second, 0.001);
      if (balanced) {
        EXPECT_NEAR(d["OBROTY_WN"].num(), d["OBROTY_MA"].num(), 0.001);
      }
    }
  }

  // OBROTY holds, per account, the sum of its postings on each side; every
  // posted account is in KONTA.
  void expectTurnoversMatchPostings() {
    std::map<std::string, std::pair<double, double>> want;
    for (const auto& p : postings()) {
      if (!trimmed(p["WN"]).empty()) want[trimmed(p["WN"])].first += p["KWOTA"].num();
      if (!trimmed(p["MA"]).empty()) want[trimmed(p["MA"])].second += p["KWOTA"].num();
    }
    std::map<std::string, std::pair<double, double>> got;
    for (const auto& o : rows("OBROTY")) {
      EXPECT_EQ(o["MIESIAC"].text(), month);
      got[trimmed(o["KONTO"])] = {o["OBROTY_WN"].num(), o["OBROTY_MA"].num()};
    }
    ASSERT_EQ(got.size(), want.size()) << describe(payments);
    for (const auto& [konto, s] : want) {
      SCOPED_TRACE(konto + "\n" + describe(payments));
      EXPECT_NEAR(got[konto].first, s.first, 0.001);
      EXPECT_NEAR(got[konto].second, s.second, 0.001);
    }
    std::set<std::string> konta;
    for (const auto& k : rows("KONTA")) konta.insert(trimmed(k["KONTO"]));
    for (const auto& [konto, s] : want) EXPECT_TRUE(konta.count(konto)) << konto;
  }

  void expectLedgerSound(bool balanced = true) {
    expectJournalAgreesWithPostings(balanced);
    expectTurnoversMatchPostings();
    expectIndexesConsistent();
  }

  std::vector<Payment> payments;
  std::string statements = "3";  // _WYCIAG
  std::string month = "05";
};

}  // namespace posting_test
