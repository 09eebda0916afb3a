// A posting rule that fails while a document is posted reaches the error
// handler with the rule's text: in the alert, and in the error report when
// the operator quits. Run on the purchase generator with the program's
// handler (ERRORSYS) on a headless console.
#include <cctype>
#include <filesystem>

#include "console/backend.h"
#include "console/error_handler.h"
#include "posting_fixture.h"

namespace posting_test {
namespace {

class RuleErrors : public PostingTest {
 protected:
  struct HandledRun {
    bool exited = false;  // the operator chose Quit
    std::string frames;   // every frame, UTF-8
    std::string report;   // the error report file, when one was written
  };

  // ZAKUPY for kind 'Z' with the program's error handler installed.
  HandledRun runHandled(const std::string& keys) {
    HandledRun out;
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime r{storage::DriveMap{}};
    setRunVariables(r);
    std::filesystem::create_directories(ledger + "#01");
    console::ErrorSystem es(hc.console, r);
    console::ERRORSYS(es);
    es.station.stationDir = ledger + "#01/";
    try {
      transfer::generators::ZAKUPY(hc.console, r, {"05", may(1), may(31), program}, 'Z', "Zakup towarow");
    } catch (const console::ProgramExit& e) {
      out.exited = e.status == 1;
    } catch (const storage::Error& e) {
      // What the program does with a table error no routine recovered from.
      storage::ErrorDescription d = e.description();
      d.canRetry = d.canDefault = d.canSubstitute = false;
      try {
        es.handle(d);
      } catch (const console::ProgramExit& x) {
        out.exited = x.status == 1;
      }
    }
    out.frames = hc.framesFile();
    for (const auto& f : std::filesystem::directory_iterator(ledger + "#01"))
      if (f.path().extension() == ".prn") out.report = testing_support::readFile(f.path().string());
    return out;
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

class FailingRules : public RuleErrors, public testing::WithParamInterface<FailingRule> {};

TEST_P(FailingRules, QuitWritesTheRuleTextIntoTheAlertAndTheReport) {
  const FailingRule& f = GetParam();
  rulesWith(f.field, f.text);
  writeInvoices({{"00001", "FA 1", may(5), 100, 23, 0, 123}});
  // Journal number accepted; Quit is the first choice of the alert.
  HandledRun r = runHandled("{Enter}{Enter}");
  EXPECT_TRUE(r.exited) << r.frames;
  EXPECT_NE(lettersOf(r.frames).find(lettersOf(f.text)), std::string::npos) << r.frames;
  EXPECT_NE(lettersOf(r.frames).find(lettersOf(f.message)), std::string::npos) << r.frames;
  EXPECT_NE(r.report.find(f.text), std::string::npos) << r.report;
  EXPECT_NE(r.report.find(f.message), std::string::npos) << r.report;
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
