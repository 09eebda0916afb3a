/*
 * Tests how DOS-style paths become native paths: DriveMap turns a "letter=directory" list into
 * drive roots, and resolvePath uses it to turn drive letters, backslashes and any letter case into
 * the spelling that already exists on disk. The Runtime's workspace goes through the same
 * resolution, so opening or creating a table under another spelling reaches the existing file, and
 * an unmapped drive fails as NotFound. The name helpers take the base name, the default extension
 * and the extension swap apart from the file system.
 */
#include "storage/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

namespace fs = std::filesystem;
using storage::DriveMap;
using storage::resolvePath;
using testing_support::TempDir;

namespace {

TEST(DosPath, DriveMapParsesEntriesAndIgnoresMalformedOnes) {
  // Entries are split on ';' and may be written "F=" or "g:="; "bad", a missing letter, a digit,
  // two letters and the empty entry are dropped, so B, H and X stay unmapped.
  DriveMap map = DriveMap::parse("F=/srv/fk;g:=/mnt/fakturo;bad;=/x;1=/y;HH=/z;;K=");
  EXPECT_EQ(map.directoryOf('F'), "/srv/fk");
  EXPECT_EQ(map.directoryOf('f'), "/srv/fk");
  EXPECT_EQ(map.directoryOf('G'), "/mnt/fakturo");
  // "K=" maps K to an empty directory, which differs from an unmapped letter's nullopt.
  EXPECT_EQ(map.directoryOf('K'), "");
  for (char letter : {'B', 'H', 'X'}) EXPECT_EQ(map.directoryOf(letter), std::nullopt) << letter;
  EXPECT_EQ(DriveMap::parse("").directoryOf('F'), std::nullopt);
}

class DosPathOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    // Upper-case and mixed-case names on disk let the cases show that resolution takes the stored
    // spelling.
    fs::create_directories(dir.file("DANE/Archiwum"));
    testing_support::writeFile(dir.file("DANE/KONTA.DBF"), "x");
    drives.set('X', dir.path());
  }
  TempDir dir;
  DriveMap drives;
};

TEST_F(DosPathOnDisk, ResolvesDriveBackslashesAndLetterCase) {
  struct Case {
    const char* dosPath;
    std::string native;  // relative to the temp dir
  } cases[] = {
      {"X:\\DANE\\KONTA.DBF", "DANE/KONTA.DBF"},
      {"X:\\dane\\konta.dbf", "DANE/KONTA.DBF"},
      {"x:\\Dane\\Konta.Dbf", "DANE/KONTA.DBF"},
      {"X:/dane/KONTA.DBF   ", "DANE/KONTA.DBF"},  // trailing blanks of a fixed-width field
      {"X:\\DANE\\archiwum\\", "DANE/Archiwum/"},
      {"X:\\DANE\\.\\ARCHIWUM\\..\\konta.dbf", "DANE/KONTA.DBF"},
      {"X:\\dane\\nowa.dbf", "DANE/nowa.dbf"},  // a new file keeps the spelling given
      {"X:\\NOWY\\plik.dbf", "NOWY/plik.dbf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(resolvePath(c.dosPath, drives), dir.path() + "/" + c.native);
  }
}

TEST_F(DosPathOnDisk, UnmappedDriveDoesNotResolve) {
#ifdef _WIN32
  // There a letter the map leaves alone is the station's own drive.
  EXPECT_EQ(resolvePath("Q:\\DANE\\KONTA.DBF", drives), "Q:/DANE/KONTA.DBF");
#else
  EXPECT_EQ(resolvePath("Q:\\DANE\\KONTA.DBF", drives), std::nullopt);
#endif
  storage::Runtime rt{drives};
  // Through the workspace, the unmapped drive gives NotFound and sets the network error flag.
  EXPECT_EQ(rt.workspace.use("Q:\\DANE\\KONTA", storage::OpenOptions{}), storage::OpenStatus::NotFound);
  EXPECT_TRUE(rt.workspace.netErr());
}

TEST_F(DosPathOnDisk, CreatingInAnotherSpellingReusesTheExistingFile) {
  using table_test::num;
  const std::string existing = dir.file("DANE/KONTA.DBF");
  table_test::writeTable(existing, {{"NR", 'N', 5, 0}}, {{num(1)}, {num(2)}});
  storage::Runtime rt{drives};
  // The new table is given in a third spelling of the existing KONTA.DBF.
  rt.workspace.create("X:\\Dane\\konta", {{"NR", 'N', 5, 0}, {"NAZWA", 'C', 20, 0}});

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.file("DANE"))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the existing file remains; no second table was made beside it.
  EXPECT_EQ(names, (std::vector<std::string>{"Archiwum", "KONTA.DBF"}));

  // The new empty structure replaced the old table under its own spelling.
  ASSERT_EQ(rt.workspace.use("x:\\DANE\\Konta.dbf", storage::OpenOptions{}), storage::OpenStatus::Ok);
  EXPECT_EQ(rt.workspace.current()->table().path(), existing);
  EXPECT_EQ(rt.workspace.current()->fieldCount(), 2);
  EXPECT_EQ(rt.workspace.current()->lastRec(), 0u);
}

// Case-insensitive matching also covers the Polish letters in code page 852 names.
TEST_F(DosPathOnDisk, PolishLettersInNamesMatchIgnoringCase) {
  using namespace storage::literals;
  // fsPath is used to create the directory, since its name has non-ASCII letters.
  fs::create_directories(storage::platform::fsPath(dir.file("KSIĘGI")));
  testing_support::writeFile(dir.file("KSIĘGI/ŻURNAL.DBF"), "x");
  EXPECT_EQ(resolvePath("X:\\księgi\\żurnal.dbf"_cp, drives), dir.file("KSIĘGI/ŻURNAL.DBF"));
}

TEST(DosPath, NameHelpers) {
  struct Case {
    const char* path;
    const char* base;
    const char* withDbf;
    const char* asDbt;
  } cases[] = {
      {"F:\\DANE\\konta.dbf", "KONTA", "F:\\DANE\\konta.dbf", "F:\\DANE\\konta.DBT"},
      {"F:\\DANE\\konta", "KONTA", "F:\\DANE\\konta.DBF", "F:\\DANE\\konta.DBT"},
      {"/tmp/x.y/fakturo", "FAKTURO", "/tmp/x.y/fakturo.DBF", "/tmp/x.y/fakturo.DBT"},
      {"dkr_03.dbf", "DKR_03", "dkr_03.dbf", "dkr_03.DBT"},
      {"C:plan", "PLAN", "C:plan.DBF", "C:plan.DBT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(storage::baseNameUpper(c.path), c.base);
    EXPECT_EQ(storage::withDefaultExtension(c.path, ".DBF"), c.withDbf);
    EXPECT_EQ(storage::replaceExtension(c.path, ".DBT"), c.asDbt);
  }
  using namespace storage::literals;
  EXPECT_EQ(storage::baseNameUpper("f:\\dane\\żółć.dbf"_cp), "ŻÓŁĆ"_cp);
}

}  // namespace
