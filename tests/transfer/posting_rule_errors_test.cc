// A posting rule that fails while a document is posted reaches the error
// handler with the rule's text: in the alert, and in the error report when
// the operator quits. Run on the purchase generator, and on the day's
// summary rules of the sales generator, with the program's handler
// (ERRORSYS) on a headless console.
#include <cctype>

#include "posting_fixture.h"
#include "sales_fixture.h"

namespace posting_test {
namespace {

class RuleErrors : public PostingTest {
 protected:
  // ZAKUPY for kind 'Z' with the program's error handler installed.
  HandledRun runHandled(const std::string& keys) {
    storage::Runtime r{storage::DriveMap{}};
    setRunVariables(r);
    return posting_test::runHandled(r, keys, ledger + "#01/", [&](console::Console& c) {
      transfer::generators::ZAKUPY(c, r, {"05", may(1), may(31), program}, 'Z', "Zakup towarow");
    });
  }

  // The plain purchase rules with one expression replaced.
  void rulesWith(const std::string& field, const std::string& text) {
    auto rules = purchaseRules();
    RuleRow& first = rules[0];
    if (field == "KWOTA") first.kwota = text;
    if (field == "WN") first.wn = text;
    if (field == "DATA") first.data = text;
    writeRules(rules);
  }
};

struct FailingRule {
  const char* what;
  const char* field;
  const char* text;     // the rule as written in POBDEK
  const char* message;  // expected in the alert and the report (besides the text)
};

void PrintTo(const FailingRule& f, std::ostream* os) { *os << f.what; }

const FailingRule kFailing[] = {
    {"unknown variable", "KWOTA", "WART_NET1 * _NIEMA", "Variable does not exist: _NIEMA"},
    {"missing function", "WN", "KONTO_Z_SLOWNIKA(NR_KON)", "KONTO_Z_SLOWNIKA"},
    {"type mismatch inside", "KWOTA", "WART_NET1 + OPIS_FAK", "Argument error"},
    {"amount of text type", "KWOTA", "OPIS_FAK", "Data type error: POBDEK->KWOTA gives C instead of N"},
    {"account of numeric type", "WN", "WART_NET1", "Data type error: POBDEK->WN gives N instead of C"},
    {"date of text type", "DATA", "DTOS(DATA_FAK)", "Data type error: POBDEK->DATA gives C instead of D"},
    {"table error inside", "WN", "IIF(DBSETORDER(9) = NIL, '300', '301')", "Order 9 is not open ("},
};

// Letters and digits only: the alert wraps a long message over its lines.
std::string lettersOf(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The run ended through Quit, and the alert and the error report both show
// the rule's text and the error.
void expectQuitNamingTheRule(const HandledRun& r, const FailingRule& f) {
  EXPECT_TRUE(r.exited) << r.frames;
  EXPECT_NE(lettersOf(r.frames).find(lettersOf(f.text)), std::string::npos) << r.frames;
  EXPECT_NE(lettersOf(r.frames).find(lettersOf(f.message)), std::string::npos) << r.frames;
  EXPECT_NE(r.report.find(f.text), std::string::npos) << r.report;
  EXPECT_NE(r.report.find(f.message), std::string::npos) << r.report;
}

class FailingRules : public RuleErrors, public testing::WithParamInterface<FailingRule> {};

TEST_P(FailingRules, QuitWritesTheRuleTextIntoTheAlertAndTheReport) {
  const FailingRule& f = GetParam();
  rulesWith(f.field, f.text);
  writeInvoices({{"00001", "FA 1", may(5), 100, 23, 0, 123}});
  // Journal number accepted; Quit is the first choice of the alert.
  HandledRun r = runHandled("{Enter}{Enter}");
  expectQuitNamingTheRule(r, f);
}

INSTANTIATE_TEST_SUITE_P(Rules, FailingRules, testing::ValuesIn(kFailing));

// Default on a value of the wrong type goes on with the field's empty
// value: an amount of text type posts nothing for that rule, the other
// rules of the invoice are written as usual.
TEST_F(RuleErrors, DefaultOnAWrongTypeGoesOnWithTheEmptyValue) {
  rulesWith("KWOTA", "OPIS_FAK");
  writeInvoices({{"00001", "FA 1", may(5), 100, 23, 0, 123}});
  HandledRun r = runHandled("{Enter}{Right}{Enter}");
  EXPECT_FALSE(r.exited) << r.frames;
  EXPECT_NE(r.frames.find("Default"), std::string::npos) << r.frames;
  auto dkr = rows("DKR_05");
  ASSERT_EQ(dkr.size(), 2u);
  EXPECT_EQ(trimmed(dkr[0]["TRESC_DKR"]), "VAT FA 1");
  EXPECT_EQ(dkr[0]["KWOTA"].num(), 23);
  EXPECT_EQ(dkr[1]["KWOTA"].num(), 123);
  EXPECT_EQ(rows("DOK_05")[0]["LICZBA_DKR"].num(), 2);
}

// A rule of the wrong type is reported before its posting is appended, so
// quitting leaves no half-filled posting behind.
TEST_F(RuleErrors, QuitOnAWrongTypeLeavesNoHalfWrittenPosting) {
  rulesWith("WN", "WART_NET1");
  writeInvoices({{"00001", "FA 1", may(5), 100, 23, 0, 123}});
  HandledRun r = runHandled("{Enter}{Enter}");
  ASSERT_TRUE(r.exited) << r.frames;
  EXPECT_TRUE(rows("DKR_05").empty());
}

}  // namespace
}  // namespace posting_test

namespace posting_test {
namespace {

// The day's summary rules of sales fail as every rule does: through the
// handler, named by their text, with Default going on with the empty value.
class SummaryRuleErrors : public SalesTest {
 protected:
  // One sale of 5 May whose net at slot 2 gives the summary "N22  ", its
  // rule with one expression replaced.
  void summaryWith(const std::string& field, const std::string& text) {
    auto rules = salesRules();
    for (RuleRow& r : rules) {
      if (r.sym != "N22  ") continue;
      if (field == "MA") r.ma = text;
      if (field == "TRESC_DKR") r.tresc = text;
    }
    writeRules(rules);
    writeSales({{.nr = "00001", .day = 5, .net2 = 10}});
  }

  HandledRun runHandled(const std::string& keys, bool* result = nullptr) {
    storage::Runtime r{storage::DriveMap{}};
    setSalesVariables(r);
    return posting_test::runHandled(r, keys, ledger + "#01/", [&](console::Console& c) {
      const bool ok = transfer::generators::SPRZEDAZ(c, r, {"05", may(1), may(31), program}, kind("N22  ,"));
      if (result) *result = ok;
    });
  }
};

const FailingRule kFailingSummaries[] = {
    {"account of numeric type", "MA", "_KWOTA * 1", "Data type error: POBDEK->MA gives N instead of C"},
    {"text of numeric type", "TRESC_DKR", "_KWOTA + 1", "Data type error: POBDEK->TRESC_DKR gives N instead of C"},
    {"table error inside", "TRESC_DKR", "IIF(DBSETORDER(9) = NIL, 'N22', 'X')", "Order 9 is not open ("},
};

class FailingSummaries : public SummaryRuleErrors, public testing::WithParamInterface<FailingRule> {};

TEST_P(FailingSummaries, QuitWritesTheRuleTextIntoTheAlertAndTheReport) {
  const FailingRule& f = GetParam();
  summaryWith(f.field, f.text);
  HandledRun r = runHandled("{Enter}{Enter}");
  expectQuitNamingTheRule(r, f);
  // The document's own posting stays; the summary was never half written.
  auto dkr = rows("DKR_05");
  ASSERT_EQ(dkr.size(), 1u);
  EXPECT_EQ(trimmed(dkr[0]["WN"]), "201-01");
}

INSTANTIATE_TEST_SUITE_P(Summaries, FailingSummaries, testing::ValuesIn(kFailingSummaries));

// Default on a summary account of the wrong type writes the summary
// without that side, and the day's totals take it in as they stand.
TEST_F(SummaryRuleErrors, DefaultOnAWrongTypeGoesOnWithABlankAccount) {
  summaryWith("MA", "_KWOTA * 1");
  bool result = false;
  HandledRun r = runHandled("{Enter}{Right}{Enter}", &result);
  EXPECT_FALSE(r.exited) << r.frames;
  EXPECT_TRUE(result) << r.frames;
  EXPECT_NE(r.frames.find("Default"), std::string::npos) << r.frames;
  EXPECT_EQ(postings(),
            (std::vector<std::string>{"S/00001 0001 FV 00001/FA 10.00 WN=201-01", "S/00001 0002 N22 10.00"}));
  auto dok = rows("DOK_05");
  ASSERT_EQ(dok.size(), 1u);
  EXPECT_EQ(dok[0]["LICZBA_DKR"].num(), 2);
  EXPECT_EQ(dok[0]["OBROTY_WN"].num(), 10);
  EXPECT_EQ(dok[0]["OBROTY_MA"].num(), 0);
}

}  // namespace
}  // namespace posting_test
