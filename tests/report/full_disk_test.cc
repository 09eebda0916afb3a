// A disk that fills while the report is written: dbtool report runs with a
// file size limit (the write fails as on a full disk), says so, and leaves
// the tables and the destination as they were.
#include <gtest/gtest.h>

#include "report_fixture.h"
#include "support/program_run.h"

namespace report_test {
namespace {

using testing_support::readFile;
using testing_support::shellQuoted;

class FullDisk : public ReportFixture {};

TEST_F(FullDisk, TheWriteFailsWithAMessageAndNothingElseChanges) {
  start("");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", std::string(12, 'X'), "Nazwa"},
             {"T1", 2, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"},
             {"T1", 3, 0, 0, "DATA", "", "Data"}});
  writeData(4000);  // a raw report of about 200 KB
  writeVariants({VariantRow{}});
  open("ST/PARADRUK");
  rt().workspace.createIndex("ST/PARADRUK", "WARIANT");
  rt().workspace.closeAll();
  // What an earlier report left at the destination.
  testing_support::writeFile(path("ST/WYN.prn"), "earlier report\r\n");
  const std::string data = readFile(path("DANE.DBF")), edit = readFile(path("EDIT.DBF")),
                    settings = readFile(path("ST/PARADRUK.DBF"));

  testing_support::writeFile(path("keys"), "{Enter}");
  // 128 blocks (64 KB or 128 KB by the shell's unit) per file; the signal
  // for a write past the limit is ignored, so the write fails with EFBIG
  // instead of ending the program.
  const auto r = testing_support::runProgram(
      "cd " + shellQuoted(dir_.path()) + " && trap '' XFSZ && ulimit -f 128 && exec " + shellQuoted(DBTOOL_PATH),
      "--keys keys --frames frames report DANE --set T1 --view V1 --variant 1 --title Zestawienie --station ST",
      dir_.path());
  const std::string frames = readFile(path("frames"));
  EXPECT_EQ(r.status, 1) << r.err << frames;
  EXPECT_NE(frames.find("Błąd zapisu pliku wydruku ST/PLIK.TXT !"), std::string::npos) << frames;
  EXPECT_NE(frames.find("Brak miejsca na dysku ?"), std::string::npos) << frames;
  // The raw file stopped short; nothing was delivered.
  EXPECT_LT(readFile(path("ST/PLIK.TXT")).size(), 140000u);
  EXPECT_EQ(readFile(path("ST/PLIK.TXT")).find("- koniec -"), std::string::npos);
  EXPECT_EQ(readFile(path("ST/WYN.prn")), "earlier report\r\n");
  EXPECT_EQ(readFile(path("DANE.DBF")), data);
  EXPECT_EQ(readFile(path("EDIT.DBF")), edit);
  EXPECT_EQ(readFile(path("ST/PARADRUK.DBF")), settings);
}

TEST_F(FullDisk, WithRoomTheSameReportIsDelivered) {
  start("");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", std::string(12, 'X'), "Nazwa"},
             {"T1", 2, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"},
             {"T1", 3, 0, 0, "DATA", "", "Data"}});
  writeData(4000);
  writeVariants({VariantRow{}});
  rt().workspace.closeAll();
  testing_support::writeFile(path("keys"), "");
  const auto r = testing_support::runProgram(
      "cd " + shellQuoted(dir_.path()) + " && " + shellQuoted(DBTOOL_PATH),
      "--keys keys --frames frames report DANE --set T1 --view V1 --variant 1 --title Zestawienie --station ST",
      dir_.path());
  EXPECT_EQ(r.status, 0) << r.err << readFile(path("frames"));
  EXPECT_GT(readFile(path("ST/PLIK.TXT")).size(), 140000u);
  EXPECT_NE(readFile(path("ST/WYN.prn")).find("Pozycja 4000 "), std::string::npos);
}

}  // namespace
}  // namespace report_test
