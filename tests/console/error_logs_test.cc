/*
 * Tests RAP_ERR and INFO_LOG, which append records to ERR_LOG.DBF and INFO_LOG.DBF, and the
 * console's emergencyLog once ERRORSYS is installed. The fixture points the station and log
 * directories at one TempDir, so tables the tests create there are the ones the logging finds.
 * records() reopens a table with a separate Runtime, so the checks read the file as written rather
 * than through the writer's open area. Several tests also check that the caller's selected work
 * area is unchanged after logging.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "console/error_handler.h"
#include "headless_console.h"
#include "storage/codepage.h"
#include "support/temp_dir.h"

using namespace storage::literals;
using testing_support::HeadlessConsole;
using testing_support::TempDir;

namespace {

// Each entry is name, type, width and decimals; the logging writes to these field names, so test
// tables must carry them.
const storage::Structure kErrLog = {{"DATA", 'D', 8, 0}, {"CZAS", 'C', 8, 0},  {"STA", 'N', 3, 0},
                                    {"OPE", 'C', 3, 0},  {"OPIS", 'C', 80, 0}, {"PROCEDURA", 'C', 20, 0},
                                    {"LINIA", 'N', 6, 0}};
const storage::Structure kInfoLog = {{"DATA", 'D', 8, 0},     {"CZAS", 'C', 8, 0},  {"STANOWISKO", 'N', 3, 0},
                                     {"OPERATOR", 'C', 3, 0}, {"OPIS", 'C', 60, 0}, {"INDEKS", 'C', 15, 0},
                                     {"MAGAZYN", 'C', 3, 0},  {"FIRMA", 'C', 6, 0}};

class FixedNow {
 public:
  explicit FixedNow(const char* when) { setenv("POBRANIE_NOW", when, 1); }
  ~FixedNow() { unsetenv("POBRANIE_NOW"); }
};

struct Fixture {
  // dir is declared first, so its path is ready when the constructor body assigns both
  // directories.
  Fixture() : h(""), es(h.console, rt) {
    es.station.stationDir = dir.path() + "/";
    es.station.logDir = dir.path() + "/";
  }
  TempDir dir;
  HeadlessConsole h;
  storage::Runtime rt;
  console::ErrorSystem es;

  // Records of a table, read by a fresh runtime.
  std::vector<std::map<std::string, std::string>> records(const std::string& name) {
    // An open failure returns an empty vector, so a missing table reads as zero records, which the
    // no-table InfoLog case relies on; fields are keyed by name with trailing blanks trimmed.
    storage::Runtime reader;
    std::vector<std::map<std::string, std::string>> out;
    if (reader.workspace.use(dir.file(name), storage::OpenOptions{}) != storage::OpenStatus::Ok) return out;
    storage::WorkArea& a = *reader.workspace.current();
    for (a.goTop(); !a.eof(); a.skip()) {
      std::map<std::string, std::string> r;
      for (int i = 1; i <= a.fieldCount(); ++i) {
        std::string v = a.get(i).debugString();
        while (!v.empty() && v.back() == ' ') v.pop_back();  // fields are blank-padded
        r[a.field(i).name] = v;
      }
      out.push_back(r);
    }
    return out;
  }
};

}  // namespace

// With no ERR_LOG.DBF, RAP_ERR neither creates the table nor draws anything.
TEST(ErrorLog, NothingWhenTheTableIsMissing) {
  Fixture f;
  console::RAP_ERR(f.es, "tekst", "PROC", 5);
  EXPECT_FALSE(std::filesystem::exists(f.dir.file("ERR_LOG.DBF")));
  f.h.console.finish();
  EXPECT_TRUE(f.h.frames().empty());
}

// One record from the caller ZAKUPY(345): DATA as YYYYMMDD from the fixed 2026-03-07, CZAS with
// seconds 00, workstation 7 and operator AB from the station. KONTA, opened in area 1 before, must
// still be selected and current afterwards.
TEST(ErrorLog, EmergencyExitIsRecordedAndTheCallersTableStaysSelected) {
  FixedNow now("2026-03-07T14:25");
  Fixture f;
  f.rt.workspace.create(f.dir.file("ERR_LOG.DBF"), kErrLog);
  f.rt.workspace.create(f.dir.file("KONTA.DBF"), {{"KONTO", 'C', 10, 0}});
  ASSERT_EQ(f.rt.workspace.use(f.dir.file("KONTA.DBF"), storage::OpenOptions{}), storage::OpenStatus::Ok);
  f.es.station.workstation = 7;
  f.es.station.operatorCode = "AB";
  console::ERRORSYS(f.es);
  f.h.console.emergencyLog("Blokada dostępu do zbioru "_cp + "KONTA.", console::Caller{"ZAKUPY", 345});
  ASSERT_EQ(f.rt.workspace.selected(), 1);
  ASSERT_NE(f.rt.workspace.current(), nullptr);
  EXPECT_EQ(f.rt.workspace.current()->alias(), "KONTA");
  auto recs = f.records("ERR_LOG.DBF");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0]["DATA"], "20260307");
  EXPECT_EQ(recs[0]["CZAS"], "14:25:00");
  EXPECT_EQ(recs[0]["STA"], "7");
  EXPECT_EQ(recs[0]["OPE"], "AB");
  EXPECT_EQ(recs[0]["OPIS"], "Blokada dostępu do zbioru "_cp + "KONTA.");
  EXPECT_EQ(recs[0]["PROCEDURA"], "ZAKUPY");
  EXPECT_EQ(recs[0]["LINIA"], "345");
}

// RAP_ERR with no arguments and no workstation set still writes one record, with STA and LINIA
// both 0.
TEST(ErrorLog, DefaultsWorkstationToZero) {
  Fixture f;
  f.rt.workspace.create(f.dir.file("ERR_LOG.DBF"), kErrLog);
  console::RAP_ERR(f.es);
  auto recs = f.records("ERR_LOG.DBF");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0]["STA"], "0");
  EXPECT_EQ(recs[0]["LINIA"], "0");
}

// A record is written only with INFO_LOG.DBF and INFO_L_O.NTX both present and priority 9 rather
// than 10; in every case INFO_LOG still returns true and area 1 stays selected.
TEST(InfoLog, ConditionsDecideWhetherARecordIsWritten) {
  struct Case {
    const char* name;
    int priority;
    bool orderIndex;
    bool table;
    std::size_t expected;
  } cases[] = {
      {"logged", 9, true, true, 1},
      {"priority 10", 10, true, true, 0},
      {"no INFO_L_O.NTX", 0, false, true, 0},
      {"no table", 0, true, false, 0},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.table) f.rt.workspace.create(f.dir.file("INFO_LOG.DBF"), kInfoLog);
    if (c.orderIndex) testing_support::writeFile(f.dir.file("INFO_L_O.NTX"), "");
    f.es.station.priority = c.priority;
    EXPECT_TRUE(console::INFO_LOG(f.es, "Wielokrotny wydruk faktury"));
    EXPECT_EQ(f.records("INFO_LOG.DBF").size(), c.expected) << c.name;
    EXPECT_EQ(f.rt.workspace.selected(), 1) << c.name;
  }
}

// Naming SPR_P copies INDEKS, NR_MAG and NR_KON of its current record into INDEKS, MAGAZYN and
// FIRMA, and hands attachIndexes the INFO_L_T then INFO_L_O files. Opening SPR_P in area 3 shows
// the selection is restored to 3, not reset to 1.
TEST(InfoLog, CopiesTheConcernedRecordsCodesAndAttachesTheIndexes) {
  Fixture f;
  f.rt.workspace.create(f.dir.file("INFO_LOG.DBF"), kInfoLog);
  testing_support::writeFile(f.dir.file("INFO_L_O.NTX"), "");
  f.rt.workspace.create(f.dir.file("SPR_P.DBF"),
                        {{"INDEKS", 'C', 15, 0}, {"NR_MAG", 'C', 3, 0}, {"NR_KON", 'C', 6, 0}});
  f.rt.workspace.select(3);
  ASSERT_EQ(f.rt.workspace.use(f.dir.file("SPR_P.DBF"), storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  storage::WorkArea& doc = *f.rt.workspace.current();
  ASSERT_TRUE(doc.append());
  doc.put("INDEKS", storage::Value::character("TOW-1"));
  doc.put("NR_MAG", storage::Value::character("01"));
  doc.put("NR_KON", storage::Value::character("000123"));
  std::vector<std::string> attached;
  f.es.attachIndexes = [&](storage::Runtime&, const std::vector<std::string>& files) { attached = files; };
  f.es.station.operatorCode = "XY";
  EXPECT_TRUE(console::INFO_LOG(f.es, "Wielokrotny wydruk dokumentu", "SPR_P"));
  EXPECT_EQ(f.rt.workspace.selected(), 3);
  ASSERT_EQ(attached.size(), 2u);
  EXPECT_NE(attached[0].find("INFO_L_T"), std::string::npos);
  EXPECT_NE(attached[1].find("INFO_L_O"), std::string::npos);
  auto recs = f.records("INFO_LOG.DBF");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0]["OPIS"], "Wielokrotny wydruk dokumentu");
  EXPECT_EQ(recs[0]["OPERATOR"], "XY");
  EXPECT_EQ(recs[0]["STANOWISKO"], "0");
  EXPECT_EQ(recs[0]["INDEKS"], "TOW-1");
  EXPECT_EQ(recs[0]["MAGAZYN"], "01");
  EXPECT_EQ(recs[0]["FIRMA"], "000123");
}
