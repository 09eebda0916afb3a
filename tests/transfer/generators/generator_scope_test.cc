// Every generator gives back what it took on every way out. Stopped by its
// day check on a second run of the same period, or with a table error
// unwinding through it that the operator answers with Quit, it leaves in
// the work and program directories none of its work files (only those it
// keeps by design), no table open, no call frame pushed, and the ledger's
// tables free for another station to take exclusively. Run on the demo
// installation, one case per generator.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>

#include "transfer/demo_fixture.h"
#include "transfer/generators/bank.h"
#include "transfer/generators/cash.h"
#include "transfer/generators/netting.h"
#include "transfer/generators/purchases.h"
#include "transfer/generators/sales.h"
#include "transfer/generators/warehouse.h"
#include "transfer/posting_fixture.h"

namespace {

namespace gen = transfer::generators;
using storage::Value;

using Call = std::function<bool(console::Console&, storage::Runtime&, const transfer::GeneratorPeriod&)>;

std::string var(storage::Runtime& rt, const char* name) { return rt.variables.find(name)->text(); }

struct GeneratorCase {
  const char* name;
  char kind;                         // the letter of its rules in POBDEK
  std::vector<std::string> sources;  // tables the run copies into the work directory
  std::vector<std::string> kept;     // work files it leaves on purpose
  Call call;
};

void PrintTo(const GeneratorCase& g, std::ostream* os) { *os << g.name; }

// The source contractors' index stays with the ledger side of every kind.
const GeneratorCase kGenerators[] = {
    {"purchases",
     'Z',
     {"DOS_N.DBF", "KON.DBF"},
     {"KON_RR.NTX"},
     [](auto& c, auto& rt, auto& p) { return gen::ZAKUPY(c, rt, p, 'Z', var(rt, "_NAZWA1_Z")); }},
    {"warehouse receipts",
     'P',
     {"SL_MAG.DBF", "DOK001N.DBF", "DOK002N.DBF", "DOK003N.DBF", "KON.DBF"},
     {"KON_RR.NTX"},
     [](auto& c, auto& rt, auto& p) { return gen::PZ_KI(c, rt, p, var(rt, "_MAG_PZ"), var(rt, "_OPROCZ_PZ")); }},
    {"sales",
     'S',
     {"SPR_N.DBF", "SL_MAG.DBF", "KON.DBF"},
     {"KON_RR.NTX"},
     [](auto& c, auto& rt, auto& p) {
       return gen::SPRZEDAZ(c, rt, p,
                            {'S', var(rt, "_NAZ1_SPR"), var(rt, "_SERIE1"), var(rt, "_SUMY1_SPR"), var(rt, "_RO_DOK1"),
                             rt.variables.find("_OSOB_S1")->logicalValue()});
     }},
    {"cash of several registers",
     '1',
     {"KP01_N.DBF", "KP01_P.DBF", "KW01_N.DBF", "KW01_P.DBF", "RAPKAS01.DBF", "DOS_N.DBF", "SPR_N.DBF", "KON.DBF"},
     {"KON_RR.NTX", "RAP_P_R.DBF"},
     [](auto& c, auto& rt, auto& p) { return gen::KASA_W(c, rt, p, "01", '1'); }},
    {"cash of one register",
     'K',
     {"KP_N.DBF", "KP_P.DBF", "KW_N.DBF", "KW_P.DBF", "RAP_KAS.DBF", "DOS_N.DBF", "SPR_N.DBF", "KON.DBF"},
     {"KON_RR.NTX"},
     [](auto& c, auto& rt, auto& p) { return gen::KASA(c, rt, p); }},
    {"bank statement",
     'A',
     {"ZAP.DBF", "DOS_N.DBF", "SPR_N.DBF", "KON.DBF"},
     {"KON_RR.NTX", "ZAP_ERR.DBF"},
     [](auto& c, auto& rt, auto& p) {
       return gen::BANK(c, rt, p, {'A', var(rt, "_NAZ1_WYC"), var(rt, "_NR_B1"), var(rt, "_BANK1")});
     }},
    {"nettings",
     'J',
     {"ZAP.DBF", "DOS_N.DBF", "SPR_N.DBF", "KON.DBF"},
     {"KON_RR.NTX"},
     [](auto& c, auto& rt, auto& p) { return gen::KOMPENSATA(c, rt, p, 'J', "KOMPENSATY"); }},
};

std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

class GeneratorScopes : public testing::TestWithParam<GeneratorCase> {
 protected:
  void SetUp() override {
    for (const std::string& t : GetParam().sources) demo.copy(t);
    demo.enterProgram();
  }

  // Every amount rule of the case's kind raises a table error.
  void failingRules() {
    storage::Runtime r{storage::DriveMap{}};
    ASSERT_EQ(r.workspace.use(demo.layout().program + "POBDEK.DBF", storage::OpenOptions{true, false}),
              storage::OpenStatus::Ok);
    storage::WorkArea& rules = *r.workspace.current();
    int changed = 0;
    for (rules.goTop(); !rules.eof(); rules.skip(1)) {
      if (rules.get("KOD").text() != std::string(1, GetParam().kind)) continue;
      rules.put("KWOTA", Value::character("IIF(DBSETORDER(9) = NIL, 1, 1)"));
      ++changed;
    }
    r.workspace.closeAll();
    ASSERT_GT(changed, 0);
  }

  // The directories as they are before the generator runs.
  void snapshot() {
    work = filesIn(demo.layout().work);
    program = filesIn(demo.layout().program);
  }

  // What must hold after any call of the generator, with `r` its runtime.
  void expectEverythingGivenBack(storage::Runtime& r) {
    EXPECT_EQ(r.workspace.firstFreeArea(), 1) << "a table was left open";
    EXPECT_EQ(r.variables.depth(), 0u) << "a call frame was left pushed";
    const std::set<std::string> kept(GetParam().kept.begin(), GetParam().kept.end());
    for (const std::string& f : filesIn(demo.layout().work))
      EXPECT_TRUE(work.count(f) || kept.count(f)) << "work file left behind: " << f;
    for (const std::string& f : filesIn(demo.layout().program))
      EXPECT_TRUE(program.count(f)) << "file left behind in the program directory: " << f;
    storage::Runtime other{storage::DriveMap{}};
    const auto& l = demo.layout();
    for (const std::string& t : {l.ledger + "DKR_05", l.ledger + "DOK_05", l.ledger + "REJ_05", l.ledger + "OBROTY",
                                 l.ledger + "ROZLICZ", l.ledger + "KONTA", l.ledger + "PLAN", l.firms + "FIRMY"}) {
      other.workspace.select(0);
      EXPECT_EQ(other.workspace.use(t + ".DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok)
          << t << " is still held";
    }
    other.workspace.closeAll();
  }

  demo_test::DemoWork demo;
  std::set<std::string> work, program;
};

const transfer::GeneratorPeriod kMay{"05", storage::Date::fromYmd(2026, 5, 1), storage::Date::fromYmd(2026, 5, 31), ""};

// Enough Enters for every question and notice of a demo run.
std::string enters(int n = 40) {
  std::string k;
  for (int i = 0; i < n; ++i) k += "{Enter}";
  return k;
}

// The same period a second time: the day (or report) is in the journal
// already and the generator stops with its message.
TEST_P(GeneratorScopes, StoppedByItsDayCheck) {
  snapshot();
  {
    testing_support::HeadlessConsole hc(enters());
    storage::Runtime r{storage::DriveMap{}};
    demo_test::loadConfiguration(r, demo.layout());
    r.variables.setPublic("_MM", Value::character("DEMO"));
    ASSERT_TRUE(GetParam().call(hc.console, r, kMay)) << hc.framesFile();
    expectEverythingGivenBack(r);
  }
  testing_support::HeadlessConsole hc(enters());
  storage::Runtime r{storage::DriveMap{}};
  demo_test::loadConfiguration(r, demo.layout());
  r.variables.setPublic("_MM", Value::character("DEMO"));
  EXPECT_FALSE(GetParam().call(hc.console, r, kMay));
  // The refusal; a long message box wraps its last word onto a line of its own.
  EXPECT_NE(hc.framesFile().find("PRZERYWAMY PRZENOSZENIE DANYCH"), std::string::npos) << hc.framesFile();
  expectEverythingGivenBack(r);
}

// A rule's table error unwinds through the generator to the program's
// error handler, where the operator quits.
TEST_P(GeneratorScopes, QuitOnATableErrorInARule) {
  failingRules();
  snapshot();
  storage::Runtime r{storage::DriveMap{}};
  demo_test::loadConfiguration(r, demo.layout());
  r.variables.setPublic("_MM", Value::character("DEMO"));
  posting_test::HandledRun run = posting_test::runHandled(r, enters(), demo.layout().root + "RAPORTY/",
                                                          [&](console::Console& c) { GetParam().call(c, r, kMay); });
  ASSERT_TRUE(run.exited) << run.frames;
  EXPECT_NE(run.report.find("DBSETORDER(9)"), std::string::npos) << run.report;
  expectEverythingGivenBack(r);
}

INSTANTIATE_TEST_SUITE_P(Generators, GeneratorScopes, testing::ValuesIn(kGenerators),
                         [](const testing::TestParamInfo<GeneratorCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name)) name += std::isalnum(ch) ? ch : '_';
                           return name;
                         });

}  // namespace
