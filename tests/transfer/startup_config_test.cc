// A CONFIPO whose structure does not fit the layout (a field of another
// type, a one-character switch of another width, a missing field, no
// record, an impossible number of cash registers) stops start-up with a
// message naming the field, instead of running on with wrong settings or
// failing later.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "console/error_handler.h"
#include "console/headless_console.h"
#include "demo_fixture.h"
#include "run_fixture.h"
#include "storage/codepage.h"
#include "storage/numeric_text.h"
#include "transfer/run_helpers.h"
#include "transfer/startup.h"

namespace {

using run_test::MiniInstall;
using run_test::TableWriter;
using storage::Value;
using transfer::tables::TableDef;

// CONFIPO written again with a changed layout; the values are the mini
// installation's, typed as each field now is.
void rewriteConfiguration(MiniInstall& inst, const std::function<void(TableDef&)>& change, bool withRecord = true,
                          double registers = 0) {
  TableDef def = transfer::tables::configuration();
  change(def);
  const std::map<std::string, std::string> values = {{"SCIE_VAT", "..\\FAKTURO\\"},
                                                     {"SCIE_MAG", "..\\ROBOCZY\\"},
                                                     {"SCIE_LEDGO", "..\\LEDGO\\"},
                                                     {"SCIE_FIR", "..\\LEDGO\\"},
                                                     {"SCIE_ZAL", "..\\FAKTURO\\"},
                                                     {"SIEC", "T"},
                                                     {"WSPOL_FIR", "T"}};
  std::vector<TableWriter::Field> fields;
  for (const auto& f : def.fields) {
    auto v = values.find(f.name);
    if (f.type == 'N')
      fields.push_back({f.name, Value::number(f.name == "ILE_KAS" ? registers : 1)});
    else if (f.type == 'C' && v != values.end())
      fields.push_back({f.name, Value::character(v->second)});
  }
  TableWriter w(inst.rt, inst.program(), def);
  if (withRecord) w.add(fields);
  w.finish();
}

void setField(TableDef& def, const std::string& name, char type, int length) {
  for (auto& f : def.fields)
    if (f.name == name) {
      f.type = type;
      f.length = length;
      f.decimals = 0;
    }
}

struct BadConfig {
  const char* what;
  std::function<void(TableDef&)> change;
  bool withRecord;
  double registers;
  const char* message;  // UTF-8; empty: start-up goes on
};

void PrintTo(const BadConfig& b, std::ostream* os) { *os << b.what; }

const BadConfig kCases[] = {
    {"switch of numeric type", [](TableDef& d) { setField(d, "SIEC", 'N', 1); }, true, 0,
     "Błąd w zbiorze CONFIPO : pole SIEC powinno być znakowe, jest liczbowe !"},
    {"register count of character type", [](TableDef& d) { setField(d, "ILE_KAS", 'C', 2); }, true, 0,
     "Błąd w zbiorze CONFIPO : pole ILE_KAS powinno być liczbowe, jest znakowe !"},
    {"ledger directory of date type", [](TableDef& d) { setField(d, "SCIE_LEDGO", 'D', 8); }, true, 0,
     "Błąd w zbiorze CONFIPO : pole SCIE_LEDGO powinno być znakowe, jest datowe !"},
    {"switch two characters wide", [](TableDef& d) { setField(d, "SYM_2", 'C', 2); }, true, 0,
     "Błąd w zbiorze CONFIPO : pole SYM_2 powinno mieć długość 1, ma 2 !"},
    {"shared-dictionary switch three wide", [](TableDef& d) { setField(d, "WSPOL_FIR", 'C', 3); }, true, 0,
     "Błąd w zbiorze CONFIPO : pole WSPOL_FIR powinno mieć długość 1, ma 3 !"},
    {"ledger directory missing",
     [](TableDef& d) { std::erase_if(d.fields, [](const storage::FieldSpec& f) { return f.name == "SCIE_LEDGO"; }); },
     true, 0, "Błąd w zbiorze CONFIPO : pole SCIE_LEDGO nie istnieje !"},
    {"no record", [](TableDef&) {}, false, 0, "Zbiór CONFIPO jest pusty !"},
    {"twenty cash registers", [](TableDef&) {}, true, 20,
     "Błąd w zbiorze CONFIPO : pole ILE_KAS ma wartość spoza zakresu 0 - 19 !"},
    // Text widths other than the one-character switches are the installation's
    // choice, and so are the type and width of what is only copied.
    {"two-character REJ_ZAL", [](TableDef& d) { setField(d, "REJ_ZAL", 'C', 2); }, true, 0, ""},
    {"numeric purchase register", [](TableDef& d) { setField(d, "NR_REJ_ZAK", 'N', 2); }, true, 0, ""},
    {"numeric bank digit", [](TableDef& d) { setField(d, "NR_B2", 'N', 1); }, true, 0, ""},
    {"numeric rule-only switch", [](TableDef& d) { setField(d, "BET_OSOBNO", 'N', 1); }, true, 0, ""},
    {"wide switch only rules read", [](TableDef& d) { setField(d, "BET_GRUPA", 'C', 3); }, true, 0, ""},
    {"register name list of date type", [](TableDef& d) { setField(d, "NAZWA_S1", 'D', 8); }, true, 0,
     "Błąd w zbiorze CONFIPO : pole NAZWA_S1 powinno być znakowe, jest datowe !"},
    {"wider ledger directory", [](TableDef& d) { setField(d, "SCIE_LEDGO", 'C', 120); }, true, 0, ""},
    {"narrower description", [](TableDef& d) { setField(d, "NAZWA_KOMP", 'C', 10); }, true, 0, ""},
    {"nineteen cash registers", [](TableDef&) {}, true, 19, ""},
};

class StartUpConfiguration : public testing::TestWithParam<BadConfig> {};

TEST_P(StartUpConfiguration, StopsWithTheMessageOrLoads) {
  const BadConfig& b = GetParam();
  MiniInstall inst;
  rewriteConfiguration(inst, b.change, b.withRecord, b.registers);
  run_test::InDirectory in(inst.program());
  testing_support::HeadlessConsole con("{Enter}");
  storage::Runtime rt{storage::DriveMap{}};
  console::ErrorSystem es(con.console, rt);
  console::ERRORSYS(es);
  const bool ok = transfer::STARTUP(es).started;
  const std::string frames = con.framesFile();
  if (*b.message) {
    EXPECT_FALSE(ok);
    EXPECT_NE(frames.find(b.message), std::string::npos) << frames;
    EXPECT_EQ(rt.workspace.firstFreeArea(), 1) << "every table closed";
    EXPECT_EQ(rt.variables.find("_SCIE_FK"), nullptr) << "nothing loaded";
  } else {
    EXPECT_TRUE(ok) << frames;
    EXPECT_EQ(transfer::varText(rt, "_SCIE_FK"), "..\\LEDGO\\");
    EXPECT_EQ(transfer::varNumber(rt, "_ILE_KAS"), b.registers);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUpConfiguration, testing::ValuesIn(kCases));

// Colours saved by the colour setup are in force from start-up on.
TEST(StartUpColours, SavedColoursReplaceTheDefaults) {
  MiniInstall inst;
  run_test::InDirectory in(inst.program());
  testing_support::writeFile(inst.program() + "/velmar",
                             "POBRANIE-ZMIENNE 1\n_EDIT_BLO=W/B,N/W,N/N,,,,,W+/B\n_EKRA_BLO=GR+/B,N/W, N/N\n");
  testing_support::HeadlessConsole con("{Enter}");
  storage::Runtime rt{storage::DriveMap{}};
  console::ErrorSystem es(con.console, rt);
  console::ERRORSYS(es);
  ASSERT_TRUE(transfer::STARTUP(es).started);
  EXPECT_EQ(transfer::varText(rt, "_EKRA_BLO"), "GR+/B,N/W, N/N");
  EXPECT_EQ(transfer::varText(rt, "_EDIT_BLO"), "W/B,N/W,N/N,,,,,W+/B");
  EXPECT_EQ(transfer::varText(rt, "_SLOW_BLO"), "W/N, N/W, N/N,,,,,W+/N");
  EXPECT_EQ(con.console.screenColour, "GR+/B,N/W, N/N");
}

// The real program, headless: the message, then the program ends with
// status 1 and the message on standard error, without touching the ledger
// and without an error report.
TEST(StartUpConfigurationProgram, WrongTypeEndsTheProgramWithTheMessage) {
  MiniInstall inst;
  rewriteConfiguration(inst, [](TableDef& d) { setField(d, "ILE_KAS", 'C', 2); });
  auto r = run_test::runPobranie(inst.program(), "{Enter}", "2026-05-14");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.frames.find("pole ILE_KAS powinno być liczbowe, jest znakowe !"), std::string::npos) << r.frames;
  EXPECT_NE(r.output.find("pole ILE_KAS powinno być liczbowe, jest znakowe !"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
  EXPECT_EQ(r.frames.find("Quit"), std::string::npos) << r.frames;
}

// A table start-up cannot open, answered Default in the error alert: the
// program says it cannot go on and ends with status 1, never working on a
// table that is not open.
TEST(StartUpConfigurationProgram, DefaultOnAFailedOpenEndsWithTheMessage) {
  struct Case {
    const char* what;
    std::function<void(MiniInstall&)> damage;
    const char* message;
  } cases[] = {
      {"CONFIPO missing", [](MiniInstall& i) { std::filesystem::remove(i.program() + "/CONFIPO.DBF"); },
       "Nie można otworzyć zbioru CONFIPO !"},
      {"ledger directory missing", [](MiniInstall& i) { std::filesystem::remove_all(i.ledger()); },
       "Nie można otworzyć zbioru ..\\LEDGO\\PLAN !"},
      {"EDIT missing", [](MiniInstall& i) { std::filesystem::remove(i.program() + "/EDIT.DBF"); }, "nothing was done"},
  };
  for (const auto& c : cases) {
    MiniInstall inst;
    c.damage(inst);
    // The alert: Default is the third choice; then the box is acknowledged.
    auto r = run_test::runPobranie(inst.program(), "{Right}{Right}{Enter}{Enter}", "2026-05-14");
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.output << r.frames;
    EXPECT_NE(r.frames.find("Default"), std::string::npos) << c.what << "\n" << r.frames;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
    EXPECT_EQ(r.frames.find("Miesiąc"), std::string::npos) << c.what << "\n" << r.frames;
  }
}

// What the program only copies keeps the installation's type: a demo whose
// CONFIPO has a two-character REJ_ZAL and keeps the purchase register number
// and the first bank's digit as numbers starts and posts as the demo does,
// the register number written as its digits.
TEST(StartUpConfigurationProgram, CopiedFieldsOfTheInstallationsTypeStartAndPost) {
  testing_support::TempDir dir;
  const auto demo = transfer::demo::installDemo(dir.file("demo"), demo_test::installDay());
  const auto old = demo_test::readRows(demo.layout.program + "CONFIPO.DBF");
  ASSERT_EQ(old.size(), 1u);
  TableDef def = transfer::tables::configuration();
  setField(def, "REJ_ZAL", 'C', 2);
  setField(def, "NR_REJ_ZAK", 'N', 2);
  setField(def, "NR_B1", 'N', 1);
  std::vector<TableWriter::Field> fields;
  for (const auto& f : def.fields) {
    const Value v = old[0][f.name];
    fields.push_back({f.name, f.type == 'N' && v.isCharacter() ? Value::number(storage::parseNumber(v.text())) : v});
  }
  {
    storage::Runtime rt{storage::DriveMap{}};
    TableWriter w(rt, demo.layout.program, def);
    w.add(fields);
    w.finish();
  }
  auto r = run_test::runPobranie(demo.layout.program, run_test::everyKindAnswered(), "2026-05-14", "DEMO");
  EXPECT_EQ(r.status, 0) << r.output << r.lastFrame();
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  int purchases = 0;
  for (const auto& row : demo_test::readRows(demo.layout.ledger + "REJ_05.DBF"))
    if (row["SYM_DOK"].text().rfind("Z", 0) == 0) {
      ++purchases;
      EXPECT_EQ(row["NR_REJ"].text(), "3  ");
    }
  EXPECT_GT(purchases, 0);
  int bankDays = 0;
  for (const auto& row : demo_test::readRows(demo.layout.ledger + "DOK_05.DBF"))
    bankDays += row["SYM_DOK"].text().rfind("A/", 0) == 0;
  EXPECT_EQ(bankDays, 4);
}

}  // namespace
