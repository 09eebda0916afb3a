#include "console/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/temp_dir.h"

using testing_support::readFile;
using testing_support::runCommand;
using testing_support::TempDir;

TEST(TerminalRender, OnlyChangedCellsAreWritten) {
  console::Screen s;
  auto first = console::TerminalBackend::render(s, nullptr, false);
  EXPECT_NE(first.find("\x1b[1;1H"), std::string::npos);
  std::array<console::Cell, console::Screen::kRows * console::Screen::kCols> shown{};
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) shown[static_cast<std::size_t>(r * 80 + c)] = s.at(r, c);
  EXPECT_EQ(console::TerminalBackend::render(s, &shown, false), "");
  s.put(24, 79, 0xC9, console::makeAttr(15, 1));  // ╔ in the last cell
  EXPECT_EQ(console::TerminalBackend::render(s, &shown, false), "\x1b[25;80H\x1b[0;97;44m╔");
}

TEST(TerminalRender, ColoursMapToAnsi) {
  EXPECT_EQ(console::TerminalBackend::sgr(console::makeAttr(0, 7)), "\x1b[0;30;47m");
  EXPECT_EQ(console::TerminalBackend::sgr(console::makeAttr(14, 1)), "\x1b[0;93;44m");  // GR+/B: yellow on blue
  EXPECT_EQ(console::TerminalBackend::sgr(console::makeAttr(4, 12)), "\x1b[0;31;101m");
}

// The demo in a real terminal: tmux with its own server socket.
class Tmux {
 public:
  explicit Tmux(const TempDir& dir) : socket_("pobranie-test-" + std::to_string(getpid())), dir_(dir) {}
  ~Tmux() { runCommand(tmux() + " kill-server 2>/dev/null"); }

  std::string tmux() const { return "LANG=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null"; }
  int start(const std::string& command) {
    return runCommand(tmux() + " new-session -d -x 80 -y 25 -s t '" + command + "'");
  }
  std::string capture() const {
    std::string out;
    runCommand(tmux() + " capture-pane -p -t t 2>/dev/null", &out);
    return out;
  }
  // Polls the pane until `text` shows up; gives up after a generous while.
  bool waitFor(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void send(const std::string& keys) { runCommand(tmux() + " send-keys -t t " + keys); }

 private:
  std::string socket_;
  const TempDir& dir_;
};

TEST(TerminalTmux, BoxWithPolishLettersAndNamedKeysReachTheProgram) {
  if (runCommand("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  Tmux t(dir);
  const std::string status = dir.file("status");
  ASSERT_EQ(t.start(std::string(CONSOLE_DEMO_PATH) + "; echo exit=$? > " + status + "; sleep 30"), 0);
  ASSERT_TRUE(t.waitFor("║ Zażółć gęślą jaźń          ║")) << t.capture();
  std::string screen = t.capture();
  EXPECT_NE(screen.find("╔════════════════════════════╗"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╚═══════════ENTER════════════╝"), std::string::npos) << screen;

  t.send("Enter");
  ASSERT_TRUE(t.waitFor("Naciśnij klawisz")) << t.capture();
  EXPECT_EQ(t.capture().find("Zażółć"), std::string::npos) << "the box is gone";
  t.send("F2");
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
  for (int i = 0; i < 200 && readFile(status).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readFile(status), "exit=0\n");
  // The alternate screen is gone: the shell's screen is back.
  EXPECT_EQ(t.capture().find("Kod klawisza"), std::string::npos) << t.capture();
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
  ASSERT_EQ(t.start("sh " + dir.file("run.sh")), 0);
  ASSERT_TRUE(t.waitFor("Zażółć")) << t.capture();
  std::string pid = readFile(dir.file("pid"));
  ASSERT_FALSE(pid.empty());
  runCommand("kill -TERM " + pid);
  for (int i = 0; i < 200 && readFile(status).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string stty = readFile(dir.file("stty"));
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo"), std::string::npos) << stty;
  EXPECT_EQ(t.capture().find("Zażółć"), std::string::npos) << t.capture();
}
