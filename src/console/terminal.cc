/*
 * Runs the program's screen and keyboard on a POSIX terminal put into raw mode for as long as a
 * TerminalBackend is active. present paints a Screen through a TerminalView. readKey turns input
 * bytes into key and mouse events and builds double clicks from them. The termios settings and
 * flags live in globals because the signal handlers need them. Fatal signals restore the terminal
 * and then re-raise. Stop and continue leave raw mode and enter it again. A resize only sets a
 * flag, which catchUp handles inside present and readKey. Only one backend can be active at a
 * time, and finish or the destructor hands the terminal back.
 */
#include "console/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>

#include "console/keys.h"
#include "storage/codepage.h"

namespace console {
namespace {

// This sequence is written when the backend starts and again after SIGCONT; one of the two leave
// sequences is chosen by gLinux.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[?1000l\x1b[?1006l\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";
constexpr char kLeaveLinux[] = "\x1b[?1000l\x1b[?1006l\x1b[0m\x1b[?7h\x1b[?0c\x1b[?25h\x1b[?1049l";

// Process-wide state the signal handlers need; set while a backend is active.
struct termios gSaved;
// The leave sequence and the saved settings are applied only while this flag is set, and each path
// that leaves clears it, so the terminal is handed back once per activation.
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gLinux = 0;
volatile sig_atomic_t gRedraw = 0;
volatile sig_atomic_t gResized = 0;
// The raw settings are kept so that onContinue can apply them again after a stop.
struct termios gRaw;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGPIPE};
// This array is parallel to kFatalSignals and holds the handlers that the destructor puts back.
struct sigaction gPrevious[sizeof kFatalSignals / sizeof kFatalSignals[0]];
struct sigaction gPrevTstp, gPrevCont, gPrevWinch;

// Partial writes are continued and EINTR is retried; any other error abandons the rest silently.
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
  // TCSAFLUSH also discards input that has not been read yet.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
}

void onFatalSignal(int sig) {
  leaveTerminal();
  // Clearing the flag stops the atexit hook from writing the leave sequence a second time.
  gActive = 0;
  signal(sig, SIG_DFL);
  // With the default action back in place, re-raising ends the process as the signal normally
  // would.
  raise(sig);
}

void onStop(int) {
  leaveTerminal();
  // The default action makes the re-raised SIGTSTP really stop the process; onContinue installs
  // onStop again.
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

void onResize(int) { gResized = 1; }

void atExit() { leaveTerminal(); }

// Rows and columns of the window; 80x25 when the terminal does not say.
std::pair<int, int> windowSize() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
    return {Screen::kRows, Screen::kCols};
  return {ws.ws_row, ws.ws_col};
}

}  // namespace

TerminalBackend::TerminalBackend() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal (or use --keys SCRIPT)");
  // Only one backend may be active per process, because the signal handlers use the globals.
  if (gActive) throw std::runtime_error("the terminal is already in use");
  if (tcgetattr(STDIN_FILENO, &gSaved) != 0) throw std::runtime_error("cannot read the terminal settings");
  const char* term = std::getenv("TERM");
  linux_ = term && std::strcmp(term, "linux") == 0;
  gLinux = linux_;
  view_ = TerminalView(linux_);

  gRaw = gSaved;
  gRaw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  gRaw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  gRaw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  gRaw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  gRaw.c_cflag |= CS8;
  // With VMIN and VTIME at 0, read never blocks; all waiting happens in poll inside fillBytes.
  gRaw.c_cc[VMIN] = 0;
  gRaw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRaw) != 0) throw std::runtime_error("cannot set the terminal to raw mode");

  // The exit hook is registered once per process, however many backends are created over time.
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
  // No SA_RESTART: a resize wakes a key wait so that it repaints at once.
  // The first update asks for the window's size as after a resize.
  sa.sa_handler = onResize;
  sigaction(SIGWINCH, &sa, &gPrevWinch);
  // Setting the resize flag makes the first catchUp read the window's size.
  gResized = 1;

  // leaveTerminal writes nothing until this point.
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
  // The handlers that were in place before the constructor are reinstalled.
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
  sigaction(SIGTSTP, &gPrevTstp, nullptr);
  sigaction(SIGCONT, &gPrevCont, nullptr);
  sigaction(SIGWINCH, &gPrevWinch, nullptr);
}

void TerminalBackend::writeAll(const std::string& s) { writeRaw(s.data(), s.size()); }

// The result is true when the view was resized or invalidated, so readKey knows that it must
// repaint.
bool TerminalBackend::catchUp() {
  bool changed = false;
  if (gResized) {
    gResized = 0;
    const auto [rows, cols] = windowSize();
    view_.resize(rows, cols);
    changed = true;
  }
  if (gRedraw) {
    gRedraw = 0;
    view_.invalidate();
    changed = true;
  }
  return changed;
}

void TerminalBackend::present(const Screen& screen) {
  if (!active_) return;
  catchUp();
  writeAll(view_.update(screen));
}

TerminalBackend::Input TerminalBackend::fillBytes(int timeoutMs) {
  struct pollfd p {
    STDIN_FILENO, POLLIN, 0
  };
  int rc = ::poll(&p, 1, timeoutMs);
  // EINTR is reported separately, so that a signal such as a resize can end a key wait early.
  if (rc < 0 && errno == EINTR) return Input::Interrupted;
  if (rc <= 0) return Input::None;
  char buf[256];
  ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return Input::Interrupted;
  if (n <= 0) return Input::None;
  pending_.append(buf, static_cast<std::size_t>(n));
  return Input::Bytes;
}

std::optional<KeyEvent> TerminalBackend::readKey(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // A negative timeout waits without limit, a timeout of 0 polls once, and a positive one sets a
  // deadline.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    // The window changed while the program waits: show it again at once.
    if (active_ && catchUp()) writeAll(view_.repaint());
    if (!decoded_.empty()) {
      KeyEvent ev = decoded_.front();
      decoded_.pop_front();
      if (ev.code == key::LeftDown) {
        // Two presses on one cell within half a second: a double click.
        auto now = Clock::now();
        if (ev.mouseRow == lastLeftRow_ && ev.mouseCol == lastLeftCol_ &&
            now - lastLeftDown_ < std::chrono::milliseconds(500)) {
          ev.code = key::LeftDouble;
          // Resetting the row means that a third press starts a new pair instead of making a
          // second double click.
          lastLeftRow_ = -1;
        } else {
          lastLeftRow_ = ev.mouseRow;
          lastLeftCol_ = ev.mouseCol;
          lastLeftDown_ = now;
        }
      }
      // Mouse movement is dropped and never reaches the caller.
      if (ev.code == key::MouseMove) continue;
      return ev;
    }
    if (!pending_.empty()) {
      DecodeResult d = decodeKeys(pending_, false);
      // No keys came out and some bytes are left over, so the sequence is unfinished. If nothing
      // arrives within 30 ms, the bytes are decoded as final.
      if (d.keys.empty() && d.consumed < pending_.size()) {
        // An unfinished sequence: more bytes follow at once or never.
        Input more = fillBytes(30);
        while (more == Input::Interrupted) more = fillBytes(30);
        if (more == Input::None)
          d = decodeKeys(pending_, true);
        else
          continue;
      }
      pending_.erase(0, d.consumed);
      decoded_.insert(decoded_.end(), d.keys.begin(), d.keys.end());
      if (!decoded_.empty()) continue;
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // With a timeout of 0 this never returns here; the single poll below with a wait of 0
      // decides instead.
      if (left <= 0 && timeoutMs > 0) return std::nullopt;
      wait = static_cast<int>(left < 0 ? 0 : left);
    }
    // A signal cuts the wait short: the loop goes on until the deadline.
    const Input got = fillBytes(wait);
    // Bytes that arrived, or an interruption, send the loop round again to decode, or to wait out
    // the rest of the deadline.
    if (got == Input::None && timeoutMs >= 0 && pending_.empty()) return std::nullopt;
  }
}

// Both arguments are ignored; only the terminal bell is written.
void TerminalBackend::tone(double, double) {
  if (active_) writeAll("\a");
}

void TerminalBackend::finish(const Screen& screen) {
  // The final screen is painted before the terminal is handed back; afterwards the destructor only
  // restores the handlers.
  present(screen);
  if (active_) {
    leaveTerminal();
    gActive = 0;
    active_ = false;
  }
}

}  // namespace console
