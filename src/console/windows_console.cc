#ifdef _WIN32

#include "console/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "console/keys.h"

namespace console {
namespace {

// The values windows_keys.h mirrors, checked against the API's own.
static_assert(winput::kRightAlt == RIGHT_ALT_PRESSED && winput::kLeftAlt == LEFT_ALT_PRESSED &&
              winput::kRightCtrl == RIGHT_CTRL_PRESSED && winput::kLeftCtrl == LEFT_CTRL_PRESSED &&
              winput::kShiftPressed == SHIFT_PRESSED && winput::kCapsLockOn == CAPSLOCK_ON &&
              winput::kEnhancedKey == ENHANCED_KEY);
static_assert(winput::vk::Back == VK_BACK && winput::vk::Tab == VK_TAB && winput::vk::Return == VK_RETURN &&
              winput::vk::Menu == VK_MENU && winput::vk::Escape == VK_ESCAPE && winput::vk::Prior == VK_PRIOR &&
              winput::vk::Next == VK_NEXT && winput::vk::Home == VK_HOME && winput::vk::Down == VK_DOWN &&
              winput::vk::Insert == VK_INSERT && winput::vk::Delete == VK_DELETE && winput::vk::Numpad0 == VK_NUMPAD0 &&
              winput::vk::F1 == VK_F1 && winput::vk::F12 == VK_F12 && winput::vk::NumLock == VK_NUMLOCK &&
              winput::vk::Apps == VK_APPS);
static_assert(winput::kLeftButton == FROM_LEFT_1ST_BUTTON_PRESSED && winput::kRightButton == RIGHTMOST_BUTTON_PRESSED &&
              winput::kMouseMoved == MOUSE_MOVED && winput::kDoubleClick == DOUBLE_CLICK &&
              winput::kMouseWheeled == MOUSE_WHEELED && winput::kMouseHWheeled == MOUSE_HWHEELED);

// Process-wide: what the control handler, the crash filter and atexit need
// to give the console back. Set while a backend is active.
HANDLE gInput = INVALID_HANDLE_VALUE;
HANDLE gOperatorBuffer = INVALID_HANDLE_VALUE;
DWORD gSavedInputMode = 0;
std::atomic<bool> gActive{false};
// Ctrl-C presses some consoles (Wine's) report as an event although
// processed input is off, and the event that wakes the key wait for them.
std::atomic<int> gCtrlCPresses{0};
HANDLE gWake = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER gPreviousFilter = nullptr;
void (*gPreviousAbort)(int) = SIG_DFL;

// Ctrl-C arrives as a key (no processed input); clicks are ours, not the
// selection's (quick edit off); size changes are reported.
constexpr DWORD kInputMode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD kWindowCheckMs = 250;

// Safe from any thread, more than once: only the first call acts.
void giveBack() {
  if (!gActive.exchange(false)) return;
  SetConsoleMode(gInput, gSavedInputMode);
  SetConsoleActiveScreenBuffer(gOperatorBuffer);
}

// Ctrl-Break, the window closed, log-off: the console first, then the next
// handler (the default one ends the process). While a commit holds these
// events back its own handler, registered later, is asked first.
// Ctrl-C was asked for as a key: a console that sends it as an event all
// the same gets it read as the key.
BOOL WINAPI onControlEvent(DWORD event) {
  if (event == CTRL_C_EVENT && gActive) {
    ++gCtrlCPresses;
    SetEvent(gWake);
    return TRUE;
  }
  giveBack();
  return FALSE;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
  giveBack();
  return gPreviousFilter ? gPreviousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void onAbort(int sig) {
  giveBack();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void atExit() { giveBack(); }

struct WindowSize {
  int rows, cols;
};

WindowSize windowSize(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return {Screen::kRows, Screen::kCols};
  return {info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1};
}

// An 80x25 buffer behind an 80x25 window where the console allows it (a
// window may not be larger than its buffer, so the window shrinks first).
// Consoles that decide the window themselves (a terminal's pseudo console)
// refuse some of this; the view then works with what there is.
void fitTo80x25(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  const SHORT rows = Screen::kRows, cols = Screen::kCols;
  SMALL_RECT inside{0, 0, static_cast<SHORT>(std::min<int>(cols, info.srWindow.Right - info.srWindow.Left + 1) - 1),
                    static_cast<SHORT>(std::min<int>(rows, info.srWindow.Bottom - info.srWindow.Top + 1) - 1)};
  SetConsoleWindowInfo(buffer, TRUE, &inside);
  SetConsoleScreenBufferSize(buffer, COORD{cols, rows});
  const COORD largest = GetLargestConsoleWindowSize(buffer);
  SMALL_RECT window{0, 0, static_cast<SHORT>((largest.X > 0 ? std::min(cols, largest.X) : cols) - 1),
                    static_cast<SHORT>((largest.Y > 0 ? std::min(rows, largest.Y) : rows) - 1)};
  SetConsoleWindowInfo(buffer, TRUE, &window);
}

}  // namespace

WindowsConsoleBackend::WindowsConsoleBackend() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inMode = 0, outMode = 0;
  if (!GetConsoleMode(in, &inMode) || !GetConsoleMode(out, &outMode))
    throw std::runtime_error("standard input and output must be a terminal (or use --keys SCRIPT)");
  if (gActive) throw std::runtime_error("the terminal is already in use");
  HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a console screen buffer");
  fitTo80x25(screen);
  if (!SetConsoleActiveScreenBuffer(screen) || !SetConsoleMode(in, kInputMode)) {
    SetConsoleActiveScreenBuffer(out);
    SetConsoleMode(in, inMode);
    CloseHandle(screen);
    throw std::runtime_error("cannot take over the console");
  }
  if (!gWake) gWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  screen_ = screen;
  gInput = in;
  gOperatorBuffer = out;
  gSavedInputMode = inMode;
  gActive = true;

  static bool atExitInstalled = false;
  if (!atExitInstalled) {
    std::atexit(atExit);
    atExitInstalled = true;
  }
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  gPreviousFilter = SetUnhandledExceptionFilter(onCrash);
  gPreviousAbort = std::signal(SIGABRT, onAbort);
}

WindowsConsoleBackend::~WindowsConsoleBackend() {
  giveBack();
  SetConsoleCtrlHandler(onControlEvent, FALSE);
  SetUnhandledExceptionFilter(gPreviousFilter);
  std::signal(SIGABRT, gPreviousAbort == SIG_ERR ? SIG_DFL : gPreviousAbort);
  CloseHandle(static_cast<HANDLE>(screen_));
}

bool WindowsConsoleBackend::catchUp() {
  HANDLE screen = static_cast<HANDLE>(screen_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return false;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1, cols = info.srWindow.Right - info.srWindow.Left + 1;
  if (!resized_ && rows == view_.rows() && cols == view_.cols() && info.srWindow.Left == 0 && info.srWindow.Top == 0)
    return false;
  resized_ = false;
  // The screen is drawn at the buffer's origin (where clicks are counted
  // from too): a buffer the resize made too small grows back, and a window
  // scrolled away comes back to the origin.
  if (info.dwSize.X < Screen::kCols || info.dwSize.Y < Screen::kRows)
    SetConsoleScreenBufferSize(
        screen, COORD{std::max<SHORT>(info.dwSize.X, Screen::kCols), std::max<SHORT>(info.dwSize.Y, Screen::kRows)});
  if (info.srWindow.Left != 0 || info.srWindow.Top != 0) {
    SMALL_RECT origin{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(screen, TRUE, &origin);
  }
  const WindowSize now = windowSize(screen);
  view_.resize(now.rows, now.cols);
  return true;
}

void WindowsConsoleBackend::apply(const ConsoleUpdate& update) {
  HANDLE screen = static_cast<HANDLE>(screen_);
  if (update.clear) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info)) {
      const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
      DWORD written = 0;
      FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &written);
      FillConsoleOutputAttribute(screen, 0x07, cells, COORD{0, 0}, &written);
    }
  }
  std::vector<CHAR_INFO> buffer;
  for (const CellRect& rect : update.rects) {
    buffer.resize(rect.cells.size());
    for (std::size_t i = 0; i < rect.cells.size(); ++i) {
      buffer[i].Char.UnicodeChar = static_cast<WCHAR>(rect.cells[i].ch);
      buffer[i].Attributes = rect.cells[i].attr;
    }
    const COORD size{static_cast<SHORT>(rect.right - rect.left + 1), static_cast<SHORT>(rect.bottom - rect.top + 1)};
    SMALL_RECT region{static_cast<SHORT>(rect.left), static_cast<SHORT>(rect.top), static_cast<SHORT>(rect.right),
                      static_cast<SHORT>(rect.bottom)};
    WriteConsoleOutputW(screen, buffer.data(), size, COORD{0, 0}, &region);
  }
  if (update.cursor) {
    const CONSOLE_CURSOR_INFO shape{static_cast<DWORD>(update.cursor->sizePercent), update.cursor->visible};
    SetConsoleCursorInfo(screen, &shape);
    SetConsoleCursorPosition(screen,
                             COORD{static_cast<SHORT>(update.cursor->col), static_cast<SHORT>(update.cursor->row)});
  }
}

void WindowsConsoleBackend::present(const Screen& screen) {
  if (!gActive) return;
  catchUp();
  apply(view_.update(screen));
}

void WindowsConsoleBackend::takeInput() {
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(gInput, &count) || count == 0) return;
  if (!ReadConsoleInputW(gInput, records, static_cast<DWORD>(std::size(records)), &count)) return;
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& r = records[i];
    std::vector<KeyEvent> got;
    if (r.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
      got = winput::translateKey(winput::KeyRecord{k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode,
                                                   static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
    } else if (r.EventType == MOUSE_EVENT) {
      const MOUSE_EVENT_RECORD& m = r.Event.MouseEvent;
      got = mouse_.translate(winput::MouseRecord{m.dwMousePosition.X, m.dwMousePosition.Y, m.dwButtonState,
                                                 m.dwControlKeyState, m.dwEventFlags});
    } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized_ = true;
    }
    keys_.insert(keys_.end(), got.begin(), got.end());
  }
}

std::optional<KeyEvent> WindowsConsoleBackend::readKey(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    // The window changed while the program waits: show it again at once.
    if (gActive && catchUp()) apply(view_.repaint());
    if (!keys_.empty()) {
      const KeyEvent k = keys_.front();
      keys_.pop_front();
      return k;
    }
    // The console reports a change of the buffer's size but not of the
    // window alone: a long wait looks at the window now and then.
    DWORD wait = kWindowCheckMs;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 && timeoutMs > 0) return std::nullopt;
      wait = static_cast<DWORD>(std::clamp<long long>(left, 0, kWindowCheckMs));
    }
    const HANDLE waitFor[] = {gInput, gWake};
    const DWORD rc = WaitForMultipleObjects(gWake ? 2 : 1, waitFor, FALSE, wait);
    if (rc == WAIT_TIMEOUT) {
      if (timeoutMs == 0) return std::nullopt;
      continue;
    }
    if (rc != WAIT_OBJECT_0 && rc != WAIT_OBJECT_0 + 1) throw std::runtime_error("cannot read the console's input");
    takeInput();
    for (int n = gCtrlCPresses.exchange(0); n > 0; --n) keys_.push_back(KeyEvent{key::ctrl('c'), kCtrl});
    // Records that are no keys (focus, menus) do not end a look without
    // waiting.
    if (timeoutMs == 0 && keys_.empty() && !resized_) return std::nullopt;
  }
}

void WindowsConsoleBackend::tone(double frequency, double ticks) {
  if (!gActive) return;
  // Beep takes whole hertz in 37..32767 and milliseconds; it fails (and
  // sounds nothing) outside that or without a sound device.
  const double ms = ticks * 1000.0 / 18.2;
  if (frequency < 37 || frequency > 32767 || ms < 1) return;
  Beep(static_cast<DWORD>(frequency + 0.5), static_cast<DWORD>(ms + 0.5));
}

void WindowsConsoleBackend::finish(const Screen& screen) {
  present(screen);
  giveBack();
}

}  // namespace console

#endif  // _WIN32
