/*
 * Covers TerminalView, which turns the 80 by 25 console Screen into ANSI escape text, and runs the
 * demo program in tmux to see the same output in a real terminal. The render tests compare the
 * screen with a copy of what was last shown, so only changed cells produce output. The view tests
 * size the window below and above 80 by 25 to check the size notice, the clearing before it and
 * the full repaint once the size is back. The tmux tests start the demo detached, poll the
 * captured pane for text, send named keys and read the exit status and terminal modes back from
 * files.
 */
#include "console/terminal.h"
#include "console/terminal_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "storage/codepage.h"
#include "support/temp_dir.h"

using namespace storage::literals;

using testing_support::readFile;
using testing_support::runCommand;
using testing_support::TempDir;

TEST(TerminalRender, OnlyChangedCellsAreWritten) {
  console::Screen s;
  // With no previous picture everything is written, starting from the top left cell; positions are
  // 1-based row;column.
  auto first = console::TerminalView::render(s, nullptr, false);
  EXPECT_NE(first.find("\x1b[1;1H"), std::string::npos);
  // A copy of what the terminal already shows; rendering against an identical copy produces
  // nothing.
  std::array<console::Cell, console::Screen::kRows * console::Screen::kCols> shown{};
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) shown[static_cast<std::size_t>(r * 80 + c)] = s.at(r, c);
  EXPECT_EQ(console::TerminalView::render(s, &shown, false), "");
  s.put(24, 79, 0xC9, console::makeAttr(15, 1));  // ╔ in the last cell
  // Only the changed cell is sent: cursor to 25;80, the 1-based form of row 24, column 79, and
  // foreground 15 on background 1 as 97 on 44.
  EXPECT_EQ(console::TerminalView::render(s, &shown, false), "\x1b[25;80H\x1b[0;97;44m╔");
}

TEST(TerminalRender, ColoursMapToAnsi) {
  // As these cases show, colour 1 becomes ANSI 4 and colour 4 becomes ANSI 1, and values of 8 or
  // more pick the bright range: 14 gives 93 and 12 gives 101.
  EXPECT_EQ(console::TerminalView::sgr(console::makeAttr(0, 7)), "\x1b[0;30;47m");
  EXPECT_EQ(console::TerminalView::sgr(console::makeAttr(14, 1)), "\x1b[0;93;44m");  // GR+/B: yellow on blue
  EXPECT_EQ(console::TerminalView::sgr(console::makeAttr(4, 12)), "\x1b[0;31;101m");
}

// A small window shows the notice instead of the screen, and everything is
// painted again once it is large enough.
TEST(TerminalView, SmallWindowShowsTheNoticeUntilItIsLargeEnough) {
  console::Screen s;
  s.write(12, 30, "Zażółć"_cp, console::makeAttr(0, 7));
  s.setCursor(12, 30);
  const std::string screenText = "Zażółć";
  // Each size with its expected notice, which names the needed size and the current one as columns
  // x rows; a 20-column window cuts it to its first 20 characters.
  struct Case {
    int rows, cols;
    std::string notice;  // empty: the screen itself is shown
  } cases[] = {
      {25, 80, ""},
      {50, 132, ""},
      {24, 80, "Powiększ okno do 80x25 (teraz 80x24)"},
      {25, 79, "Powiększ okno do 80x25 (teraz 79x25)"},
      {10, 40, "Powiększ okno do 80x25 (teraz 40x10)"},
      {5, 20, "Powiększ okno do 80x"},  // cut to the window: autowrap is off
  };
  for (const auto& c : cases) {
    console::TerminalView view(false, c.rows, c.cols);
    const std::string out = view.update(s);
    const std::string where = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    // The clear comes straight after the first escape sequence, which is 4 bytes long like the
    // \x1b[0m reset that repaint starts with.
    EXPECT_EQ(out.find("\x1b[2J"), out.find("\x1b[") + 4) << where << ": the window is cleared first";
    if (c.notice.empty()) {
      EXPECT_NE(out.find(screenText), std::string::npos) << where;
      EXPECT_EQ(out.find("Powiększ"), std::string::npos) << where;
    } else {
      EXPECT_EQ(out.find(screenText), std::string::npos) << where;
      // The notice is written last, from the top left cell.
      EXPECT_TRUE(out.ends_with("\x1b[1;1H" + c.notice)) << where << "\n" << out;
      EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << where << ": no cursor over the notice";
      // Nothing more while the size stays: the program goes on drawing.
      s.write(0, 0, "x", 7);
      // While the size stays the same, screen changes are held back rather than drawn over the
      // notice.
      EXPECT_EQ(view.update(s), "") << where;
    }
  }
}

TEST(TerminalView, ResizeRepaintsEverything) {
  console::Screen s;
  s.write(3, 0, "Przenosimy zakupy z dnia 05.05.26", 7);
  // Set so that the repaint must restore this cursor shape along with the picture.
  s.setCursorShape(console::kCursorInsert);
  console::TerminalView view(false);
  ASSERT_NE(view.update(s).find("Przenosimy"), std::string::npos);
  EXPECT_EQ(view.update(s), "") << "only changes after the first paint";

  view.resize(20, 60);
  EXPECT_NE(view.update(s).find("Powiększ okno do 80x25 (teraz 60x20)"), std::string::npos);
  s.write(4, 0, "*****", 7);  // drawn meanwhile, not shown
  view.resize(22, 70);
  EXPECT_NE(view.update(s).find("(teraz 70x22)"), std::string::npos) << "a new size, a new notice";

  view.resize(25, 80);
  // Paints the whole latest screen once the window is large again, whatever update sent last.
  const std::string back = view.repaint();
  EXPECT_EQ(back.rfind("\x1b[0m\x1b[2J", 0), 0u) << "cleared first";
  EXPECT_NE(back.find("Przenosimy zakupy z dnia 05.05.26"), std::string::npos);
  EXPECT_NE(back.find("*****"), std::string::npos) << "the last screen, with what was drawn meanwhile";
  EXPECT_NE(back.find("\x1b[?25h\x1b[3 q"), std::string::npos) << "the cursor shape again";
  EXPECT_EQ(back.find("Powiększ"), std::string::npos);

  // The same size again (the terminal lost its contents): painted again.
  view.resize(25, 80);
  EXPECT_NE(view.update(s).find("Przenosimy zakupy z dnia 05.05.26"), std::string::npos);
}

// The demo in a real terminal: tmux with its own server socket.
class Tmux {
 public:
  // The socket name carries the test's pid, so parallel runs each get their own tmux server, which
  // the destructor kills.
  explicit Tmux(const TempDir& dir) : socket_("pobranie-test-" + std::to_string(getpid())), dir_(dir) {}
  ~Tmux() { runCommand(tmux() + " kill-server 2>/dev/null"); }

  // -f /dev/null skips any user configuration; LANG and -u make tmux treat the pane as UTF-8 so
  // box lines and Polish letters survive the capture.
  std::string tmux() const { return "LANG=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null"; }
  int start(const std::string& command) {
    // The command is wrapped in single quotes, so it must not contain any itself; the session is
    // fixed at 80 by 25 like the console screen.
    return runCommand(tmux() + " new-session -d -x 80 -y 25 -s t '" + command + "'");
  }
  std::string capture() const {
    std::string out;
    runCommand(tmux() + " capture-pane -p -t t 2>/dev/null", &out);
    return out;
  }
  // Polls the pane until `text` shows up; gives up after a generous while.
  bool waitFor(const std::string& text) const {
    // 200 polls 50 ms apart, about 10 seconds in all.
    for (int i = 0; i < 200; ++i) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Keys go to send-keys unquoted, so tmux key names such as Enter or C-PgDn work and each blank
  // separates two keys.
  void send(const std::string& keys) { runCommand(tmux() + " send-keys -t t " + keys); }
  void resize(int cols, int rows) {
    runCommand(tmux() + " resize-window -t t -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }

 private:
  std::string socket_;
  const TempDir& dir_;
};

TEST(TerminalTmux, BoxWithPolishLettersAndNamedKeysReachTheProgram) {
  if (runCommand("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  Tmux t(dir);
  const std::string status = dir.file("status");
  // After the demo the pane writes its exit code to the status file and then sleeps, so the pane
  // outlives the program and can still be captured.
  ASSERT_EQ(t.start(std::string(CONSOLE_DEMO_PATH) + "; echo exit=$? > " + status + "; sleep 30"), 0);
  ASSERT_TRUE(t.waitFor("║ Zażółć gęślą jaźń          ║")) << t.capture();
  std::string screen = t.capture();
  EXPECT_NE(screen.find("╔════════════════════════════╗"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╚═══════════ENTER════════════╝"), std::string::npos) << screen;

  t.send("Enter");
  ASSERT_TRUE(t.waitFor("Naciśnij klawisz")) << t.capture();
  EXPECT_EQ(t.capture().find("Zażółć"), std::string::npos) << "the box is gone";
  t.send("F2");
  // The demo prints a number for each key; these are the values expected for F2, Ctrl+PgDn, Alt+A
  // and ł.
  ASSERT_TRUE(t.waitFor("Kod klawisza: -1\n")) << t.capture();
  t.send("C-PgDn");
  ASSERT_TRUE(t.waitFor("Kod klawisza: 30\n")) << t.capture();
  t.send("M-a");
  ASSERT_TRUE(t.waitFor("Kod klawisza: 286\n")) << t.capture();
  t.send("ł");
  ASSERT_TRUE(t.waitFor("Kod klawisza: 136\n")) << t.capture();
  t.send("Escape");
  ASSERT_TRUE(t.waitFor("Zakończyć pracę ? (T/N)")) << t.capture();
  t.send("t");
  // Waits up to about 10 seconds for the demo to end and the status line to appear.
  for (int i = 0; i < 200 && readFile(status).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readFile(status), "exit=0\n");
  // The alternate screen is gone: the shell's screen is back.
  EXPECT_EQ(t.capture().find("Kod klawisza"), std::string::npos) << t.capture();
}

TEST(TerminalTmux, ResizedWindowShowsTheNoticeAndIsRepaintedWhenLargeEnough) {
  if (runCommand("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  Tmux t(dir);
  ASSERT_EQ(t.start(std::string(CONSOLE_DEMO_PATH) + "; sleep 30"), 0);
  ASSERT_TRUE(t.waitFor("║ Zażółć gęślą jaźń          ║")) << t.capture();
  // The program waits for a key all along: the resize alone repaints.
  t.resize(60, 20);
  ASSERT_TRUE(t.waitFor("Powiększ okno do 80x25 (teraz 60x20)")) << t.capture();
  EXPECT_EQ(t.capture().find("Zażółć"), std::string::npos) << t.capture();
  // Any size of at least 80 by 25 brings the box back without a key being pressed.
  t.resize(90, 30);
  ASSERT_TRUE(t.waitFor("║ Zażółć gęślą jaźń          ║")) << t.capture();
  const std::string screen = t.capture();
  EXPECT_EQ(screen.find("Powiększ"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╚═══════════ENTER════════════╝"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Demo konsoli"), std::string::npos) << screen;
  // Keys still reach it.
  t.send("Enter");
  ASSERT_TRUE(t.waitFor("Naciśnij klawisz")) << t.capture();
}

TEST(TerminalTmux, TerminalIsRestoredAfterASignal) {
  if (runCommand("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  Tmux t(dir);
  const std::string status = dir.file("status");
  // The shell's pid becomes the demo's through exec, in the foreground.
  testing_support::writeFile(dir.file("run.sh"), "sh -c 'echo $$ > " + dir.file("pid") + "; exec " + CONSOLE_DEMO_PATH +
                                                     "'\nstty -a > " + dir.file("stty") + "\necho done > " + status +
                                                     "\nsleep 30\n");
  // stty -a runs in the same terminal after the demo has gone, recording the modes it left behind.
  ASSERT_EQ(t.start("sh " + dir.file("run.sh")), 0);
  ASSERT_TRUE(t.waitFor("Zażółć")) << t.capture();
  std::string pid = readFile(dir.file("pid"));
  ASSERT_FALSE(pid.empty());
  // SIGTERM goes to the demo itself, which must still restore the terminal on its way out.
  runCommand("kill -TERM " + pid);
  for (int i = 0; i < 200 && readFile(status).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string stty = readFile(dir.file("stty"));
  // The leading blank tells the enabled flags apart from their -icanon and -echo forms.
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo"), std::string::npos) << stty;
  EXPECT_EQ(t.capture().find("Zażółć"), std::string::npos) << t.capture();
}
