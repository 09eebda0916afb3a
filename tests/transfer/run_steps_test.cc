// The step table of the transfer run: which kinds are offered, their
// questions, pre-checks and arguments, and a run answered "N" everywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "console/headless_console.h"
#include "run_fixture.h"
#include "storage/codepage.h"
#include "transfer/run_helpers.h"
#include "transfer/run_steps.h"
#include "transfer/startup.h"
#include "transfer/transfer_run.h"

namespace {

using run_test::MiniInstall;
using run_test::txt;
using storage::Value;

// Holds a copy of what each generator call saw in its RunContext: the kind, the arguments and the
// period with its month.
struct Call {
  char kind;
  std::vector<Value> args;
  storage::Date from, to;
  std::string month;
};

// Every step with a generator that records its call and answers `result`.
std::vector<transfer::Step> recordingSteps(std::vector<Call>& calls, bool result = true) {
  // Every step of the standard table gets a generator, so offering then depends only on the
  // runtime variables. The lambdas hold `calls` by reference, so the vector must outlive the
  // steps.
  auto steps = transfer::standardSteps();
  for (auto& s : steps)
    s.generator = [&calls, result](transfer::RunContext& ctx) {
      calls.push_back({ctx.kind, ctx.args, ctx.period.from, ctx.period.to, ctx.period.month});
      return result;
    };
  return steps;
}

// Sets the given public variables in a fresh runtime and returns, in table order, the kinds of the
// steps that would be offered.
std::string offeredKinds(const std::map<std::string, std::string>& vars) {
  storage::Runtime rt{storage::DriveMap{}};
  for (const auto& [k, v] : vars) rt.variables.setPublic(k, txt(v));
  std::vector<Call> calls;
  std::string out;
  for (const auto& s : recordingSteps(calls))
    if (transfer::offered(s, rt)) out += s.kind;
  return out;
}

// _SPR gives the number of sales kinds (3 gives SGR, 4 adds H, 5 gives none). _WYCIAG from 1 to 3
// gives A, AB or ABC, and a blank or empty value gives none. K depends on _KASA alone, whatever
// _WIELE_KAS is.
TEST(RunSteps, OfferingRules) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::string kinds;
  } cases[] = {
      {{{"_SPR", "3"}}, "SGR"},
      {{{"_SPR", "4"}}, "SGRH"},
      {{{"_SPR", "1"}}, "S"},
      {{{"_SPR", "5"}}, ""},
      {{{"_WYCIAG", " "}}, ""},
      {{{"_WYCIAG", ""}}, ""},
      {{{"_WYCIAG", "1"}}, "A"},
      {{{"_WYCIAG", "2"}}, "AB"},
      {{{"_WYCIAG", "3"}}, "ABC"},
      {{{"_ILE_ZAK", "1"}}, "Z"},
      {{{"_ILE_ZAK", "2"}}, "ZY"},
      {{{"_PZ_POZ", "T"}, {"_DOK_PZ", "T"}, {"_DOK1_MM", "T"}, {"_DOK2_DOK", "T"}, {"_DOK3_DOK", "T"}, {"_RW", "T"}},
       "QPMNFX"},
      {{{"_KASA", "T"}, {"_WIELE_KAS", "T"}}, "K"},
      {{{"_KASA", "T"}, {"_WIELE_KAS", "N"}}, "K"},
      {{{"_KASA", "N"}, {"_WIELE_KAS", "T"}}, ""},
      {{{"_KOMPEN", "T"}, {"_RW", "N"}}, "J"},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Lists the case's variables in the failure message, so a failing case can be told apart.
    for (const auto& [k, v] : c.vars) shown += k + "=\"" + v + "\" ";
    EXPECT_EQ(offeredKinds(c.vars), c.kinds) << shown;
  }
}

// With _SPR "4" the kinds S, G, R and H would pass their variable rules. Still, without a
// generator none is offered, and attaching one to G alone offers only G.
TEST(RunSteps, AStepWithoutItsGeneratorIsNotOffered) {
  storage::Runtime rt{storage::DriveMap{}};
  rt.variables.setPublic("_SPR", txt("4"));
  auto steps = transfer::standardSteps();
  for (const auto& s : steps) EXPECT_FALSE(transfer::offered(s, rt)) << s.number;
  transfer::attachGenerator(steps, 'G', [](transfer::RunContext&) { return true; });
  std::string kinds;
  for (const auto& s : steps)
    if (transfer::offered(s, rt)) kinds += s.kind;
  EXPECT_EQ(kinds, "G");
}

// Registers 1 to 9 get digits and 10 to 17 get the letters H to O. Registers 18 and 19 return
// empty strings and add nothing, so the loop up to 19 yields 17 characters.
TEST(RunSteps, RegisterCodes) {
  std::string codes;
  for (int n = 1; n <= 19; ++n) codes += transfer::registerCode(n);
  EXPECT_EQ(codes, "123456789HIJKLMNO");
  EXPECT_EQ(transfer::registerCode(18), "");
  EXPECT_EQ(transfer::registerCode(19), "");
}

// Start-up and one whole run of an installation, keys from a script.
struct WholeRun {
  // Members start in declaration order. The directory is changed first, and con and rt exist
  // before es takes references to them, so reordering the members would break this. On
  // destruction, `in` goes last and restores the directory.
  WholeRun(const MiniInstall& inst, const std::string& keys, std::vector<transfer::Step> steps)
      : in(inst.program()), con(keys), es(con.console, rt) {
    // Fixes the current day to 14 May 2026. The period dialog offers dates in May, which is why
    // the later test expects month "05".
    setenv("POBRANIE_NOW", "2026-05-14", 1);
    console::ERRORSYS(es);
    transfer::RunOptions options;
    options.steps = std::move(steps);
    // The program ends by throwing ProgramExit. A run that returns without throwing leaves
    // exitStatus at 0.
    try {
      transfer::POBRANIE(es, "TEST", options);
    } catch (const console::ProgramExit& e) {
      exitStatus = e.status;
    }
  }
  run_test::InDirectory in;
  testing_support::HeadlessConsole con;
  storage::Runtime rt{storage::DriveMap{}};
  console::ErrorSystem es;
  int exitStatus = 0;
};

// Switches every kind on. There are two purchase kinds, six warehouse kinds, four sales kinds, one
// cash register (DUZO_KAS "N"), three bank statements and compensation: 17 questions in all.
const std::map<std::string, std::string> kEverything = {
    {"SIEC", "N"},     {"ZAKUPY", "2"},     {"SPRZEDAZ", "4"},   {"NAZWA_S1", "HURT"}, {"NAZWA_S2", "DETAL"},
    {"PZ_POZ", "T"},   {"DOK_PZ", "T"},     {"DOK1_MM", "T"},    {"DOK2_DOK", "T"},    {"RODZ2_DOK", "WZ"},
    {"DOK3_DOK", "T"}, {"RODZ3_DOK", "PW"}, {"KONTA", "T"},      {"RODZ_RW", "RW"},    {"KASA", "T"},
    {"DUZO_KAS", "N"}, {"WYCIAGI", "3"},    {"NAZ_WYC1", "PKO"}, {"KOMPEN", "T"},      {"NAZWA_KOMP", "KOMPENSATY"}};

// Accepts the offered period and answers "no" to all 17 questions. It then expects no generator
// call, no work files and workspace area 1 still free.
TEST(TransferRun, AnsweredNoEverywhereWritesNothingAndEnds) {
  MiniInstall inst(kEverything);
  std::vector<Call> calls;
  // Four period fields, then 17 questions (one cash step of the 18), then
  // the closing message.
  std::string keys = "{Enter}{Enter}{Enter}{Enter}";
  // Alternates upper- and lower-case "n": even i gives "N", so both letters must count as no.
  for (int i = 0; i < 17; ++i) keys += i % 2 ? "n" : "N";
  keys += "{Enter}";
  WholeRun run(inst, keys, recordingSteps(calls));
  EXPECT_EQ(run.exitStatus, 0) << run.con.framesFile();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(inst.workFiles().empty());
  const std::string frames = run.con.framesFile();
  const auto last = frames.rfind("--- frame ");
  // Searching from the last frame marker requires the closing message to be in the final frame,
  // not just anywhere in the run.
  EXPECT_NE(frames.find("KONIEC dołączanie dekretów !", last), std::string::npos) << frames.substr(last);
  // No generator ran, so nothing set _BLAD and the warning must be absent.
  EXPECT_EQ(frames.find("UWAGA! Wystąpiły konta"), std::string::npos);
  for (const char* q : {"Wytworzyć dekrety dot. zakupu towarów  ?", "Wytworzyć dekrety dot. zakupu usług ?",
                        "Wytworzyć dekrety dot. dok. mag. PZ wg pozycji ?", "Wytworzyć dekrety dot. dok. mag. WZ ?",
                        "Wytworzyć dekrety zbiorcze dot. dok. mag. RW ?", "Wytworzyć dekrety dot. sprzedaży - HURT ?",
                        "Wytworzyć dekrety dot. sprzedaży  - DETAL ?", "Wytworzyć dekrety dot. raportów kasowych ?",
                        "Wytworzyć dekrety dot. zapłat - PKO ?", "Wytworzyć dekrety dot. zapłat KOMPENSATY ?"})
    EXPECT_NE(frames.find(q), std::string::npos) << q;
  EXPECT_EQ(run.rt.workspace.firstFreeArea(), 1);
}

// The installation writes no source tables, so the warehouse, cash and bank pre-checks fail and
// their generators are never called. The generators return false, yet the run still goes on to J.
TEST(TransferRun, PreChecksSkipTheirStepsAndTheOthersRunWithTheirArguments) {
  MiniInstall inst(kEverything);
  std::vector<Call> calls;
  // Days 5 to 20; then "T" to all 17 questions: the six warehouse steps,
  // the cash step and the three bank steps fail their pre-checks with a
  // message to acknowledge; the generators all fail, and the run goes on.
  const std::string keys =
      "{Enter}{Enter}05{Enter}20{Enter}"
      "TT"                                                // Z, Y
      "T{Enter}T{Enter}T{Enter}T{Enter}T{Enter}T{Enter}"  // Q P M N F X
      "TTTT"                                              // S G R H
      "T{Enter}"                                          // cash, one register
      "T{Enter}T{Enter}T{Enter}"                          // A B C
      "T"                                                 // J
      "{Enter}{Enter}";                                   // the run report not printed, the closing message
  WholeRun run(inst, keys, recordingSteps(calls, false));
  EXPECT_EQ(run.exitStatus, 0) << run.con.framesFile();
  std::string kinds;
  for (const auto& c : calls) kinds += c.kind;
  EXPECT_EQ(kinds, "ZYSGRHJ");
  ASSERT_FALSE(calls.empty());
  // The period typed as days 05 and 20 reaches the generator as 5 to 20 May 2026, with month "05".
  EXPECT_EQ(calls[0].from, storage::Date::fromYmd(2026, 5, 5));
  EXPECT_EQ(calls[0].to, storage::Date::fromYmd(2026, 5, 20));
  EXPECT_EQ(calls[0].month, "05");
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(calls[0].args[0].text(), "Z");
  ASSERT_EQ(calls[2].args.size(), 6u);
  // calls[2] is the first sales kind, S. Its second argument is the name set by NAZWA_S1, and its
  // sixth is a logical value.
  EXPECT_EQ(calls[2].args[1].text(), "HURT");
  EXPECT_TRUE(calls[2].args[5].isLogical());
  const std::string frames = run.con.framesFile();
  // One missing-dictionary message per warehouse step gives six, and one message per bank step
  // gives three.
  EXPECT_EQ(run_test::count(frames, "W podanym katalogu brak pliku ze słownikiem magazynów !"), 6) << frames;
  EXPECT_NE(frames.find("W podanym katalogu brak plików z danymi dot.raportów !"), std::string::npos);
  EXPECT_EQ(run_test::count(frames, "W podanym katalogu brak plików z danymi dot. zapłat przelewem !"), 3);
}

// Writes the empty cash-register tables (KP and KW headers and lines, and reports) for one
// register into the work directory, so that register passes its pre-check.
void cashTables(MiniInstall& inst, const std::string& reg) {
  using namespace transfer::tables;
  for (const auto& def :
       {cashHeaders("KP", reg), cashLines("KP", reg), cashHeaders("KW", reg), cashLines("KW", reg), cashReports(reg)})
    writeEmpty(inst.rt, inst.work(), def);
}

// Three registers are configured, but tables exist only for 01 and 03. Each register is named to
// its generator by its code, so register 1 runs as kind '1' and register 3 as kind '3'.
TEST(TransferRun, CashRegistersEachBehindTheirQuestionAndPreCheck) {
  const std::map<std::string, std::string> config = {{"SIEC", "N"},    {"KASA", "T"},     {"DUZO_KAS", "T"},
                                                     {"ILE_KAS", "3"}, {"NR_KAS1", "01"}, {"NR_KAS2", "02"},
                                                     {"NR_KAS3", "03"}};
  MiniInstall inst(config);
  cashTables(inst, "01");
  cashTables(inst, "03");
  transfer::tables::writeEmpty(inst.rt, inst.work(), transfer::tables::salesDocuments());
  transfer::tables::writeEmpty(inst.rt, inst.work(), transfer::tables::purchases());
  std::vector<Call> calls;
  // Cash: yes; register 01 yes; 02 yes but missing (message); 03 yes.
  WholeRun run(inst, "{Enter}{Enter}{Enter}{Enter}TTT{Enter}T{Enter}{Enter}", recordingSteps(calls));
  EXPECT_EQ(run.exitStatus, 0) << run.con.framesFile();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, '1');
  EXPECT_EQ(calls[0].args[0].text(), "01");
  EXPECT_EQ(calls[0].args[1].text(), "1");
  EXPECT_EQ(calls[1].kind, '3');
  EXPECT_EQ(calls[1].args[0].text(), "03");
  const std::string frames = run.con.framesFile();
  EXPECT_NE(frames.find("Wytworzyć dekrety dot. raportów kasowych dla KASY nr 02 ?"), std::string::npos);
  EXPECT_NE(frames.find("W podanym katalogu brak plików z danymi dot.raportów - KASA Nr 02 !"), std::string::npos);

  // A generator that fails ends the cash step: register 03 is not asked.
  std::vector<Call> failing;
  // This reuses the same installation with failing generators. The keys answer yes to cash and to
  // register 01, and that register's failure ends the cash step before 02 is asked.
  WholeRun stopped(inst, "{Enter}{Enter}{Enter}{Enter}TT{Enter}{Enter}", recordingSteps(failing, false));
  EXPECT_EQ(stopped.exitStatus, 0) << stopped.con.framesFile();
  EXPECT_EQ(failing.size(), 1u);
  EXPECT_EQ(stopped.con.framesFile().find("KASY nr 02"), std::string::npos);
}

// Registers 18 and 19 have no code of their own: they are reported and
// left out, never asked for and never passed to the generator.
TEST(TransferRun, RegistersPastTheSeventeenthAreLeftOut) {
  // Nineteen registers are numbered "01" to "19". Register 18 has its tables, so only the missing
  // code, not the pre-check, can keep it out.
  std::map<std::string, std::string> config = {{"SIEC", "N"}, {"KASA", "T"}, {"DUZO_KAS", "T"}, {"ILE_KAS", "19"}};
  for (int n = 1; n <= 19; ++n) config["NR_KAS" + std::to_string(n)] = (n < 10 ? "0" : "") + std::to_string(n);
  MiniInstall inst(config);
  cashTables(inst, "17");
  cashTables(inst, "18");
  transfer::tables::writeEmpty(inst.rt, inst.work(), transfer::tables::salesDocuments());
  transfer::tables::writeEmpty(inst.rt, inst.work(), transfer::tables::purchases());
  std::vector<Call> calls;
  // Cash: yes; registers 1 to 16 no, 17 yes; the notices of 18 and 19.
  WholeRun run(inst, "{Enter}{Enter}{Enter}{Enter}T" + std::string(16, 'N') + "T{Enter}{Enter}{Enter}{Enter}",
               recordingSteps(calls));
  EXPECT_EQ(run.exitStatus, 0) << run.con.framesFile();
  ASSERT_EQ(calls.size(), 1u);
  // Register 17 runs as kind 'O', the last register code.
  EXPECT_EQ(calls[0].kind, 'O');
  EXPECT_EQ(calls[0].args[0].text(), "17");
  const std::string frames = run.con.framesFile();
  EXPECT_EQ(frames.find("KASY nr 18 ?"), std::string::npos);
  EXPECT_NE(frames.find("Brak kodu dekretów dla KASY nr 18 (tylko 17 pierwszych kas) !"), std::string::npos) << frames;
  EXPECT_NE(frames.find("Brak kodu dekretów dla KASY nr 19 (tylko 17 pierwszych kas) !"), std::string::npos);
  EXPECT_NE(frames.rfind("KONIEC dołączanie dekretów !"), std::string::npos);
}

// Only compensation is switched on. Its generator sets _BLAD to true, which must make the final
// frame carry the warning about badly structured accounts.
TEST(TransferRun, ClosingMessageWarnsOfBadlyStructuredAccounts) {
  MiniInstall inst({{"SIEC", "N"}, {"KOMPEN", "T"}, {"NAZWA_KOMP", "KOMPENSATY"}});
  auto steps = transfer::standardSteps();
  transfer::attachGenerator(steps, 'J', [](transfer::RunContext& ctx) {
    ctx.rt.variables.set("_BLAD", Value::logical(true));
    return true;
  });
  WholeRun run(inst, "{Enter}{Enter}{Enter}{Enter}T{Enter}", steps);
  EXPECT_EQ(run.exitStatus, 0) << run.con.framesFile();
  const std::string frames = run.con.framesFile();
  const auto last = frames.rfind("--- frame ");
  EXPECT_NE(frames.find("KONIEC dołączanie dekretów !", last), std::string::npos) << frames.substr(last);
  EXPECT_NE(frames.find("UWAGA! Wystąpiły konta o błędnej strukturze !", last), std::string::npos)
      << frames.substr(last);
}

}  // namespace
