/*
 * Console ties a Backend, a Screen and a FlushThrottle together. Screen changes come back through
 * the ScreenListener callback and are shown when the throttle allows it and no dispBegin batch is
 * open. Key reads take from the type-ahead deque first and from the backend after it. waitKeyFor
 * adds the clock tick and key bindings on top: it runs a bound key's handler and then goes on
 * waiting. Every read path calls requestKey first, so the screen is shown before the backend
 * blocks, and finish presents the last frame only once.
 */
#include "console/console.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "console/password_prompt.h"
#include "storage/codepage.h"

namespace console {

Console::Console(std::unique_ptr<Backend> backend, FlushThrottle throttle)
    : backend_(std::move(backend)), throttle_(std::move(throttle)) {
  // The console registers itself so that every screen change reaches screenChanged; the destructor
  // unregisters it before calling finish.
  screen_.setListener(this);
  // Parsing the default colour text here makes standard() valid before any call to setColour.
  colours_ = ColourSet::parse(colourText_);
  errorHandler = [](const storage::ErrorDescription& d) -> ErrorAnswer { throw storage::Error(d); };
  serviceCode_ = serviceCodeFromEnvironment();
  // The lambda reads serviceCode() when it runs, so a later setServiceCode is honoured.
  emergencyPassword = [](Console& c) { return HA(c, c.serviceCode()); };
}

std::string serviceCodeFromEnvironment() {
  // Typed text is forced to upper case and the prompt holds six characters,
  // so a code outside that shape could never be given: it is not taken.
  if (const char* env = std::getenv("POBRANIE_SERVICE_CODE")) {
    // The text is converted to code page 852 before it is upper-cased, so the length check counts
    // single-byte characters; trailing blanks are dropped, so "abc  " becomes "ABC".
    std::string code = storage::cp852::upper(storage::cp852::fromUtf8(env));
    while (!code.empty() && code.back() == ' ') code.pop_back();
    if (!code.empty() && code.size() <= 6) return code;
  }
  return "TRAMEX";
}

Console::~Console() {
  // Detaching first stops screenChanged from being called while finish draws the last frame of a
  // console being destroyed.
  screen_.setListener(nullptr);
  // A destructor must not throw, so a backend failure during finish is swallowed.
  try {
    finish();
  } catch (...) {
  }
}

std::string Console::setColour(std::string_view text) {
  std::string previous = colourText_;
  colourText_ = std::string(text);
  colours_ = ColourSet::parse(text);
  return previous;
}

void Console::pushKeys(std::string_view text) {
  // The unsigned char cast keeps code page bytes above 127 positive, so byte 0xA5 queues as 165,
  // not -91.
  for (char c : text) typeAhead_.push_back(Queued{static_cast<unsigned char>(c), 0});
}

Console::KeyHandler Console::bindKey(int code, KeyHandler handler) {
  KeyHandler previous;
  if (auto it = bindings_.find(code); it != bindings_.end()) previous = it->second;
  if (handler)
    bindings_[code] = std::move(handler);
  else
    bindings_.erase(code);
  return previous;
}

std::optional<int> Console::takeKey(int timeoutMs) {
  if (!typeAhead_.empty()) {
    Queued k = typeAhead_.front();
    typeAhead_.pop_front();
    shift_ = k.shift;
    return k.code;
  }
  auto ev = backend_->readKey(timeoutMs);
  if (!ev) return std::nullopt;
  shift_ = ev->shift;
  // The mouse position is updated only when the event carries one, so a plain key keeps the last
  // known position.
  if (ev->mouseRow >= 0) {
    mouseRow_ = ev->mouseRow;
    mouseCol_ = ev->mouseCol;
  }
  return ev->code;
}

std::optional<int> Console::takeClockedKey(int timeoutMs) {
  if (!clockTick) return takeKey(timeoutMs);
  clockTick(*this);
  // When the backend is not real time, or keys are already queued, there is only the one tick and
  // a plain read.
  if (!backend_->realTime() || !typeAhead_.empty()) return takeKey(timeoutMs);
  // The wait goes in slices of at most a second, the clock redrawn and
  // shown between them.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int slice = 1000;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      // For a 2500 ms wait the slices are 1000, 1000 and 500 ms, and the clock is redrawn after
      // each empty one.
      slice = static_cast<int>(std::min<long long>(left, 1000));
    }
    if (auto k = takeKey(slice)) return k;
    // If the clock hook has been emptied in the meantime, the rest is a single plain read:
    // unlimited, or an immediate check for a timed wait.
    if (!clockTick) return takeKey(timeoutMs < 0 ? -1 : 0);
    clockTick(*this);
    present();
  }
}

int Console::waitKeyFor(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    requestKey();
    int remaining = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // An expired deadline gives a 1 ms read rather than -1, which would wait without limit.
      remaining = left > 0 ? static_cast<int>(left) : 1;
    }
    auto k = takeClockedKey(remaining);
    if (!k) return 0;
    lastKey_ = *k;
    auto it = bindings_.find(*k);
    // A handler does not re-enter itself through its own key.
    if (it == bindings_.end() || runningBinding_ == *k) return *k;
    KeyHandler handler = it->second;
    // Saving the outer binding lets handlers nest; it is put back on both the normal and the
    // exception path.
    int outer = std::exchange(runningBinding_, *k);
    try {
      handler(*this);
    } catch (...) {
      runningBinding_ = outer;
      throw;
    }
    runningBinding_ = outer;
    // After a handler runs, a timed wait ends with 0 once its deadline has passed; otherwise the
    // loop reads again.
    if (timeoutMs >= 0 && Clock::now() >= deadline) return 0;
  }
}

int Console::waitKey() { return waitKeyFor(-1); }

int Console::waitKey(double seconds) {
  // A non-positive time becomes 1 ms so the wait stays timed; rounding turns 1.2345 s into 1235
  // ms.
  if (seconds <= 0) seconds = 0.001;
  return waitKeyFor(static_cast<int>(seconds * 1000.0 + 0.5));
}

int Console::pollKey() {
  requestKey();
  auto k = takeKey(0);
  if (!k) return 0;
  lastKey_ = *k;
  return *k;
}

int Console::nextKey() {
  requestKey();
  if (typeAhead_.empty()) {
    // A key the operator already typed stays queued for the next read.
    auto k = takeKey(0);
    if (!k) return 0;
    // The key goes back to the front with its modifiers, so the next takeKey returns it exactly as
    // it arrived.
    typeAhead_.push_front(Queued{*k, shift_});
  }
  return typeAhead_.front().code;
}

int Console::peekKey() {
  requestKey();
  if (typeAhead_.empty()) {
    // This uses takeKey directly, so it blocks without limit and runs neither bindings nor the
    // clock.
    auto k = takeKey(-1);
    if (!k) return 0;
    typeAhead_.push_front(Queued{*k, shift_});
  }
  return typeAhead_.front().code;
}

void Console::requestKey() {
  backend_->keyRequest(screen_);
  throttle_.shown();
}

void Console::present() {
  backend_->present(screen_);
  throttle_.shown();
}

void Console::screenChanged() {
  // Changes made inside a batch or after finish are not shown here; the throttle decides when
  // enough time has passed.
  if (batch_ == 0 && !finished_ && throttle_.changed()) present();
}

void Console::showIfDue() {
  if (batch_ == 0 && !finished_ && throttle_.due()) present();
}

void Console::refresh() {
  if (batch_ == 0) present();
}

void Console::dispEnd() {
  // Only the outermost dispEnd presents the screen; a dispEnd with no open batch is ignored.
  if (batch_ > 0 && --batch_ == 0) present();
}

void Console::tone(double frequency, double ticks) {
  if (tonesOn_) backend_->tone(frequency, ticks);
}

void Console::finish() {
  // A second call does nothing, so the destructor can call finish after runProgram already has.
  if (finished_) return;
  finished_ = true;
  backend_->finish(screen_);
}

}  // namespace console
