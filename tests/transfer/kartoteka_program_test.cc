// The kartoteka program run headless on the demo installation: its command
// line, the sign-in, options refused by condition, operator list and
// threshold, and the transfer run started from the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include "../system/station.h"
#include "kartoteka_fixture.h"
#include "run_fixture.h"
#include "support/program_run.h"
#include "support/tmux_session.h"

namespace {

using kartoteka_test::KartotekaProgram;
using kartoteka_test::ProgramRun;
using kartoteka_test::runKartoteka;
using run_test::count;

TEST(KartotekaCommandLine, HelpVersionAndUsage) {
  struct Case {
    std::string arguments;
    int status;
    std::string output;
  } cases[] = {{"--help", 0, "usage: kartoteka"},
               {"--version", 0, "kartoteka 0."},
               {"A B", 2, "usage: kartoteka"},
               {"--bogus", 2, "unknown option"}};
  for (const auto& c : cases) {
    std::string out;
    const int status = testing_support::runCommand(std::string(KARTOTEKA_PATH) + " " + c.arguments + " 2>&1", &out);
    EXPECT_EQ(status, c.status) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.output), std::string::npos) << c.arguments << "\n" << out;
  }
}

TEST_F(KartotekaProgram, SignsInAndRefusesWhatTheOperatorMayNotRun) {
  // A wrong password first, then KSI (priority 5; six characters end the
  // entry without Enter). In "Ustawienia": the
  // cash settlement (for ADM only), the year closing (its condition is
  // false) and the service orders (threshold 10), then back and KONIEC.
  const ProgramRun r = runKartoteka(program(),
                                    "{Enter}ZLE{Enter}{Enter}"
                                    "{Enter}ksiega"
                                    "{End}{Up}{Enter}"
                                    "{End}{Enter}{Enter}{Up}{Enter}{Enter}{Up}{Enter}{Enter}{Esc}"
                                    "{End}{Enter}");
  EXPECT_EQ(r.status, 0) << r.output << r.frames;
  EXPECT_NE(r.frames.find("Złe hasło operatora !"), std::string::npos);
  EXPECT_NE(r.frames.find("░░░░░░░░KSI░░"), std::string::npos) << r.frames;
  EXPECT_EQ(count(r.frames, "Opcja niedostępna dla operatora KSI"), 2) << r.frames;
  EXPECT_NE(r.frames.find("Opcja niedostępna "), std::string::npos);
  // The submenu's box carries its title.
  EXPECT_NE(r.frames.find("░░╚═║              Ustawienia              ║"), std::string::npos) << r.frames;
  // Nothing typed at the sign-in shows.
  EXPECT_EQ(r.frames.find("KSIEGA"), std::string::npos);
  EXPECT_EQ(r.frames.find("ksiega"), std::string::npos);
}

TEST_F(KartotekaProgram, TheTransferRunFromTheMenuPostsWithTheOperatorsCode) {
  // The answers of pobranie's demo run; the Enter keys it leaves over
  // start the run once more from the menu, which finds every day already
  // in the journal and posts nothing, until the script runs out (status 3).
  const ProgramRun r = runKartoteka(program(), "{Enter}ADMIN1{Enter}" + run_test::everyKindAnswered());
  EXPECT_EQ(r.status, 3) << r.output;
  std::string journal;
  ASSERT_EQ(
      testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + dir_.file("demo/LEDGO/DOK_05.DBF"), &journal),
      0);
  EXPECT_EQ(count(journal, "\nZ/0000"), 6) << journal;
  EXPECT_EQ(count(journal, "\nY/0000"), 3) << journal;
  std::string postings;
  ASSERT_EQ(
      testing_support::runCommand(std::string(DBTOOL_PATH) + " dump " + dir_.file("demo/LEDGO/DKR_05.DBF"), &postings),
      0);
  EXPECT_GT(count(postings, "|ADM"), 0) << postings.substr(0, 2000);
  EXPECT_EQ(count(postings, "|COM"), 0);
}

TEST_F(KartotekaProgram, InARealTerminalTheFrameAndItsRunningClock) {
  if (!testing_support::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TmuxSession t("kartoteka_" + std::to_string(::getpid()));
  const std::string command = "cd " + testing_support::shellQuoted(program()) +
                              " && TERM=xterm-256color LANG=C.UTF-8 " + testing_support::shellQuoted(KARTOTEKA_PATH) +
                              " DEMO; sleep 30";
  ASSERT_EQ(t.run("-f /dev/null new-session -d -s b -x 80 -y 25 " + testing_support::shellQuoted(command)), 0);
  // The idle screen shows the time somewhere on an empty screen.
  ASSERT_TRUE(station::eventually([&] { return t.capture().find(':') != std::string::npos; }, 20)) << t.capture();
  // The idle screen, then the password (six characters end it).
  t.run("send-keys -t b Enter");
  ASSERT_TRUE(station::eventually([&] { return t.capture().find("******") != std::string::npos; }, 10)) << t.capture();
  t.run("send-keys -t b K S I E G A");
  ASSERT_TRUE(station::eventually([&] { return t.capture().find("KONIEC PRACY") != std::string::npos; }, 10))
      << t.capture();
  auto clock = [&] {
    const std::string screen = t.capture();
    const std::size_t at = screen.find("░░KSI░░");
    // "HH:MM:SS" ends two shade cells (three bytes each) before the row's end.
    return at == std::string::npos ? std::string() : screen.substr(screen.find('\n', at) - 14, 8);
  };
  const std::string first = clock();
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first.substr(2, 1) + first.substr(5, 1), "::") << first;
  EXPECT_NE(t.capture().find("░░╔══════════════════════════════════════╗░░░░░░░░KSI░░"), std::string::npos)
      << t.capture();
  EXPECT_NE(t.capture().find("░░║ KONIEC PRACY                         ║░░"), std::string::npos) << t.capture();
  // The clock runs while the menu waits for a key.
  EXPECT_TRUE(station::eventually([&] { return clock() != first && !clock().empty(); }, 5)) << first << " " << clock();
  t.run("send-keys -t b End Enter");
  EXPECT_TRUE(station::eventually([&] { return t.capture().find("KONIEC PRACY") == std::string::npos; }, 10))
      << t.capture();
}

}  // namespace
