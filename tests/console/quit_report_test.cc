// A quit through the error alert, as a whole program: the report file in
// the station directory, the same text on standard error, exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

using testing_support::readFile;
using testing_support::runCommand;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

int runToolkit(const TempDir& dir, const std::string& script, const std::string& args) {
  writeFile(dir.file("keys.txt"), script);
  return runCommand("POBRANIE_NOW=2026-12-01T09:05 " + std::string(TOOLKIT_DEMO_PATH) + " --keys " +
                    dir.file("keys.txt") + " --frames " + dir.file("frames.txt") + " " + args + " 2>" +
                    dir.file("err.txt"));
}

}  // namespace

TEST(QuitReport, QuitThroughTheAlertLeavesTheReportAndStatusOne) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("st"));
  ASSERT_EQ(runToolkit(dir, "{Esc}{Enter}", "error " + dir.file("st")), 1) << readFile(dir.file("err.txt"));
  const std::string table = dir.file("st") + "/BRAK_TAB.DBF";
  const std::string message = "Error DBFNTX/1001  Open error: " + table + " (DOS Error 2) ";
  EXPECT_EQ(
      readFile(dir.file("st/12010905.prn")),
      message + "\r\nCalled from OTWORZ_KONTA(57)  \r\nCalled from ZAKUPY(345)  \r\nCalled from POBRANIE(12)  \r\n");
  EXPECT_EQ(readFile(dir.file("err.txt")),
            "\r\n" + message +
                "\r\nCalled from OTWORZ_KONTA(57)  \r\nCalled from ZAKUPY(345)  \r\nCalled from POBRANIE(12)  \r\n");
  const std::string frames = readFile(dir.file("frames.txt"));
  // The alert was shown twice (Esc repeats it), with the DOS Error line
  // and its reason.
  std::size_t alerts = 0;
  for (std::size_t p = 0; (p = frames.find("(DOS Error 2: nie ma takiego pliku)", p)) != std::string::npos; ++p)
    ++alerts;
  EXPECT_EQ(alerts, 2u) << frames;
}

TEST(QuitReport, DefaultContinuesWithoutAReport) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("st"));
  EXPECT_EQ(runToolkit(dir, "{End}{Right}{Right}{Enter}", "error " + dir.file("st")), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("st")));
}
