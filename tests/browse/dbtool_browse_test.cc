// dbtool browse as an administrator runs it: the real program on real
// files, headless from a key script, from a key pipe next to another
// station holding a lock, and once in a real terminal inside tmux.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "../system/station.h"
#include "browse_fixture.h"
#include "support/program_run.h"
#include "support/python_peer.h"
#include "support/tmux_session.h"

namespace {

using namespace browse_test;
using testing_support::shellQuoted;

class DbtoolBrowse : public BrowseTest {
 protected:
  void SetUp() override {
    storage::Runtime rt{storage::DriveMap{}};
    writeTable(defaultRows(), rt);
    writeEdit(standardSet(), rt);
  }
  std::string command() const { return "cd " + shellQuoted(tmp.path()) + " && exec " + shellQuoted(DBTOOL_PATH); }
  testing_support::Outcome run(const std::string& keys, const std::string& args) {
    testing_support::writeFile(tmp.file("keys"), keys);
    return testing_support::runProgram(command(), "--keys keys --frames frames browse " + args, tmp.path());
  }
  std::vector<std::string> frames() const {
    return testing_support::framesOf(testing_support::readFile(tmp.file("frames")));
  }
  // KWOTA of a name as an independent reader sees the file.
  std::string amountSeenByDbfread(const std::string& name) {
    std::string out;
    const std::string script =
        "import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp852'):\n"
        "    if r['NAZWA'].strip() == sys.argv[2]: print('%.2f' % r['KWOTA'])\n";
    testing_support::writeFile(tmp.file("read.py"), script);
    testing_support::runCommand(std::string(testing_support::kPeerPython) + " " + shellQuoted(tmp.file("read.py")) +
                                    " " + shellQuoted(tmp.file("KLIENCI.DBF")) + " " + shellQuoted(name),
                                &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
};

TEST_F(DbtoolBrowse, ColumnsFromEditWithTheInsertMarkAndAnIndexOrder) {
  const auto r = run("{Down}{F3}GA{Enter}{Esc}", "KLIENCI.DBF --set iKL --index KL_NAZ.NTX");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto f = frames();
  ASSERT_GE(f.size(), 3u);
  // The default edges: top 1, bottom the last row, no left or right given.
  EXPECT_NE(row(f[0], 1).find("╔(Ins)"), std::string::npos) << f[0];
  EXPECT_NE(f[0].find("Nazwa"), std::string::npos) << f[0];
  EXPECT_NE(f[0].find("<KL_NAZ>"), std::string::npos) << f[0];
  EXPECT_NE(f[0].find("►ABC "), std::string::npos) << f[0];
  EXPECT_NE(f[1].find("►ALFA "), std::string::npos) << f[1];
  EXPECT_NE(f.back().find("►GAMMA "), std::string::npos) << f.back();
}

TEST_F(DbtoolBrowse, WithoutASetEveryFieldIsAColumn) {
  const auto r = run("{Right}{Esc}", "KLIENCI.DBF");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto f = frames();
  ASSERT_FALSE(f.empty());
  EXPECT_NE(f[0].find("NAZWA"), std::string::npos) << f[0];
  EXPECT_NE(f[0].find("KWOTA"), std::string::npos) << f[0];
  // Natural order: ALFA is the first record.
  EXPECT_NE(f[0].find("►ALFA "), std::string::npos) << f[0];
}

struct EditCase {
  const char* name;
  const char* options;
  const char* amount;  // ALFA's after typing 42 into its amount
};

class DbtoolBrowseEdit : public DbtoolBrowse, public ::testing::WithParamInterface<EditCase> {};

TEST_P(DbtoolBrowseEdit, EditsOnlyWithTheEditOption) {
  const EditCase& c = GetParam();
  const auto r = run("{Right}{Enter}42{Enter}{Esc}{Esc}", std::string("KLIENCI.DBF --set KL ") + c.options);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(amountSeenByDbfread("ALFA"), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Cases, DbtoolBrowseEdit,
                         ::testing::Values(EditCase{"ReadOnly", "", "1234.50"}, EditCase{"Edit", "--edit", "42.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DbtoolBrowse, AMissingSetIsRefused) {
  const auto r = run("{Enter}", "KLIENCI.DBF --set XX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(testing_support::readFile(tmp.file("frames")).find("ZŁY EDIT Baza: XX"), std::string::npos);
}

// --- two stations -------------------------------------------------------------

struct LockCase {
  const char* name;
  bool released;  // the other station lets the record go while we wait
  const char* amount;
};

class DbtoolBrowseStations : public DbtoolBrowse, public ::testing::WithParamInterface<LockCase> {};

TEST_P(DbtoolBrowseStations, AnEditWaitsForTheOtherStationsLock) {
  const LockCase& c = GetParam();
  const std::string fifo = tmp.file("keys.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  storage::Runtime other{storage::DriveMap{}};
  other.workspace.select(0);
  other.workspace.use(dir() + "KLIENCI", storage::OpenOptions{false, false});
  storage::WorkArea& held = *other.workspace.current();
  held.goTo(1);  // ALFA
  ASSERT_TRUE(held.lockRecord());

  station::Station s(command() + " --keys keys.fifo --frames frames browse KLIENCI.DBF --set KL --edit");
  station::Keyboard keys(fifo);
  keys.type("{Right}{Enter}");
  const std::string framesPath = tmp.file("frames");
  ASSERT_TRUE(station::eventually(
      [&] { return testing_support::readFile(framesPath).find("Oczekiwanie na dostęp ...") != std::string::npos; }, 20))
      << testing_support::readFile(framesPath);
  if (c.released) {
    held.unlock();
    // Keys typed while it waits are taken by the wait: type once the cell
    // is being read.
    ASSERT_TRUE(station::eventually(
        [&] {
          const auto f = testing_support::framesOf(testing_support::readFile(framesPath));
          return !f.empty() && f.back().find("Oczekiwanie") == std::string::npos;
        },
        20));
    keys.type("42{Enter}{Esc}{Esc}");
  } else {
    keys.type("{Esc}{Esc}");
  }
  keys.close();
  EXPECT_EQ(s.wait(), 0);
  other.workspace.closeAll();
  EXPECT_EQ(amountSeenByDbfread("ALFA"), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Cases, DbtoolBrowseStations,
                         ::testing::Values(LockCase{"EscGivesUp", false, "1234.50"},
                                           LockCase{"EditsOnceReleased", true, "42.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a real terminal ----------------------------------------------------------

TEST_F(DbtoolBrowse, InARealTerminalBoxColoursAndAMouseClick) {
  if (!testing_support::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TmuxSession t("dbtool_browse_" + std::to_string(::getpid()));
  ASSERT_EQ(t.run("-f /dev/null new-session -d -s b -x 80 -y 25 " +
                  shellQuoted("TERM=xterm-256color LANG=C.UTF-8 " + command() +
                              " browse KLIENCI.DBF --set KL --index KL_NAZ.NTX; sleep 30")),
            0);
  ASSERT_TRUE(station::eventually([&] { return t.capture().find("►ABC") != std::string::npos; }, 20)) << t.capture();
  const std::string screen = t.capture();
  EXPECT_NE(screen.find("╔══"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Nazwa               │Kwota"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║ALFA                │  1.234,50 ║"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╚<KL_NAZ>"), std::string::npos) << screen;
  // The row marker and the current cell are shown in the second colour
  // (black on white), the separator after it and the other rows in the
  // first (white on black).
  const std::string coloured = t.capture(true);
  EXPECT_NE(coloured.find("\x1b[30m\x1b[47m►ABC                 \x1b[37m\x1b[40m│"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\n║ALFA                │  1.234,50 ║"), std::string::npos) << coloured;
  // A left click on BETA's row (row 7 of the screen, 1-based 8) as the
  // terminal reports it: SGR press and release.
  t.run("send-keys -t b -l " + shellQuoted("\x1b[<0;5;8M\x1b[<0;5;8m"));
  EXPECT_TRUE(station::eventually([&] { return t.capture().find("►BETA") != std::string::npos; }, 10)) << t.capture();
  t.run("send-keys -t b Escape");
  EXPECT_TRUE(station::eventually([&] { return t.capture().find("Nazwa") == std::string::npos; }, 10)) << t.capture();
}

}  // namespace
