#include "console/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "console/glyphs.h"
#include "console/keys.h"
#include "storage/codepage.h"

namespace console {
namespace {

constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[?1000l\x1b[?1006l\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";
constexpr char kLeaveLinux[] = "\x1b[?1000l\x1b[?1006l\x1b[0m\x1b[?7h\x1b[?0c\x1b[?25h\x1b[?1049l";

// Process-wide state the signal handlers need; set while a backend is active.
struct termios gSaved;
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gLinux = 0;
volatile sig_atomic_t gRedraw = 0;
struct termios gRaw;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGPIPE};
struct sigaction gPrevious[sizeof kFatalSignals / sizeof kFatalSignals[0]];
struct sigaction gPrevTstp, gPrevCont;

void writeRaw(const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: only write and tcsetattr.
void leaveTerminal() {
  if (!gActive) return;
  if (gLinux)
    writeRaw(kLeaveLinux, sizeof kLeaveLinux - 1);
  else
    writeRaw(kLeave, sizeof kLeave - 1);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
}

void onFatalSignal(int sig) {
  leaveTerminal();
  gActive = 0;
  signal(sig, SIG_DFL);
  raise(sig);
}

void onStop(int) {
  leaveTerminal();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

void onContinue(int) {
  if (!gActive) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRaw);
  writeRaw(kEnter, sizeof kEnter - 1);
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  gRedraw = 1;
}

void atExit() { leaveTerminal(); }

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour index -> ANSI

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

void moveTo(std::string& out, int row, int col) {
  out += "\x1b[";
  appendNumber(out, row + 1);
  out += ';';
  appendNumber(out, col + 1);
  out += 'H';
}

std::string cursorShape(int shape, bool linuxConsole) {
  if (shape == kCursorHidden) return "\x1b[?25l";
  if (linuxConsole) {
    static constexpr const char* kLinux[] = {"", "\x1b[?2c", "\x1b[?4c", "\x1b[?6c", "\x1b[?5c"};
    return std::string("\x1b[?25h") + kLinux[shape >= 1 && shape <= 4 ? shape : 1];
  }
  // Steady underline, blinking underline, steady block, blinking block: the
  // closest xterm has to underline, lower half, full and upper half.
  static constexpr const char* kXterm[] = {"", "\x1b[4 q", "\x1b[3 q", "\x1b[2 q", "\x1b[1 q"};
  return std::string("\x1b[?25h") + kXterm[shape >= 1 && shape <= 4 ? shape : 1];
}

}  // namespace

std::string TerminalBackend::sgr(Attr a) {
  int fg = foreground(a), bg = background(a);
  std::string s = "\x1b[0;";
  appendNumber(s, (fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
  s += ';';
  appendNumber(s, (bg & 8 ? 100 : 40) + kAnsi[bg & 7]);
  s += 'm';
  return s;
}

std::string TerminalBackend::render(const Screen& screen, const std::array<Cell, Screen::kRows * Screen::kCols>* shown,
                                    bool linuxConsole) {
  (void)linuxConsole;
  std::string out;
  int curRow = -1, curCol = -1;
  int curAttr = -1;
  for (int r = 0; r < Screen::kRows; ++r) {
    for (int c = 0; c < Screen::kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      if (shown && (*shown)[static_cast<std::size_t>(r * Screen::kCols + c)] == cell) continue;
      if (r != curRow || c != curCol) moveTo(out, r, c);
      if (cell.attr != curAttr) {
        out += sgr(cell.attr);
        curAttr = cell.attr;
      }
      storage::cp852::appendUtf8(out, glyph(cell.ch));
      curRow = r;
      curCol = c + 1;
    }
  }
  return out;
}

TerminalBackend::TerminalBackend() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal (or use --keys SCRIPT)");
  if (gActive) throw std::runtime_error("the terminal is already in use");
  if (tcgetattr(STDIN_FILENO, &gSaved) != 0) throw std::runtime_error("cannot read the terminal settings");
  const char* term = std::getenv("TERM");
  linux_ = term && std::strcmp(term, "linux") == 0;
  gLinux = linux_;

  gRaw = gSaved;
  gRaw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  gRaw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  gRaw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  gRaw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  gRaw.c_cflag |= CS8;
  gRaw.c_cc[VMIN] = 0;
  gRaw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRaw) != 0) throw std::runtime_error("cannot set the terminal to raw mode");

  static bool atExitInstalled = false;
  if (!atExitInstalled) {
    std::atexit(atExit);
    atExitInstalled = true;
  }
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onFatalSignal;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &sa, &gPrevious[i]);
  sa.sa_handler = onStop;
  sigaction(SIGTSTP, &sa, &gPrevTstp);
  sa.sa_handler = onContinue;
  sigaction(SIGCONT, &sa, &gPrevCont);

  gActive = 1;
  active_ = true;
  writeAll(kEnter);
}

TerminalBackend::~TerminalBackend() {
  if (active_) {
    leaveTerminal();
    gActive = 0;
    active_ = false;
  }
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
  sigaction(SIGTSTP, &gPrevTstp, nullptr);
  sigaction(SIGCONT, &gPrevCont, nullptr);
}

void TerminalBackend::writeAll(const std::string& s) { writeRaw(s.data(), s.size()); }

void TerminalBackend::present(const Screen& screen) {
  if (!active_) return;
  if (gRedraw) {
    gRedraw = 0;
    shownValid_ = false;
    shownShape_ = -1;
  }
  std::string out = render(screen, shownValid_ ? &shown_ : nullptr, linux_);
  for (int r = 0; r < Screen::kRows; ++r)
    for (int c = 0; c < Screen::kCols; ++c) shown_[static_cast<std::size_t>(r * Screen::kCols + c)] = screen.at(r, c);
  shownValid_ = true;
  if (!out.empty() || screen.row() != shownRow_ || screen.col() != shownCol_) {
    moveTo(out, screen.row(), screen.col());
    shownRow_ = screen.row();
    shownCol_ = screen.col();
  }
  if (screen.cursorShape() != shownShape_) {
    out += cursorShape(screen.cursorShape(), linux_);
    shownShape_ = screen.cursorShape();
  }
  if (!out.empty()) writeAll(out);
}

bool TerminalBackend::fillBytes(int timeoutMs) {
  struct pollfd p {STDIN_FILENO, POLLIN, 0};
  int rc = ::poll(&p, 1, timeoutMs);
  if (rc <= 0) return false;
  char buf[256];
  ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n <= 0) return false;
  pending_.append(buf, static_cast<std::size_t>(n));
  return true;
}

std::optional<KeyEvent> TerminalBackend::readKey(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (!decoded_.empty()) {
      KeyEvent ev = decoded_.front();
      decoded_.pop_front();
      if (ev.code == key::LeftDown) {
        // Two presses on one cell within half a second: a double click.
        auto now = Clock::now();
        if (ev.mouseRow == lastLeftRow_ && ev.mouseCol == lastLeftCol_ && now - lastLeftDown_ < std::chrono::milliseconds(500)) {
          ev.code = key::LeftDouble;
          lastLeftRow_ = -1;
        } else {
          lastLeftRow_ = ev.mouseRow;
          lastLeftCol_ = ev.mouseCol;
          lastLeftDown_ = now;
        }
      }
      if (ev.code == key::MouseMove) continue;
      return ev;
    }
    if (!pending_.empty()) {
      DecodeResult d = decodeKeys(pending_, false);
      if (d.keys.empty() && d.consumed < pending_.size()) {
        // An unfinished sequence: more bytes follow at once or never.
        if (!fillBytes(30)) d = decodeKeys(pending_, true);
        else continue;
      }
      pending_.erase(0, d.consumed);
      decoded_.insert(decoded_.end(), d.keys.begin(), d.keys.end());
      if (!decoded_.empty()) continue;
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 && timeoutMs > 0) return std::nullopt;
      wait = static_cast<int>(left < 0 ? 0 : left);
    }
    if (!fillBytes(wait) && timeoutMs >= 0) {
      if (pending_.empty()) return std::nullopt;
    }
  }
}

void TerminalBackend::tone(double, double) {
  if (active_) writeAll("\a");
}

void TerminalBackend::finish(const Screen& screen) {
  present(screen);
  if (active_) {
    leaveTerminal();
    gActive = 0;
    active_ = false;
  }
}

}  // namespace console
