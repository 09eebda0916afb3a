// The demo_install program: the day from --date or POBRANIE_NOW, usage
// errors, and a directory it must not overwrite.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo_fixture.h"

namespace {

// Exit status and merged output of one installer run.
struct Outcome {
  int status;
  std::string output;
};

// The command is the environment assignments (e.g. POBRANIE_NOW=2025-11-03), then the installer
// path and arguments, with 2>&1 so usage messages end up in output.
Outcome run(const std::string& arguments, const std::string& environment = {}) {
  Outcome r{};
  const std::string command = environment + " " + DEMO_INSTALL_PATH + " " + arguments + " 2>&1";
  r.status = testing_support::runCommand(command, &r.output);
  return r;
}

// Date of the first FV row of SPR_N.DBF in file order, or a default Date when there is none.
storage::Date firstSale(const std::string& root) {
  for (const auto& r : demo_test::readRows(root + "/FAKTURO/SPR_N.DBF"))
    if (r["RODZAJ_DOK"].text() == "FV") return r["DATA_DOK"].dateValue();
  return {};
}

// Without --date the day comes from POBRANIE_NOW, so the November run must give a first sale in
// 11/2025 and the month's DKR_11 table in both LEDGO and PROGRAM; the second run shows that --date
// wins over the variable.
TEST(DemoInstallProgram, TakesTheDayFromTheOptionOrFromTheFixedToday) {
  testing_support::TempDir dir;
  Outcome fixed = run(dir.file("a"), "POBRANIE_NOW=2025-11-03");
  ASSERT_EQ(fixed.status, 0) << fixed.output;
  EXPECT_NE(fixed.output.find("pobranie DEMO"), std::string::npos) << fixed.output;
  EXPECT_EQ(firstSale(dir.file("a")).month(), 11);
  EXPECT_EQ(firstSale(dir.file("a")).year(), 2025);
  EXPECT_TRUE(std::filesystem::exists(dir.file("a/LEDGO/DKR_11.DBF")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("a/PROGRAM/DKR_11.DBF")));

  Outcome given = run(dir.file("b") + " --date 2024-02-10", "POBRANIE_NOW=2025-11-03");
  ASSERT_EQ(given.status, 0) << given.output;
  // The 10th of February still gives a first FV on the 2nd, so only the month of --date moves the
  // sales.
  EXPECT_EQ(firstSale(dir.file("b")), storage::Date::fromYmd(2024, 2, 2));
}

// Each usage error (no directory, a --date without its value or with a bad or unseparated date,
// two directories, an unknown option) exits with 2 and must create nothing.
TEST(DemoInstallProgram, RejectsBadArgumentsAndForeignDirectories) {
  testing_support::TempDir dir;
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {{"", 2},
               {dir.file("x") + " --date", 2},
               {dir.file("x") + " --date 2025-02-30", 2},
               {dir.file("x") + " --date 20250201", 2},
               {dir.file("x") + " " + dir.file("y"), 2},
               {dir.file("x") + " --frobnicate", 2}};
  for (const auto& c : cases) {
    Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("x")));

  // A directory holding a file the installer did not write is refused with status 1, names that
  // file and gets no PROGRAM directory.
  testing_support::writeFile(dir.file("notes.txt"), "mine");
  Outcome r = run(dir.path() + " --date 2025-02-01");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("notes.txt"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("PROGRAM")));
}

// The directory is file-system bytes, whatever letters it holds: Polish
// ones, and ones code page 852 has no place for. The installation it writes
// runs there, and a second install replaces it.
TEST(DemoInstallProgram, WritesUnderADirectoryOfAnyLetters) {
  testing_support::TempDir dir;
  // Polish and Japanese letters plus a space; the single quotes in the command keep the path one
  // shell word.
  const std::string root = dir.file("zażółć gęślą 日本/demo");
  // The second pass must replace the first installation without error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Outcome r = run("'" + root + "' --date 2026-05-14");
    ASSERT_EQ(r.status, 0) << r.output;
  }
  EXPECT_TRUE(std::filesystem::exists(root + "/PROGRAM/CONFIPO.DBF"));
  EXPECT_TRUE(std::filesystem::exists(root + "/LEDGO/FIRMY/FIRMY_NI.NTX"));
  std::string out;
  // Runs pobranie from the installed PROGRAM directory with no keys, so the expected status is 3.
  const int status = testing_support::runCommand(
      "cd '" + root + "/PROGRAM' && POBRANIE_NOW=2026-05-14 " + POBRANIE_PATH + " --keys /dev/null DEMO 2>&1", &out);
  EXPECT_EQ(status, 3) << "the script runs out at the period dialog\n" << out;
}

}  // namespace
