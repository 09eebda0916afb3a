// The demo installation: every table and index file is there, every index
// is consistent with its table, the output depends only on the day, the
// configured directories resolve from the program directory, and dates
// follow the installation month.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "demo_fixture.h"
#include "storage/dos_path.h"
#include "storage/ntx/ntx_order.h"
#include "transfer/tables/ledger_tables.h"
#include "transfer/tables/program_tables.h"
#include "transfer/tables/source_tables.h"

namespace {

namespace fs = std::filesystem;
namespace tables = transfer::tables;
using demo_test::DemoInstallationTest;
using demo_test::readRows;
using demo_test::trimmed;

// Relative file names of every table and index the installation must hold,
// taken from the layouts.
std::set<std::string> expectedFiles() {
  std::set<std::string> out;
  auto add = [&](const std::string& dir, const tables::TableDef& def) {
    out.insert(dir + def.name + ".DBF");
    for (const auto& i : def.indexes) out.insert(dir + i.file + ".NTX");
  };
  for (const auto& def :
       {tables::configuration(), tables::postingRules(), tables::columnLayouts(), tables::documentTemplate(),
        tables::groupTemplate(), tables::cashTemplate(), tables::postings("05"), tables::journalDocuments("05"),
        tables::accounts(), tables::contractorDictionary()})
    add("PROGRAM/", def);
  for (const auto& def : {tables::sourceContractors(), tables::salesDocuments(), tables::salesLines(),
                          tables::salesAdvanceLines(), tables::purchases(), tables::warehouseDictionary(),
                          tables::goods(), tables::payments(), tables::openItems(), tables::settledPayments()})
    add("FAKTURO/", def);
  for (const char* mag : {"001", "002", "003"}) {
    add("FAKTURO/", tables::warehouseHeaders(mag));
    add("FAKTURO/", tables::warehouseLines(mag));
  }
  for (const char* reg : {"01", "02", ""}) {
    for (const char* prefix : {"KP", "KW"}) {
      add("FAKTURO/", tables::cashHeaders(prefix, reg));
      add("FAKTURO/", tables::cashLines(prefix, reg));
    }
    add("FAKTURO/", tables::cashReports(reg));
  }
  for (const auto& def : {tables::chartOfAccounts(), tables::accounts(), tables::turnovers(), tables::settlements()})
    add("LEDGO/", def);
  for (int m = 1; m <= 12; ++m)
    for (const auto& def : tables::monthlyLedgerTables(tables::monthText(m))) add("LEDGO/", def);
  add("LEDGO/FIRMY/", tables::contractorDictionary());
  add("LEDGO/FIRMY/", tables::contractorGroups());
  // The print settings of the station and the template of report layouts.
  out.insert("LEDGO/#01/PARADRUK.DBF");
  out.insert("LEDGO/#01/PARADRUK.NTX");
  out.insert("PROGRAM/EDIT_WZ.DBF");
  // The operator's console: operators, menu, help, special passwords.
  for (const char* f : {"SL_OPE.DBF", "SL_OPE_H.NTX", "MENU.DBF", "MENU.NTX", "HELP.DBF", "HASLA.DBF", "CONFIG.DBF"})
    out.insert(std::string("PROGRAM/") + f);
  return out;
}

std::set<std::string> filesUnder(const std::string& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).generic_string());
  return out;
}

TEST_F(DemoInstallationTest, WritesEveryTableAndIndexFileAndTheDirectories) {
  std::set<std::string> present = filesUnder(layout().root);
  std::set<std::string> expected = expectedFiles();
  expected.insert("README.txt");
  expected.insert("PROGRAM/HELP.DBT");
  for (const auto& f : expected) {
    EXPECT_TRUE(present.count(f)) << "missing " << f;
  }
  for (const auto& f : present) {
    EXPECT_TRUE(expected.count(f)) << "unexpected " << f;
  }
  for (const std::string& dir : {layout().work, layout().station}) {
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
  }
  EXPECT_EQ(layout().station, layout().ledger + "#01/");

  // The manifest names exactly the files written.
  std::set<std::string> manifest;
  for (const auto& t : inst().tables) {
    manifest.insert(fs::relative(t.table, layout().root).generic_string());
    for (const auto& i : t.indexes) manifest.insert(fs::relative(i, layout().root).generic_string());
  }
  expected.erase("README.txt");
  expected.erase("PROGRAM/HELP.DBT");
  EXPECT_EQ(manifest, expected);
}

// Walks every index in key order: each live record exactly once, keys never
// decreasing, each key what the key expression gives for its record.
TEST_F(DemoInstallationTest, EveryIndexIsConsistentWithItsTable) {
  int walked = 0;
  for (const auto& t : inst().tables) {
    for (const auto& indexPath : t.indexes) {
      SCOPED_TRACE(indexPath);
      storage::Runtime rt{storage::DriveMap{}};
      ASSERT_EQ(rt.workspace.use(t.table, storage::OpenOptions{false, true}), storage::OpenStatus::Ok);
      storage::WorkArea& a = *rt.workspace.current();
      rt.workspace.openIndex(indexPath);
      ASSERT_EQ(a.orderCount(), 1);
      storage::ntx::NtxOrder& order = *a.indexOrder(1).order;
      std::set<std::uint32_t> seen;
      std::string previous;
      for (a.goTop(); !a.eof(); a.skip(1)) {
        std::string key = order.evaluate().key;
        EXPECT_LE(previous, key) << "record " << a.recno() << " out of order";
        EXPECT_TRUE(seen.insert(a.recno()).second) << "record " << a.recno() << " twice";
        previous = key;
      }
      EXPECT_EQ(seen.size(), a.lastRec());
      // Every record is found again by a seek of its own key.
      for (std::uint32_t r = 1; r <= a.lastRec(); ++r) {
        a.goTo(r);
        std::string key = order.evaluate().key;
        ASSERT_TRUE(a.seek(storage::Value::character(key), false)) << "record " << r;
      }
      ++walked;
    }
  }
  EXPECT_EQ(walked, 95);  // with the operators', the menu's and the open items' indexes
}

// Bytes of every file, with the last-update date of table headers blanked.
std::map<std::string, std::string> contents(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& name : filesUnder(root)) {
    std::string bytes = testing_support::readFile(root + "/" + name);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".DBF" && bytes.size() > 4) bytes.replace(1, 3, "---");
    out[name] = bytes;
  }
  return out;
}

TEST_F(DemoInstallationTest, IsDeterministicForOneDay) {
  testing_support::TempDir other;
  transfer::demo::installDemo(other.file("again"), demo_test::installDay());
  auto first = contents(layout().root);
  auto second = contents(other.file("again"));
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    EXPECT_TRUE(bytes == second[name]) << name << " differs";
  }

  // Another day of the same month gives the same installation; another
  // month does not.
  transfer::demo::installDemo(other.file("same"), storage::Date::fromYmd(2026, 5, 30));
  EXPECT_TRUE(contents(other.file("same")) == first);
  transfer::demo::installDemo(other.file("june"), storage::Date::fromYmd(2026, 6, 1));
  auto june = contents(other.file("june"));
  EXPECT_NE(june["FAKTURO/SPR_N.DBF"], first["FAKTURO/SPR_N.DBF"]);
}

TEST_F(DemoInstallationTest, ConfiguredDirectoriesResolveFromTheProgramDirectory) {
  auto rows = readRows(layout().program + "CONFIPO.DBF");
  ASSERT_EQ(rows.size(), 1u);
  const std::map<std::string, std::string> wanted = {{"SCIE_VAT", layout().source},
                                                     {"SCIE_MAG", layout().work},
                                                     {"SCIE_LEDGO", layout().ledger},
                                                     {"SCIE_FIR", layout().firms},
                                                     {"SCIE_ZAL", layout().source}};
  const fs::path saved = fs::current_path();
  fs::current_path(layout().program);
  for (const auto& [field, dir] : wanted) {
    const std::string text = trimmed(rows[0][field]);
    EXPECT_EQ(text.back(), '\\') << field << " lacks its closing backslash";
    auto resolved = storage::resolvePath(text, storage::DriveMap{});
    ASSERT_TRUE(resolved) << field;
    EXPECT_TRUE(fs::equivalent(*resolved, dir)) << field << " " << text << " -> " << *resolved;
  }
  // The station directory is the ledger directory + "#01\".
  auto station = storage::resolvePath(trimmed(rows[0]["SCIE_LEDGO"]) + "#01\\", storage::DriveMap{});
  ASSERT_TRUE(station);
  EXPECT_TRUE(fs::equivalent(*station, layout().station));
  fs::current_path(saved);
}

TEST_F(DemoInstallationTest, EveryKindIsSwitchedOnInNetworkMode) {
  auto c = readRows(layout().program + "CONFIPO.DBF").at(0);
  const std::map<std::string, std::string> flags = {
      {"SIEC", "T"},     {"ZAKUPY", "2"},   {"SPRZEDAZ", "4"}, {"PZ_POZ", "T"},    {"DOK_PZ", "T"},
      {"DOK1_MM", "T"},  {"DOK2_DOK", "T"}, {"DOK3_DOK", "T"}, {"KONTA", "T"},     {"KASA", "T"},
      {"DUZO_KAS", "T"}, {"WYCIAGI", "3"},  {"KOMPEN", "T"},   {"SPR_Z_ZAL", "T"}, {"WSPOL_FIR", "N"}};
  for (const auto& [field, value] : flags) {
    EXPECT_EQ(c[field].text(), value) << field;
  }
  EXPECT_EQ(c["ILE_KAS"].num(), 2);
  // The registers' tables carry the untrimmed register numbers.
  for (const char* field : {"NR_KAS1", "NR_KAS2"}) {
    const std::string reg = c[field].text();
    for (const std::string& name : {"KP" + reg + "_N", "KW" + reg + "_P", "RAPKAS" + reg})
      EXPECT_TRUE(fs::exists(layout().source + name + ".DBF")) << name;
  }
}

TEST_F(DemoInstallationTest, DocumentsLieInTheInstallationMonth) {
  const auto inMonth = [](const storage::Value& v) {
    return v.dateValue().year() == 2026 && v.dateValue().month() == 5;
  };
  for (const auto& r : readRows(layout().source + "SPR_N.DBF"))
    if (r["RODZAJ_DOK"].text() != "FZ") {
      EXPECT_TRUE(inMonth(r["DATA_DOK"])) << r["NR_DOK"].text();
    }
  for (const auto& r : readRows(layout().source + "DOS_N.DBF")) {
    EXPECT_TRUE(inMonth(r["DATA_WPL"]));
  }
  for (const auto& r : readRows(layout().source + "ZAP.DBF")) {
    EXPECT_TRUE(inMonth(r["DATA_ZAP"]));
  }
  for (const auto& r : readRows(layout().source + "DOK001N.DBF")) {
    EXPECT_TRUE(inMonth(r["DATA_DOK"]));
  }
  // Cash reports cover the month from its first to its last day.
  auto reports = readRows(layout().source + "RAPKAS01.DBF");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports.front()["DATA_OD"].dateValue(), storage::Date::fromYmd(2026, 5, 1));
  EXPECT_EQ(reports.back()["DATA_DO"].dateValue(), storage::Date::fromYmd(2026, 5, 31));
}

TEST_F(DemoInstallationTest, OpenItemsAreLastMonthsDocumentsOfKnownContractors) {
  std::set<std::string> known;
  for (const auto& r : readRows(layout().source + "KON.DBF")) known.insert(r["NR_KON"].text());
  const auto items = readRows(layout().source + "N_R.DBF");
  ASSERT_FALSE(items.empty());
  std::set<std::string> sales, purchases;
  for (const auto& r : items) {
    const std::string kon = r["NR_KON"].text();
    EXPECT_TRUE(known.count(kon)) << kon;
    EXPECT_EQ(r["DATA_FAK"].dateValue().month(), 4) << r["OPIS_FAK"].text();
    // A sale is owed to us under its invoice number, a purchase by us under
    // its purchase number.
    if (r["RODZAJ_DOK"].text() == "DO") {
      EXPECT_EQ(r["WN"].num(), 0);
      EXPECT_GT(r["MA"].num(), 0);
      EXPECT_NE(trimmed(r["NUMER_DOS"]), "");
      purchases.insert(kon);
    } else {
      EXPECT_EQ(r["MA"].num(), 0);
      EXPECT_NE(r["WN"].num(), 0);
      EXPECT_NE(trimmed(r["NUMER_FAK"]), "");
      sales.insert(kon);
    }
  }
  // One contractor is customer and supplier at once.
  std::vector<std::string> both;
  std::set_intersection(sales.begin(), sales.end(), purchases.begin(), purchases.end(), std::back_inserter(both));
  EXPECT_FALSE(both.empty());
  for (const auto& r : readRows(layout().source + "ZAP_R.DBF")) {
    EXPECT_TRUE(known.count(r["NR_KON"].text())) << r["NR_KON"].text();
    EXPECT_EQ(r["DATA_ZAP"].dateValue().month(), 5);
  }
}

TEST(DemoInstallation, FebruaryOfALeapYearEndsOnThe29th) {
  testing_support::TempDir dir;
  auto inst = transfer::demo::installDemo(dir.file("demo"), storage::Date::fromYmd(2024, 2, 3));
  auto reports = readRows(inst.layout.source + "RAPKAS02.DBF");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports.back()["DATA_DO"].dateValue(), storage::Date::fromYmd(2024, 2, 29));
  // The advance invoice settled in January lies in January.
  for (const auto& r : readRows(inst.layout.source + "SPR_N.DBF"))
    if (r["RODZAJ_DOK"].text() == "FZ") {
      EXPECT_EQ(r["DATA_DOK"].dateValue(), storage::Date::fromYmd(2024, 1, 20));
    }
}

TEST(DemoInstallation, ReplacesAnEarlierInstallationButNothingElse) {
  testing_support::TempDir dir;
  const std::string root = dir.file("demo");
  transfer::demo::installDemo(root, storage::Date::fromYmd(2026, 5, 14));
  // Left-overs of a run in the work directory go with the old installation.
  testing_support::writeFile(root + "/ROBOCZY/SPR_N.DBF", "stale");
  transfer::demo::installDemo(root, storage::Date::fromYmd(2026, 6, 14));
  EXPECT_FALSE(fs::exists(root + "/ROBOCZY/SPR_N.DBF"));
  EXPECT_TRUE(fs::exists(root + "/LEDGO/DKR_06.DBF"));

  // Directories of the same names without the installation's README may be
  // real data: refused, untouched.
  const std::string lookalike = dir.file("lookalike");
  std::filesystem::create_directories(lookalike + "/LEDGO");
  testing_support::writeFile(lookalike + "/LEDGO/KONTA.DBF", "real");
  EXPECT_THROW(transfer::demo::installDemo(lookalike, storage::Date::fromYmd(2026, 6, 14)), std::runtime_error);
  EXPECT_EQ(testing_support::readFile(lookalike + "/LEDGO/KONTA.DBF"), "real");

  testing_support::writeFile(root + "/notes.txt", "mine");
  EXPECT_THROW(transfer::demo::installDemo(root, storage::Date::fromYmd(2026, 6, 14)), std::runtime_error);
  EXPECT_EQ(testing_support::readFile(root + "/notes.txt"), "mine");
  EXPECT_TRUE(fs::exists(root + "/LEDGO/DKR_06.DBF"));
}

}  // namespace
