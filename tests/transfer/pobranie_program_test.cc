// The pobranie program run headless: its command line, the period dialog's
// edges, Esc in either dialog, the copying messages and the demo
// installation end to end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "run_fixture.h"
#include "support/temp_dir.h"

namespace {

using run_test::count;
using run_test::MiniInstall;
using run_test::runPobranie;

// The demo_install program's installation for 14 May 2026 in dir/demo.
void installDemo(const testing_support::TempDir& dir) {
  std::string out;
  ASSERT_EQ(testing_support::runCommand(
                std::string(DEMO_INSTALL_PATH) + " " + dir.file("demo") + " --date 2026-05-14 2>&1", &out),
            0)
      << out;
}

TEST(PobranieProgram, CommandLine) {
  testing_support::TempDir dir;
  struct Case {
    std::string arguments;
    int status;
    std::string output;
  } cases[] = {{"", 2, "usage: pobranie"},
               {"--help", 0, "usage: pobranie"},
               {"--version", 0, "pobranie 0."},
               {"A B", 2, "usage: pobranie"},
               {"--dir", 2, "usage: pobranie"},
               {"--bogus X", 2, "unknown option"},
               {"--dir " + dir.file("missing") + " --keys /dev/null X", 1, "cannot enter"}};
  for (const auto& c : cases) {
    std::string out;
    const int status = testing_support::runCommand(std::string(POBRANIE_PATH) + " " + c.arguments + " 2>&1", &out);
    EXPECT_EQ(status, c.status) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.output), std::string::npos) << c.arguments << "\n" << out;
  }
}

TEST(PobranieProgram, LastDayOfTheChosenMonthIsTheInitialEndDay) {
  MiniInstall inst;
  struct Case {
    std::string today, keys, endRow;
  } cases[] = {
      {"2026-12-10", "{Enter}{Enter}{Esc}", "Dzień końcowy    : 31"},
      {"2024-02-10", "{Enter}{Enter}{Esc}", "Dzień końcowy    : 29"},
      {"2025-02-10", "{Enter}{Enter}{Esc}", "Dzień końcowy    : 28"},
      {"2026-05-14", "04{Enter}{Enter}{Esc}", "Dzień końcowy    : 30"},
      {"2026-01-14", "02{Enter}2025{Enter}{Esc}", "Dzień końcowy    : 28"},
  };
  for (const auto& c : cases) {
    auto r = runPobranie(inst.program(), c.keys, c.today);
    EXPECT_EQ(r.status, 0) << c.today << " " << c.keys << "\n" << r.output;
    EXPECT_NE(r.lastFrame().find(c.endRow), std::string::npos) << c.today << " " << c.keys << "\n" << r.lastFrame();
    EXPECT_NE(r.frames.find("POBRANIE DEKRETÓW z fakturo-u TEST do FK LEDGO"), std::string::npos);
  }
}

TEST(PobranieProgram, YearTwoBackAndMonthThirteenAreRefused) {
  MiniInstall inst;
  struct Case {
    std::string keys, notice;
    bool dayDialog;
  } cases[] = {
      {"{Enter}2024{Enter}{Esc}", "Range: 2025 - 2026", false},
      {"13{Enter}{Esc}", "Range: 1 - 12", false},
      {"{Enter}2025{Enter}{Esc}", "", true},
      {"{Enter}2027{Enter}{Esc}", "Range: 2025 - 2026", false},
  };
  for (const auto& c : cases) {
    auto r = runPobranie(inst.program(), c.keys, "2026-05-14");
    EXPECT_EQ(r.status, 0) << c.keys << "\n" << r.output;
    if (!c.notice.empty()) {
      EXPECT_NE(r.frames.find(c.notice), std::string::npos) << c.keys << "\n" << r.frames;
    }
    EXPECT_EQ(r.frames.find("Dzień początkowy") != std::string::npos, c.dayDialog) << c.keys << "\n" << r.frames;
    EXPECT_EQ(r.frames.find("KONIEC"), std::string::npos) << c.keys;
  }
}

TEST(PobranieProgram, DatedNoticeUntilTheEndOfJune2018) {
  MiniInstall inst;
  auto before = runPobranie(inst.program(), "{Enter}{Esc}", "2018-06-29");
  EXPECT_EQ(before.status, 0) << before.output;
  EXPECT_NE(before.frames.find("Zapłaty w BZ WBK od 23.04.2018 r. oznaczamy w systemie Fakturo cyfrą 1."),
            std::string::npos)
      << before.frames;
  auto after = runPobranie(inst.program(), "{Esc}", "2018-06-30");
  EXPECT_EQ(after.status, 0) << after.output;
  EXPECT_EQ(after.frames.find("BZ WBK"), std::string::npos) << after.frames;
}

TEST(PobranieProgram, EndDayBeforeStartDayIsRefused) {
  MiniInstall inst;
  auto refused = runPobranie(inst.program(), "{Enter}{Enter}20{Enter}10{Enter}{Esc}", "2026-05-14");
  EXPECT_EQ(refused.status, 0) << refused.output;
  EXPECT_NE(refused.frames.find("Range: 20 - 31"), std::string::npos) << refused.frames;
  EXPECT_EQ(refused.frames.find("KONIEC"), std::string::npos);

  auto accepted = runPobranie(inst.program(), "{Enter}{Enter}20{Enter}25{Enter}{Enter}", "2026-05-14");
  EXPECT_EQ(accepted.status, 0) << accepted.output;
  EXPECT_NE(accepted.frames.find("KONIEC dołączanie dekretów !"), std::string::npos) << accepted.frames;

  // The end day moved below the start day and left with Up, then both
  // fields passed unchanged: the form refuses the range as it closes and
  // reads the end day again.
  auto inverted =
      runPobranie(inst.program(), "{Enter}{Enter}05{Enter}03{Up}{Enter}{Enter}10{Enter}{Enter}", "2026-05-14");
  EXPECT_EQ(inverted.status, 0) << inverted.output;
  EXPECT_NE(inverted.frames.find("Range: 5 - 31"), std::string::npos) << inverted.frames;
  const std::string last = inverted.lastFrame();
  EXPECT_NE(last.find("Dzień początkowy :  5"), std::string::npos) << last;
  EXPECT_NE(last.find("Dzień końcowy    : 10"), std::string::npos) << last;
  EXPECT_NE(last.find("KONIEC dołączanie dekretów !"), std::string::npos) << last;
}

TEST(PobranieProgram, EscInEitherDialogEndsWithNothingWritten) {
  for (const std::string keys : {"{Esc}", "{Enter}{Esc}", "{Enter}{Enter}{Esc}", "{Enter}{Enter}{Enter}{Esc}"}) {
    MiniInstall inst(std::map<std::string, std::string>{{"WSPOL_FIR", "N"}});
    inst.sourceTable(transfer::tables::sourceContractors());
    auto r = runPobranie(inst.program(), keys, "2026-05-14");
    EXPECT_EQ(r.status, 0) << keys << "\n" << r.output;
    EXPECT_TRUE(inst.workFiles().empty()) << keys;
    EXPECT_EQ(r.frames.find("KONIEC"), std::string::npos) << keys;
  }
  MiniInstall inst(std::map<std::string, std::string>{{"WSPOL_FIR", "N"}});
  inst.sourceTable(transfer::tables::sourceContractors());
  auto r = runPobranie(inst.program(), "{Enter}{Enter}{Enter}{Enter}{Enter}", "2026-05-14");
  EXPECT_EQ(r.status, 0) << r.output;
  // The contractor update leaves its (empty) list and the KON index.
  EXPECT_EQ(inst.workFiles(), (std::vector<std::string>{"FIR.DBF", "KON.DBF", "KON_RR.NTX"}));
  EXPECT_EQ(r.frames.find("tone 880 Hz, 5 ticks"), r.frames.rfind("tone")) << r.frames;
}

TEST(PobranieProgram, GivingUpOnABlockedSourceTableEndsTheRunAtOnce) {
  MiniInstall inst(std::map<std::string, std::string>{{"WSPOL_FIR", "N"}, {"ZAKUPY", "1"}});
  inst.sourceTable(transfer::tables::sourceContractors());
  inst.sourceTable(transfer::tables::purchases());
  // Another station holds the purchases exclusively.
  storage::Runtime other{storage::DriveMap{}};
  ASSERT_EQ(other.workspace.use(inst.source() + "/DOS_N.DBF", storage::OpenOptions{true, false}),
            storage::OpenStatus::Ok);
  auto r = runPobranie(inst.program(), "{Enter}{Enter}{Enter}{Enter}{Esc}", "2026-05-14");
  EXPECT_EQ(r.status, 0) << r.output << r.frames;
  EXPECT_NE(r.frames.find("Oczekiwanie na dostęp do danych ...   <Esc> - rezygnacja"), std::string::npos) << r.frames;
  EXPECT_EQ(r.frames.find("KONIEC"), std::string::npos) << r.frames;
  EXPECT_EQ(inst.workFiles(), std::vector<std::string>{"KON.DBF"});
}

TEST(PobranieProgram, MissingSourceTablesAreReportedInOrder) {
  MiniInstall inst({{"WSPOL_FIR", "N"},
                    {"ZALICZKA", "1"},
                    {"SPRZEDAZ", "1"},
                    {"SPR_Z_ZAL", "T"},
                    {"ZAKUPY", "1"},
                    {"PZ_POZ", "T"},
                    {"KASA", "T"},
                    {"DUZO_KAS", "T"},
                    {"ILE_KAS", "1"},
                    {"NR_KAS1", "07"},
                    {"KOMPEN", "T"}});
  // Nothing in the source directory: every group reports its table.
  // Without KON the contractor update asks whether to go on (T); every
  // kind offered (purchases, receipts by goods group, sales, the register,
  // nettings) is answered N.
  auto r = runPobranie(inst.program(),
                       "{Enter}{Enter}{Enter}{Enter}"
                       "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}T{Enter}NNNNN{Enter}{Enter}",
                       "2026-05-14");
  EXPECT_EQ(r.status, 0) << r.output << r.frames;
  const std::vector<std::string> messages = {
      "Brak zbioru dot. KONTRAHENTÓW (..\\FAKTURO\\KON.dbf) !",
      "Brak zbioru dot. FAKTUR ZALICZKOWYCH SPRZEDAŻY !",
      "Brak zbiorów dot. SPRZEDAŻY !",
      "Brak zbiorów dot. DOSTAW !",
      "Brak zbioru SŁOWNIK MAGAZYNÓW !",
      "Brak zbioru dot. ZAPŁAT !",
      "Kontynuacja programu bez aktualizacji słownika ?",
      "Brak zbioru dot. FAKTUR ZALICZKOWYCH SPRZEDAŻY !",  // advance values: no SPR_T in the work directory
      "KONIEC dołączanie dekretów !",
  };
  std::size_t at = 0;
  for (const auto& m : messages) {
    auto p = r.frames.find(m, at);
    ASSERT_NE(p, std::string::npos) << m << "\n" << r.frames;
    at = p + 1;
  }
  // Several registers are only copied when SPR_N and DOS_N exist: no message.
  EXPECT_EQ(r.frames.find("RAPORTÓW KASOWYCH"), std::string::npos);
  EXPECT_EQ(inst.workFiles(), std::vector<std::string>{"FIR.DBF"});
}

TEST(PobranieProgram, DemoInstallationRunsEndToEnd) {
  testing_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(installDemo(dir));
  // Every kind is answered T with the offered journal numbers. The
  // contractor update has brought the source system's contractors 00008 to
  // 00010 into FIRMY first, so every account is whole.
  auto r = runPobranie(dir.file("demo/PROGRAM"), run_test::everyKindAnswered(), "2026-05-14", "DEMO");
  EXPECT_EQ(r.status, 0) << r.output << r.lastFrame();
  EXPECT_EQ(r.frames.find("ma bĺĹdnć strukturĹ !"), std::string::npos) << r.frames;
  EXPECT_EQ(r.lastFrame().find("UWAGA!"), std::string::npos) << r.lastFrame();
  std::string added;
  ASSERT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + dir.file("demo/ROBOCZY/FIR.DBF"), &added),
            0);
  EXPECT_NE(added.find("00109|Energetyka Krakowska S.A."), std::string::npos) << added;
  EXPECT_NE(added.find("00110|Delikatesy ŻABKA-MAX Sp. j."), std::string::npos) << added;
  EXPECT_NE(added.find("00111|BALTICA Export-Import GmbH"), std::string::npos) << added;
  EXPECT_EQ(count(added, "\n"), 4) << added;
  std::string journal;
  ASSERT_EQ(
      testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + dir.file("demo/LEDGO/DOK_05.DBF"), &journal),
      0);
  EXPECT_EQ(count(journal, "\nZ/0000"), 6) << journal;
  EXPECT_EQ(count(journal, "\nY/0000"), 3) << journal;
  // The warehouse kinds: a journal document per day with postings.
  for (const auto& [symbol, days] :
       std::map<std::string, int>{{"\nQ/0000", 5}, {"\nP/0000", 1}, {"\nM/0000", 4}, {"\nN/000", 10}, {"\nF/0000", 1}})
    EXPECT_EQ(count(journal, symbol), days) << symbol << journal;
  std::string ownJournal;
  ASSERT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + dir.file("demo/PROGRAM/DOK_05.DBF"),
                                        &ownJournal),
            0);
  EXPECT_EQ(count(ownJournal, "\nX/0000"), 3) << ownJournal;
  EXPECT_EQ(count(journal, "\n1/0001"), 3) << journal;
  EXPECT_EQ(count(journal, "\n2/0001"), 3) << journal;
  // Bank statements A, B and C and the nettings: one document per day.
  EXPECT_EQ(count(journal, "\nA/0000"), 4) << journal;
  EXPECT_EQ(count(journal, "\nB/0000"), 3) << journal;
  EXPECT_EQ(count(journal, "\nC/0000"), 1) << journal;
  EXPECT_EQ(count(journal, "\nJ/0000"), 2) << journal;
  EXPECT_EQ(count(journal, "\nS/0000"), 9) << journal;
  EXPECT_EQ(count(journal, "\nG/0000"), 7) << journal;
  EXPECT_EQ(count(journal, "\nR/0000"), 2) << journal;
  EXPECT_EQ(count(journal, "\nH/0000"), 2) << journal;
  std::string check;
  EXPECT_EQ(
      testing_support::runCommand(std::string(DBTOOL_PATH) + " check " + dir.file("demo/LEDGO/DKR_05.DBF") + " " +
                                      dir.file("demo/LEDGO/DKR_05_N.NTX") + " " + dir.file("demo/LEDGO/DKR_05_W.NTX") +
                                      " " + dir.file("demo/LEDGO/DKR_05_M.NTX") + " 2>&1",
                                  &check),
      0)
      << check;
  EXPECT_NE(r.frames.find("POBRANIE DEKRETÓW z fakturo-u DEMO do FK LEDGO"), std::string::npos);
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  EXPECT_EQ(count(r.frames, "Brak zbior"), 0) << r.frames;
  for (const char* name :
       {"KON.DBF", "FAK_ZAL.DBF", "SL_MAG.DBF", "TOW.DBF", "SPR_N.DBF", "SPR_P.DBF", "SPR_T.DBF", "DOS_N.DBF",
        "DOK001N.DBF", "DOK003P.DBF", "KP01_N.DBF", "RAPKAS02.DBF", "ZAP.DBF", "ZAL_RR.DBF"})
    EXPECT_TRUE(std::filesystem::exists(dir.file("demo/ROBOCZY/") + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(dir.file("demo/ROBOCZY/SL_RR.NTX")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("demo/PROGRAM/EDIT.NTX")));

  // The run report in the station directory: every journal document the
  // ledger now holds, with its postings and turnovers as stored.
  const std::string report = testing_support::readFile(dir.file("demo/LEDGO/#01/RAPORT_2026-05-14_000000.TXT"));
  EXPECT_NE(report.find("Raport pobrania dekretów: DEMO\nOkres: 01.05.2026 - 31.05.2026\n"), std::string::npos)
      << report;
  std::istringstream rows(journal);
  std::string row;
  std::getline(rows, row);  // field names
  int documents = 0;
  while (std::getline(rows, row)) {
    std::vector<std::string> f;
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, '|');) f.push_back(cell);
    ASSERT_EQ(f.size(), 6u) << row;
    auto amount = [](std::string a) {
      a.replace(a.find('.'), 1, ",");
      for (int at = static_cast<int>(a.find(',')) - 3; at > (a[0] == '-' ? 1 : 0); at -= 3) a.insert(at, " ");
      return a;
    };
    char line[160];
    std::snprintf(line, sizeof line, "%s.%s.%s %-9s%9s%20s%20s  tak\n", f[1].substr(6, 2).c_str(),
                  f[1].substr(4, 2).c_str(), f[1].substr(0, 4).c_str(), f[0].c_str(), f[3].c_str(),
                  amount(f[4]).c_str(), amount(f[5]).c_str());
    EXPECT_NE(report.find(std::string(1, f[0][0]) + "      " + line), std::string::npos) << line << report;
    ++documents;
  }
  EXPECT_GT(documents, 60);
  EXPECT_EQ(report.find("NIE\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("błędnej strukturze"), std::string::npos) << report;
}

// The run report printed at the end of the run: through the print dialog
// to the demo's variant 1 (NOWI.PRN in the station directory), one row per
// journal document, their sum and the contractors added.
TEST(PobranieProgram, TheRunReportIsPrintedOnRequest) {
  testing_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(installDemo(dir));
  // Purchases of goods only; "Tak" to the report's printing, "WYDRUK" in
  // the print menu, then its "KONIEC"; the closing message.
  const std::string keys =
      "{Enter}{Enter}{Enter}{Enter}{Enter}NT{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"
      "NNNNNNNNNNNNNNNNN{Right}{Enter}{Enter}K{Enter}";
  auto r = runPobranie(dir.file("demo/PROGRAM"), keys, "2026-05-14", "DEMO");
  ASSERT_EQ(r.status, 0) << r.output << r.lastFrame();
  EXPECT_NE(r.frames.find("Wydrukować raport pobrania ?"), std::string::npos) << r.frames;
  std::string printed;
  ASSERT_EQ(
      testing_support::runCommand("iconv -f cp852 -t utf-8 '" + dir.file("demo/LEDGO/#01/NOWI.prn") + "'", &printed),
      0);
  EXPECT_NE(printed.find("Raport pobrania dekretów DEMO 01.05.2026 - 31.05.2026"), std::string::npos) << printed;
  EXPECT_NE(printed.find("│Z     │02.05.26 │Z/00001   │    3 │     3.267,78 │     3.267,78 │tak  │"), std::string::npos)
      << printed;
  EXPECT_EQ(count(printed, "│tak  │"), 6) << printed;
  EXPECT_NE(printed.find("│Razem     │   20 │    18.397,18 │    18.397,18 │"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Nowy kontrahent 00111 BALTICA Export-Import GmbH"), std::string::npos) << printed;
  // The work table is gone; the layout stays in EDIT for the next time.
  EXPECT_FALSE(std::filesystem::exists(dir.file("demo/LEDGO/#01/RAP_POB.DBF")));
  std::string edit;
  ASSERT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + dir.file("demo/PROGRAM/EDIT.DBF"), &edit),
            0);
  EXPECT_EQ(count(edit, "\nRAP_POB|"), 8) << edit;
}

// Each copying group clears what it wrote beside the others: while the cash
// tables are copied, row 6 holds their group alone, without the last
// warehouse of the warehouse group before.
TEST(PobranieProgram, CashCopyingShowsNoWarehouseLeftOnItsRow) {
  testing_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(installDemo(dir));
  // The second register's reports are missing: its message is a frame
  // taken in the middle of the cash copying.
  std::filesystem::path missing;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("demo/FAKTURO")))
    if (e.path().stem() == "RAPKAS02") missing = e.path();
  ASSERT_FALSE(missing.empty());
  std::filesystem::remove(missing);
  auto r = runPobranie(dir.file("demo/PROGRAM"), "{Enter}{Enter}{Enter}{Enter}", "2026-05-14", "DEMO");
  EXPECT_EQ(r.status, 3) << r.output;
  const std::string frame = r.lastFrame();
  ASSERT_NE(frame.find("Brak zbiorów dot.RAPORTÓW KASOWYCH - KASA Nr 02 !"), std::string::npos) << r.frames;
  std::istringstream rows(frame);
  std::string row;
  for (int i = 0; i <= 7; ++i) std::getline(rows, row);  // the frame's heading, rows 0 to 6
  EXPECT_EQ(row, "RAPORTY KAS - KASA Nr 01") << frame;
}

}  // namespace

namespace {

// A ledger table damaged on disk stops the run with the error alert; Quit
// leaves the error report in the station directory and exit status 1, and
// the damaged file is not written to.
TEST(PobranieProgram, DamagedLedgerTableEndsInTheAlertAndTheReport) {
  testing_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(installDemo(dir));
  const std::string damaged = dir.file("demo/LEDGO/DKR_05.DBF");
  std::string bytes = testing_support::readFile(damaged);
  bytes.resize(20);
  testing_support::writeFile(damaged, bytes);
  // N: no review of the new contractors; T: purchases.
  auto r = runPobranie(dir.file("demo/PROGRAM"), "{Enter}{Enter}{Enter}{Enter}{Enter}NT{Enter}{Enter}{Enter}{Enter}",
                       "2026-05-14T09:05", "DEMO");
  EXPECT_EQ(r.status, 1) << r.output << r.frames;
  EXPECT_NE(r.frames.find("Quit"), std::string::npos) << r.frames;
  EXPECT_EQ(testing_support::readFile(damaged), bytes);
  const std::string report = testing_support::readFile(dir.file("demo/LEDGO/#01/05140905.prn"));
  ASSERT_FALSE(report.empty()) << r.output;
  EXPECT_NE(r.output.find("DKR_05"), std::string::npos) << r.output;
  // The routines it arose in, although the error unwound through them
  // before the alert: the purchases generator, up to the program.
  EXPECT_NE(report.find("\r\nCalled from ZAKUPY("), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nCalled from POBRANIE("), std::string::npos) << report;
  EXPECT_NE(r.output.find("Called from ZAKUPY("), std::string::npos) << r.output;
}

}  // namespace

namespace {

// A table the file system will not let the program write (a read-only
// file) is an error named with its file and the reason, offered to the
// operator, never a wait for another station that does not end. The
// program runs as an ordinary user, since the superuser passes every
// permission.
TEST(PobranieProgram, ReadOnlyTableIsReportedNotWaitedFor) {
  MiniInstall inst;
  testing_support::TempDir io;
  const std::string edit = inst.program() + "/EDIT.DBF";
  const std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  testing_support::writeFile(io.file("keys.txt"), "{Enter}");
  // The program is copied beside the script: the build tree may lie where
  // the ordinary user cannot reach it.
  ASSERT_EQ(testing_support::runCommand(std::string("cp ") + POBRANIE_PATH + " '" + io.file("pobranie") +
                                        "' && chmod -R a+rwX '" + inst.dir.path() + "' '" + io.path() +
                                        "' && chmod a-w '" + edit + "'"),
            0);
  std::string out;
  const int status = testing_support::runCommand("cd '" + inst.program() + "' && POBRANIE_NOW=2026-05-14 " + asUser +
                                                     io.file("pobranie") + " --keys " + io.file("keys.txt") +
                                                     " --frames " + io.file("frames.txt") + " TEST 2>&1",
                                                 &out);
  const std::string frames = testing_support::readFile(io.file("frames.txt"));
  EXPECT_EQ(status, 1) << out << frames;
  EXPECT_NE(frames.find("Open error: EDIT.DBF"), std::string::npos) << frames;
  EXPECT_NE(frames.find("(DOS Error 5: brak dostępu"), std::string::npos) << frames;
  EXPECT_EQ(frames.find("Oczekiwanie na dostęp"), std::string::npos) << frames;
  EXPECT_NE(out.find("Open error: EDIT.DBF"), std::string::npos) << out;
}

}  // namespace

namespace {

// The README's headless example, its key script taken from the README as it
// stands, runs the demo to the end and posts the purchases it says.
TEST(PobranieProgram, TheReadmeHeadlessExampleRunsToTheEnd) {
  const std::string readme = testing_support::readFile(README_PATH);
  const auto start = readme.find("printf '");
  ASSERT_NE(start, std::string::npos) << "no key script in the README";
  const auto end = readme.find("' > /tmp/keys", start);
  ASSERT_NE(end, std::string::npos);
  const std::string keys = readme.substr(start + 8, end - start - 8);
  testing_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(installDemo(dir));
  auto r = runPobranie(dir.file("demo/PROGRAM"), keys, "2026-05-14", "DEMO");
  EXPECT_EQ(r.status, 0) << r.output << r.lastFrame();
  EXPECT_NE(r.frames.find("KONIEC dołączanie dekretów !"), std::string::npos) << r.frames;
  std::string journal;
  ASSERT_EQ(
      testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + dir.file("demo/LEDGO/DOK_05.DBF"), &journal),
      0);
  EXPECT_EQ(count(journal, "\nZ/0000"), 6) << journal;
  EXPECT_EQ(count(journal, "\nY/0000"), 0) << journal;
}

// An index of the ledger damaged inside a page (three bytes of one OBROTY
// key overwritten, so the page's keys are out of order) stops the run the
// same way as soon as the page is read, before any ledger table is written.
TEST(PobranieProgram, DamagedLedgerIndexStopsTheRunBeforeAnyWrite) {
  testing_support::TempDir dir;
  std::string out;
  ASSERT_EQ(testing_support::runCommand(
                std::string(DEMO_INSTALL_PATH) + " " + dir.file("demo") + " --date 2026-05-14 2>&1", &out),
            0)
      << out;
  const std::string damaged = dir.file("demo/LEDGO/OBROTY.NTX");
  std::string bytes = testing_support::readFile(damaged);
  const std::size_t leaf = 1024;
  ASSERT_GT(static_cast<unsigned char>(bytes[leaf]), 4) << "the page holds a few keys";
  const std::size_t slot = static_cast<unsigned char>(bytes[leaf + 2 + 2 * 2]) |
                           static_cast<std::size_t>(static_cast<unsigned char>(bytes[leaf + 2 + 2 * 2 + 1])) << 8;
  ASSERT_NE(bytes.substr(leaf + slot + 8, 3), "999");
  bytes.replace(leaf + slot + 8, 3, "999");
  testing_support::writeFile(damaged, bytes);
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("demo/LEDGO")))
    if (e.is_regular_file()) before[e.path().filename()] = testing_support::readFile(e.path());
  auto r = runPobranie(dir.file("demo/PROGRAM"), run_test::everyKindAnswered(), "2026-05-14T09:05", "DEMO");
  EXPECT_EQ(r.status, 1) << r.output << r.frames;
  EXPECT_NE(r.frames.find("Quit"), std::string::npos) << r.frames;
  EXPECT_NE(r.output.find("OBROTY.NTX"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("keys out of order"), std::string::npos) << r.output;
  for (const auto& [name, content] : before)
    EXPECT_TRUE(testing_support::readFile(dir.file("demo/LEDGO/" + name)) == content) << name << " was written";
}

}  // namespace
