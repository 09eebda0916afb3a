// The console one run of the program works with: the screen, the keyboard
// with its type-ahead buffer and key bindings, the colour setting, insert
// mode, tones and the output device. Passed by reference like the runtime.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/colour.h"
#include "console/flush_throttle.h"
#include "console/keys.h"
#include "console/screen.h"
#include "storage/error.h"

namespace console {

struct ReadState;

// Where ?/SAY-style output of reports goes while a box is not up.
enum class Device { Screen, Printer };

// What the error handler decided about a failed operation.
enum class ErrorAnswer { Retry, Default };

// Name and source line of a routine, as the error log records them.
struct Caller {
  std::string routine;
  int line = 0;
};

struct Unattended;

class Console : private ScreenListener {
 public:
  // Changes to the screen are shown as they happen, paced by `throttle`;
  // a key request always shows the screen as it stands.
  explicit Console(std::unique_ptr<Backend> backend, FlushThrottle throttle = FlushThrottle());
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // --- colour setting ---------------------------------------------------
  const std::string& colourText() const { return colourText_; }
  const ColourSet& colours() const { return colours_; }
  // Sets the colour string; returns the previous one.
  std::string setColour(std::string_view text);
  Attr standard() const { return colours_.standard(); }

  // --- cursor -------------------------------------------------------------
  int cursorShape() const { return screen_.cursorShape(); }
  void setCursorShape(int shape) { screen_.setCursorShape(shape); }
  bool insertMode() const { return insert_; }
  void setInsertMode(bool on) { insert_ = on; }

  // --- keys ---------------------------------------------------------------
  // Waits for a key without limit; bound keys run their handlers and the
  // wait goes on.
  int waitKey();
  // Waits at most `seconds`; 0 when none came (bindings as waitKey).
  int waitKey(double seconds);
  // Takes a key already queued, without waiting; 0 when there is none.
  int pollKey();
  // The key pollKey would return, left in the queue.
  int nextKey();
  // Waits until a key is pending and returns it, left in the queue (key
  // bindings do not run).
  int peekKey();
  int lastKey() const { return lastKey_; }
  void setLastKey(int k) { lastKey_ = k; }
  // Type-ahead buffer: keys the program stuffs for itself.
  void pushKeys(std::string_view codePage852Text);
  void pushKey(int code) { typeAhead_.push_back(Queued{code, 0}); }
  void clearTypeAhead() { typeAhead_.clear(); }
  std::size_t typeAheadSize() const { return typeAhead_.size(); }
  // Key bindings: the handler runs when the key arrives in a waiting read.
  // An empty handler removes the binding. Returns the previous handler.
  using KeyHandler = std::function<void(Console&)>;
  KeyHandler bindKey(int code, KeyHandler handler);
  bool isBound(int code) const { return bindings_.count(code) != 0; }
  unsigned shiftState() const { return shift_ | (insert_ ? kInsertOn : 0u); }
  int mouseRow() const { return mouseRow_; }
  int mouseCol() const { return mouseCol_; }
  bool mousePresent() const { return backend_->hasMouse(); }

  // --- output -------------------------------------------------------------
  // Shows the screen now (boxes that stay up, progress of long operations).
  // Inside dispBegin/dispEnd the update waits for the outermost dispEnd;
  // so do the paced updates that follow changes to the screen.
  void refresh();
  // A long operation between two screen updates (a posting per document):
  // the last changes are shown once the pacing interval has passed, so the
  // screen the operator sees is the one the operation drew, not a state
  // caught in the middle of drawing it.
  void showIfDue();
  void dispBegin() { ++batch_; }
  void dispEnd();
  Device device() const { return device_; }
  void setDevice(Device d) { device_ = d; }

  // --- tones --------------------------------------------------------------
  void tone(double frequency, double ticks);
  bool tonesOn() const { return tonesOn_; }
  void setTonesOn(bool on) { tonesOn_ = on; }

  // The program ends: last frame and terminal restored. Called once by
  // runProgram; safe to call again.
  void finish();

  // --- state shared with routines ----------------------------------------
  // The public variable _KY (the key that closed the last QKE allowing Esc),
  // kept here until public variables exist.
  int ky = 0;
  // Calls of the progress bar since it was started (PASEK).
  int progressCalls = 0;
  // The desk calculator is open (only one at a time).
  bool calculatorOpen = false;
  // Palette positions (1..16) of the colour setup, per setting (screen,
  // browser, pickers): text, background, highlighted text and background.
  // Read from the setting strings once, then kept for the run.
  std::array<std::array<int, 4>, 3> colourPositions{};
  bool colourPositionsRead = false;
  // Pending two-call boxes (QESC, QPC).
  struct PendingBox {
    SavedRect rect;
    int cursorShape = 0;
  };
  std::optional<PendingBox> qescBox;
  std::optional<PendingBox> qpcBox;

  // --- field reader settings --------------------------------------------
  // A full field waits for Enter instead of being left at once.
  bool confirm = false;
  // Messages of the reader (the range notice) on row 0.
  bool scoreboard = true;
  // Choice menus move from the last option to the first and back.
  bool wrap = false;
  // Esc leaves a read (undoing the field).
  bool escapeEnabled = true;
  // The key that cancels the program is honoured (off while the Polish
  // letters take Alt-C).
  bool cancelKeyEnabled = true;
  // The Polish-letter keys are bound (POLSKIE).
  bool polishKeys = false;
  // Text of Ctrl-C / Ctrl-X, inserted by Ctrl-V; the program's own.
  std::string clipboard;
  // Colours of the main screen (_EKRA_BLO), set at start-up.
  std::string screenColour = "W/N, N/W, N/N";
  // The innermost read in progress (owned by READMODAL), and whether the
  // last finished read changed anything.
  ReadState* activeRead = nullptr;
  bool readUpdated = false;

  // The service code guarding the emergency exit and service actions:
  // POBRANIE_SERVICE_CODE when set to one to six characters, else the
  // built-in code. Never shown or logged.
  const std::string& serviceCode() const { return serviceCode_; }
  void setServiceCode(std::string code) { serviceCode_ = std::move(code); }

  // --- hooks filled by later layers --------------------------------------
  // Error handler for failures that are not sharing conflicts (a missing
  // file). The default raises the error as an exception.
  std::function<ErrorAnswer(const storage::ErrorDescription&)> errorHandler;
  // The password prompt guarding the emergency exit; true when the operator
  // gave the service code. Defaults to HA with serviceCode(); when emptied
  // the exit is refused.
  std::function<bool(Console&)> emergencyPassword;
  // Records an emergency exit in the error log (text, requesting routine).
  std::function<void(const std::string& text, const Caller& caller)> emergencyLog;
  // A clock on the screen (the main menu's): redrawn before every key
  // request and, on a real terminal, every second while a key is awaited.
  std::function<void(Console&)> clockTick;
  // Writes one audited action to the activity log (text, code page 852);
  // nothing is recorded while it is empty.
  std::function<void(const std::string& text)> activityLog;
  // Set when nobody sits at the console (a scheduled run): questions are
  // answered and logged instead of waited for. Owned by the program.
  Unattended* unattended = nullptr;

 private:
  std::optional<int> takeKey(int timeoutMs);
  std::optional<int> takeClockedKey(int timeoutMs);
  int waitKeyFor(int timeoutMs);
  // The backend is about to read a key: the screen must be visible.
  void requestKey();
  void present();
  void screenChanged() override;

  std::unique_ptr<Backend> backend_;
  Screen screen_;
  FlushThrottle throttle_;
  std::string colourText_ = "W/N,N/W";
  ColourSet colours_;
  bool insert_ = false;
  // Queued keys keep the modifiers they arrived with (none when the
  // program queued them).
  struct Queued {
    int code;
    unsigned shift;
  };
  std::deque<Queued> typeAhead_;
  std::map<int, KeyHandler> bindings_;
  int runningBinding_ = 0;
  int lastKey_ = 0;
  unsigned shift_ = 0;
  int mouseRow_ = -1, mouseCol_ = -1;
  int batch_ = 0;
  Device device_ = Device::Screen;
  bool tonesOn_ = true;
  bool finished_ = false;
  std::string serviceCode_;
};

// The service code from POBRANIE_SERVICE_CODE (UTF-8, upper-cased, one to
// six characters), otherwise the built-in default.
std::string serviceCodeFromEnvironment();

// Saves the colour, cursor shape and position on entry and puts them back
// on exit: the frame of every pop-up.
class ConsoleStateGuard {
 public:
  explicit ConsoleStateGuard(Console& c)
      : c_(c), colour_(c.colourText()), shape_(c.cursorShape()), row_(c.screen().row()), col_(c.screen().col()) {}
  ~ConsoleStateGuard() {
    c_.setColour(colour_);
    c_.setCursorShape(shape_);
    c_.screen().setCursor(row_, col_);
  }
  ConsoleStateGuard(const ConsoleStateGuard&) = delete;
  ConsoleStateGuard& operator=(const ConsoleStateGuard&) = delete;

 private:
  Console& c_;
  std::string colour_;
  int shape_, row_, col_;
};

// Sets the field reader's confirm setting (a full field waits for Enter)
// for a scope and puts the previous one back however the scope ends.
class ConfirmSetting {
 public:
  ConfirmSetting(Console& c, bool on) : c_(c), old_(c.confirm) { c.confirm = on; }
  ~ConfirmSetting() { c_.confirm = old_; }
  ConfirmSetting(const ConfirmSetting&) = delete;
  ConfirmSetting& operator=(const ConfirmSetting&) = delete;

 private:
  Console& c_;
  bool old_;
};

}  // namespace console
