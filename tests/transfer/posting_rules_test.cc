// The demo's posting rules: every expression compiles, every kind letter has
// its group with a journal symbol, every configured sum code has its
// summary row, and evaluated on real source rows the rules give amounts,
// texts, dates and accounts that fit the chart of accounts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "demo_fixture.h"
#include "storage/codepage.h"
#include "storage/expr/compiler.h"
#include "storage/expr/evaluator.h"
#include "storage/expr/failure.h"
#include "transfer/demo/demo_data.h"
#include "transfer/tables/program_tables.h"
#include "transfer/tables/table_writer.h"

namespace {

using demo_test::DemoInstallationTest;
using demo_test::readRows;
using demo_test::Row;
using demo_test::trimmed;
using storage::Value;

// Rule fields holding expressions, read both by the compile check and by
// RuleEvaluation::checkRule.
const char* const kExpressionFields[] = {"KWOTA", "WN", "MA", "TRESC_DKR", "WYROZNIK", "TERMIN", "DATA"};
// Every kind letter a generator asks for.
const std::string kKinds = "ZYQPMNFXSGRHK123456789IJLOABC";

// Compiles every non-blank expression of every rule. A SyntaxFailure is reported with the 1-based
// row, the field and the text converted from CP852; any other exception ends the test. Requiring
// more than 50 rows and 200 expressions keeps an empty or truncated table from passing.
TEST_F(DemoInstallationTest, EveryRuleExpressionCompiles) {
  auto rules = readRows(layout().program + "POBDEK.DBF");
  ASSERT_GT(rules.size(), 50u);
  int compiled = 0;
  for (std::size_t i = 0; i < rules.size(); ++i)
    for (const char* field : kExpressionFields) {
      const std::string text = trimmed(rules[i][field]);
      if (text.empty()) continue;
      try {
        storage::expr::compileProgram(text);
        ++compiled;
      } catch (const storage::expr::SyntaxFailure& f) {
        ADD_FAILURE() << "row " << i + 1 << " " << field << ": " << storage::cp852::toUtf8(text) << ": " << f.message;
      }
    }
  EXPECT_GT(compiled, 200);
}

// A group is counted each time KOD changes between consecutive rows. A kind whose rows are split
// by another kind therefore counts twice and fails the check for one. Rows of kind "*" are summary
// rows and need no journal symbol.
TEST_F(DemoInstallationTest, EveryKindHasOneGroupWithAJournalSymbol) {
  auto rules = readRows(layout().program + "POBDEK.DBF");
  std::map<std::string, int> groups;
  std::string previous;
  for (const auto& r : rules) {
    const std::string kod = r["KOD"].text();
    if (kod != previous) {
      ++groups[kod];
      if (kod != "*") {
        EXPECT_FALSE(trimmed(r["SYM_DOK"]).empty()) << "kind " << kod << " has no journal symbol";
      }
    }
    previous = kod;
  }
  // std::map::operator[] inserts 0 for a kind with no rows, so a missing kind fails here too.
  for (char k : kKinds) {
    EXPECT_EQ(groups[std::string(1, k)], 1) << "kind " << k;
  }
  // Journal symbols differ between kinds, so no two kinds share a journal.
  std::set<std::string> symbols;
  previous.clear();
  for (const auto& r : rules) {
    if (r["KOD"].text() != previous && r["KOD"].text() != "*") {
      // Only the first character of each kind's first-row symbol is compared, so two kinds sharing
      // it fail.
      EXPECT_TRUE(symbols.insert(r["SYM_DOK"].text().substr(0, 1)).second) << r["KOD"].text();
    }
    previous = r["KOD"].text();
  }
}

// Codes come from SYM_DOK of the "*" rows. Each SUMSPR list in the first CONFIPO row is read as
// five-character codes placed every six characters, so an 11-character list gives codes at offsets
// 0 and 6. Trimming shortens a last code that ends in spaces, and the size check reports it.
TEST_F(DemoInstallationTest, EveryConfiguredSumCodeHasASummaryRow) {
  std::set<std::string> codes;
  for (const auto& r : readRows(layout().program + "POBDEK.DBF"))
    if (r["KOD"].text() == "*") codes.insert(r["SYM_DOK"].text());
  auto config = readRows(layout().program + "CONFIPO.DBF").at(0);
  for (const char* field : {"SUMSPR_1", "SUMSPR_2", "SUMSPR_3", "SUMSPR_4"}) {
    const std::string list = trimmed(config[field]);
    ASSERT_FALSE(list.empty()) << field;
    for (std::size_t at = 0; at < list.size(); at += 6) {
      const std::string code = list.substr(at, 5);
      EXPECT_EQ(code.size(), 5u) << field << ": short last code";
      EXPECT_TRUE(codes.count(code)) << field << ": " << code;
    }
  }
}

// Evaluates the rules of some kinds with a source table selected and checks
// the result types and the accounts' shapes.
class RuleEvaluation {
 public:
  // Maps each synthetic account to its STRUKTURA shape and reads the rules. It then opens FIRMY in
  // area 0 on record 3 and sets the public variables the rules may refer to, such as the warehouse
  // array _AMAG with index I = 2.
  explicit RuleEvaluation(const transfer::demo::DemoLayout& layout) : rt_(storage::DriveMap{}) {
    for (const auto& r : readRows(layout.ledger + "PLAN.DBF"))
      structure_[r["KONTO_SYN"].text()] = trimmed(r["STRUKTURA"]);
    rules_ = readRows(layout.program + "POBDEK.DBF");
    // The contractor of a document, as the generators' relations give it.
    rt_.workspace.select(0);
    EXPECT_EQ(rt_.workspace.use(layout.firms + "FIRMY.DBF", storage::OpenOptions{false, true}),
              storage::OpenStatus::Ok);
    rt_.workspace.current()->goTo(3);
    auto amag = std::make_shared<storage::Array>(
        storage::Array{Value::character("001"), Value::character("002"), Value::character("003")});
    rt_.variables.setPublic("_AMAG", Value::array(amag));
    rt_.variables.setPublic("I", Value::number(2));
    rt_.variables.setPublic("_KWOTA", Value::number(123.45));
    rt_.variables.setPublic("_MAGAZYN", Value::character("002"));
    rt_.variables.setPublic("_KOD", Value::character("S"));
  }

  // Evaluates every rule of `kinds` on every record of the table for which
  // `only` (an expression; empty: every record) holds.
  void check(const std::string& table, const std::string& kinds, const std::string& only = {}) {
    // The source is opened in area 0 under alias SRC and evaluated record by record.
    rt_.workspace.select(0);
    ASSERT_EQ(rt_.workspace.use(table, storage::OpenOptions{false, true}, "SRC"), storage::OpenStatus::Ok) << table;
    storage::WorkArea& a = *rt_.workspace.current();
    int evaluated = 0;
    for (a.goTop(); !a.eof(); a.skip(1)) {
      // The `only` filter is evaluated on the current record, and records where it is false are
      // skipped.
      if (!only.empty() && !storage::expr::evaluate(rt_, only).logicalValue()) continue;
      for (const auto& rule : rules_)
        if (kinds.find(rule["KOD"].text()) != std::string::npos) {
          checkRule(rule, table, a.recno());
          ++evaluated;
        }
    }
    // A filter or kind list that matched nothing fails here instead of passing silently.
    EXPECT_GT(evaluated, 0) << table;
    // Closed so the next check can open its table in the same area.
    rt_.workspace.close();
  }

 private:
  // Evaluates each non-blank field; an exception is reported and the remaining fields still run.
  // KWOTA must give N, TERMIN and DATA must give D, and every other field C. Character accounts go
  // through checkAccount, and a WYROZNIK may hold at most 10 characters after trimming.
  void checkRule(const Row& rule, const std::string& table, std::uint32_t recno) {
    const std::string where = table + " record " + std::to_string(recno) + " kind " + rule["KOD"].text() + " ";
    for (const char* field : kExpressionFields) {
      const std::string text = trimmed(rule[field]);
      if (text.empty()) continue;
      Value v;
      try {
        v = storage::expr::evaluate(rt_, text);
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << field << ": " << storage::cp852::toUtf8(text) << ": " << e.what();
        continue;
      }
      const std::string f = field;
      const char want = f == "KWOTA" ? 'N' : (f == "TERMIN" || f == "DATA") ? 'D' : 'C';
      EXPECT_EQ(storage::typeLetter(v.type()), want) << where << field << ": " << storage::cp852::toUtf8(text);
      if ((f == "WN" || f == "MA") && v.isCharacter()) checkAccount(v.text(), where + field);
      if (f == "WYROZNIK" && v.isCharacter()) {
        EXPECT_LE(trimmed(v).size(), 10u) << where;
      }
    }
  }

  // Trailing spaces are dropped, and a blank account passes as an unused side. The first three
  // characters select the synthetic account. The account with every digit turned into 9 must equal
  // that structure exactly: 202-01 becomes 999-99 and must match the shape recorded for 202.
  void checkAccount(std::string account, const std::string& where) {
    while (!account.empty() && account.back() == ' ') account.pop_back();
    if (account.empty()) return;
    auto it = structure_.find(account.substr(0, 3));
    ASSERT_NE(it, structure_.end()) << where << ": " << account << " not in the chart";
    std::string shape = account;
    for (char& c : shape)
      if (c >= '0' && c <= '9') c = '9';
    EXPECT_EQ(shape, it->second) << where << ": " << account;
  }

  storage::Runtime rt_;
  // Synthetic account number to its structure, from PLAN.DBF.
  std::map<std::string, std::string> structure_;
  // All rows of POBDEK.DBF in file order.
  std::vector<Row> rules_;
};

TEST_F(DemoInstallationTest, RulesEvaluateOnTheSourceRowsToAccountsOfTheChart) {
  RuleEvaluation e(layout());
  // Each source table is checked with the kinds whose rules read it.
  e.check(layout().source + "DOS_N.DBF", "ZY");
  e.check(layout().source + "SPR_N.DBF", "SGRH*");
  e.check(layout().source + "ZAP.DBF", "ABCJ");
  for (const char* mag : {"DOK001N", "DOK002N", "DOK003N"}) e.check(layout().source + mag + ".DBF", "PNFX");
  // Transfer rows carry their target warehouse.
  e.check(layout().source + "DOK001N.DBF", "M", "RODZAJ_DOK = \"MM\"");

  // Goods-group rows and cash report rows as the generators build them
  // from the structure templates.
  testing_support::TempDir work;
  storage::Runtime rt{storage::DriveMap{}};
  {
    // One goods-group row built from the group template. finish() runs inside the block, so the
    // table is complete before it is checked.
    transfer::tables::TableWriter fakt(rt, work.path(), transfer::tables::groupTemplate());
    fakt.add({{"GRUPA_TOW", Value::character("SPO")},
              {"RODZAJ_DOK", Value::character("PZ")},
              {"NR_MAG", Value::character("001")},
              {"NR_DOK", Value::character("00121")},
              {"DATA_DOK", Value::date(storage::Date::fromYmd(2026, 5, 2))},
              {"NR_KON", Value::character("00003")},
              {"WART_ZAK", Value::number(3054.00)}});
    fakt.finish();
  }
  // Kind Q is evaluated on the goods-group table.
  e.check(work.file("QDOKP.DBF"), "Q");
  {
    // Three cash rows: a receipt linked to an invoice, a payout linked to a DO document, and a
    // payout that carries only a debit account.
    transfer::tables::TableWriter rap(rt, work.path(), transfer::tables::cashTemplate());
    const Value day = Value::date(storage::Date::fromYmd(2026, 5, 3));
    rap.add({{"DATA_ZAP", day},
             {"KPW", Value::character("KP01")},
             {"NR_ZAP", Value::character("00081")},
             {"TRESC", Value::character("Wplata")},
             {"WPLATA", Value::number(1500)},
             {"RODZAJ_DOK", Value::character("FV")},
             {"SERIA_FAK", Value::character("FA")},
             {"NR_FAK", Value::character("00042")},
             {"ROK_FAK", Value::character("2026")}});
    rap.add({{"DATA_ZAP", day},
             {"KPW", Value::character("KW01")},
             {"NR_ZAP", Value::character("00081")},
             {"WYPLATA", Value::number(1037)},
             {"RODZAJ_DOK", Value::character("DO")},
             {"NR_DOS", Value::character("00044")},
             {"ROK_DOS", Value::character("2026")},
             {"NUMER_DOS", Value::character("00044/2026")}});
    rap.add({{"DATA_ZAP", day},
             {"KPW", Value::character("KW01")},
             {"NR_ZAP", Value::character("00082")},
             {"WYPLATA", Value::number(38.5)},
             {"KONTO_WN", Value::character("402")}});
    rap.finish();
  }
  // The cash kinds, including the digits 1–9, are evaluated on the cash table.
  e.check(work.file("QPZAP.DBF"), "K123456789ILO");
}

}  // namespace
