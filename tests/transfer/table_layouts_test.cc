// The table layouts: valid structures, and a configuration table holding
// every field that start-up loads.
#include <gtest/gtest.h>

#include <set>

#include "demo_fixture.h"
#include "transfer/tables/ledger_tables.h"
#include "transfer/tables/program_tables.h"
#include "transfer/tables/source_tables.h"

namespace {

namespace tables = transfer::tables;

// Every layout the transfer defines; those that take arguments get sample ones, such as warehouse
// "001" and cash kinds "KP" and "KW".
std::vector<tables::TableDef> allLayouts() {
  std::vector<tables::TableDef> out = {tables::configuration(),
                                       tables::postingRules(),
                                       tables::columnLayouts(),
                                       tables::documentTemplate(),
                                       tables::groupTemplate(),
                                       tables::cashTemplate(),
                                       tables::accounts(),
                                       tables::turnovers(),
                                       tables::settlements(),
                                       tables::chartOfAccounts(),
                                       tables::contractorDictionary(),
                                       tables::sourceContractors(),
                                       tables::salesDocuments(),
                                       tables::salesLines(),
                                       tables::salesAdvanceLines(),
                                       tables::purchases(),
                                       tables::warehouseDictionary(),
                                       tables::goods(),
                                       tables::warehouseHeaders("001"),
                                       tables::warehouseLines("001"),
                                       tables::cashHeaders("KP", "01"),
                                       tables::cashLines("KW", ""),
                                       tables::cashReports("01"),
                                       tables::payments(),
                                       tables::advanceValues()};
  // The monthly ledger tables are added for month "12".
  for (const auto& t : tables::monthlyLedgerTables("12")) out.push_back(t);
  return out;
}

// validateStructure reports a problem as a non-empty string, so "" means the field list is
// accepted.
TEST(TableLayouts, AreValidStructuresWithUniqueFieldNames) {
  for (const auto& t : allLayouts()) {
    EXPECT_EQ(storage::validateStructure(t.fields), "") << t.name;
    std::set<std::string> names;
    for (const auto& f : t.fields) {
      // insert returns false in second for a name already in the set, so each duplicate fails with
      // table.field.
      EXPECT_TRUE(names.insert(f.name).second) << t.name << "." << f.name;
    }
    // Table names are limited to eight characters.
    EXPECT_LE(t.name.size(), 8u) << t.name;
  }
}

// Every field that start-up copies from the configuration.
const char* const kStartUpFields[] = {
    "NR_REJ_ZAK", "NR_REJ_S1", "NR_REJ_S2", "SCIE_VAT",   "SCIE_MAG",   "SCIE_LEDGO", "SCIE_FIR",  "SCIE_ZAL",
    "WSPOL_FIR",  "SYM_2",     "SIEC",      "ZAKUPY",     "REJ_ZAK",    "NAZ_Z1",     "NAZ_Z2",    "ZALICZKA",
    "REJ_ZAL",    "NAZ_ZAL1",  "NAZ_ZAL2",  "SER_ZAL1",   "SER_ZAL2",   "BET_GRUPA",  "BET_NAZGR", "BET_OSOBNO",
    "BET_SERGR",  "BET_SUMGR", "BET_RODGR", "BET_SPR1GR", "BET_SPR2GR", "SPRZEDAZ",   "SPR_Z_ZAL", "REJ_SPR",
    "NAZWA_S1",   "NAZWA_S2",  "NAZWA_S3",  "NAZWA_S4",   "SERIE_1",    "SERIE_2",    "SERIE_3",   "SERIE_4",
    "SUMSPR_1",   "SUMSPR_2",  "SUMSPR_3",  "SUMSPR_4",   "RO_DOK_1",   "RO_DOK_2",   "RO_DOK_3",  "RO_DOK_4",
    "OPROCZ_S",   "DET_HURT",  "OSOBNO_S1", "OSOBNO_S2",  "OSOBNO_S3",  "OSOBNO_S4",  "PZ_POZ",    "MAG_POZ",
    "OPR_POZ",    "DOK_PZ",    "MAG_PZ",    "OPR_PZ",     "DOK1_MM",    "RODZ1_DOK",  "MAG1_MM",   "OPR1_MM",
    "DOK2_DOK",   "RODZ2_DOK", "MAG2_DOK",  "OPR2_DOK",   "DOK3_DOK",   "RODZ3_DOK",  "MAG3_DOK",  "OPR3_DOK",
    "OPR3_GRU",   "KONTA",     "RODZ_RW",   "KASA",       "DUZO_KAS",   "ILE_KAS",    "NR_KAS1",   "NR_KAS2",
    "NR_KAS3",    "NR_KAS4",   "NR_KAS5",   "NR_KAS6",    "NR_KAS7",    "NR_KAS8",    "NR_KAS9",   "NR_KAS10",
    "NR_KAS11",   "NR_KAS12",  "NR_KAS13",  "NR_KAS14",   "NR_KAS15",   "NR_KAS16",   "NR_KAS17",  "NR_KAS18",
    "NR_KAS19",   "WYCIAGI",   "NAZ_WYC1",  "NAZ_WYC2",   "NAZ_WYC3",   "KONTO_B1",   "KONTO_B2",  "KONTO_B3",
    "NR_B1",      "NR_B2",     "NR_B3",     "KOMPEN",     "NAZWA_KOMP"};

// Each listed field must exist and the counts must match, so the layout has no field that start-up
// does not copy.
TEST(ConfigurationLayout, HoldsEveryStartUpFieldWithItsVariable) {
  const auto confipo = tables::configuration();
  for (const char* name : kStartUpFields) {
    EXPECT_NE(confipo.field(name), nullptr) << name;
  }
  EXPECT_EQ(confipo.fields.size(), std::size(kStartUpFields));
  // Start-up copies the first eleven before it reads the chart.
  EXPECT_EQ(confipo.fields[tables::kConfigFieldsBeforeChart - 1].name, "SIEC");
  std::set<std::string> variables;
  // Each mapping must target a distinct variable that starts with "_".
  for (const auto& f : tables::configFields()) {
    EXPECT_EQ(f.variable.substr(0, 1), "_") << f.field.name;
    EXPECT_TRUE(variables.insert(f.variable).second) << f.variable;
    // Flags are compared whole with "T": one character.
    if (f.load == tables::ConfigLoad::Flag) {
      EXPECT_EQ(f.field.length, 1) << f.field.name;
    }
    // rfind at position 0 is a prefix test: a field is optional exactly when its name starts with
    // OSOBNO_S.
    EXPECT_EQ(f.optional, f.field.name.rfind("OSOBNO_S", 0) == 0) << f.field.name;
  }
  // The fourth mapping loads into _SCIE and is trimmed.
  EXPECT_EQ(tables::configFields()[3].variable, "_SCIE");
  EXPECT_EQ(tables::configFields()[3].load, tables::ConfigLoad::Trimmed);
}

using demo_test::DemoInstallationTest;

// Reads the demo's written CONFIPO directly: one record, and the fields in layout order with the
// layout's lengths.
TEST_F(DemoInstallationTest, TheWrittenConfigurationHasTheLayoutAndOneRecord) {
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(layout().program + "CONFIPO.DBF", storage::OpenOptions{false, true}),
            storage::OpenStatus::Ok);
  storage::WorkArea& a = *rt.workspace.current();
  EXPECT_EQ(a.lastRec(), 1u);
  const auto confipo = tables::configuration();
  ASSERT_EQ(a.fieldCount(), static_cast<int>(confipo.fields.size()));
  // Work-area fields are numbered from 1, and the layout vector from 0.
  for (int i = 1; i <= a.fieldCount(); ++i) {
    EXPECT_EQ(a.field(i).name, confipo.fields[i - 1].name);
    EXPECT_EQ(a.field(i).length, confipo.fields[i - 1].length);
  }
  // The FIR column set of the browser.
  auto edit = demo_test::readRows(layout().program + "EDIT.DBF");
  // Collects the POLE of every EDIT row whose BAZA is "FIR"; each contractor column listed below
  // must be among them.
  std::set<std::string> columns;
  for (const auto& r : edit)
    if (demo_test::trimmed(r["BAZA"]) == "FIR") columns.insert(demo_test::trimmed(r["POLE"]));
  for (const char* f : {"NR_KON", "NAZWA_KON", "MIASTO", "ADRES", "KOD", "ID_KON", "SKROT"})
    EXPECT_TRUE(columns.count(f)) << f;
}

}  // namespace
