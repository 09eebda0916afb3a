#include "console/console.h"

#include <chrono>
#include <utility>

namespace console {

Console::Console(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  colours_ = ColourSet::parse(colourText_);
  errorHandler = [](const storage::ErrorDescription& d) -> ErrorAnswer { throw storage::Error(d); };
}

Console::~Console() {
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
  for (char c : text) typeAhead_.push_back(static_cast<unsigned char>(c));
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
    int k = typeAhead_.front();
    typeAhead_.pop_front();
    return k;
  }
  auto ev = backend_->readKey(timeoutMs);
  if (!ev) return std::nullopt;
  shift_ = ev->shift;
  if (ev->mouseRow >= 0) {
    mouseRow_ = ev->mouseRow;
    mouseCol_ = ev->mouseCol;
  }
  return ev->code;
}

int Console::waitKeyFor(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    backend_->keyRequest(screen_);
    int remaining = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      remaining = left > 0 ? static_cast<int>(left) : 1;
    }
    auto k = takeKey(remaining);
    if (!k) return 0;
    lastKey_ = *k;
    auto it = bindings_.find(*k);
    // A handler does not re-enter itself through its own key.
    if (it == bindings_.end() || runningBinding_ == *k) return *k;
    KeyHandler handler = it->second;
    int outer = std::exchange(runningBinding_, *k);
    try {
      handler(*this);
    } catch (...) {
      runningBinding_ = outer;
      throw;
    }
    runningBinding_ = outer;
    if (timeoutMs >= 0 && Clock::now() >= deadline) return 0;
  }
}

int Console::waitKey() { return waitKeyFor(-1); }

int Console::waitKey(double seconds) {
  if (seconds <= 0) seconds = 0.001;
  return waitKeyFor(static_cast<int>(seconds * 1000.0 + 0.5));
}

int Console::pollKey() {
  backend_->keyRequest(screen_);
  auto k = takeKey(0);
  if (!k) return 0;
  lastKey_ = *k;
  return *k;
}

int Console::nextKey() {
  backend_->keyRequest(screen_);
  if (typeAhead_.empty()) {
    // A key the operator already typed stays queued for the next read.
    auto k = takeKey(0);
    if (!k) return 0;
    typeAhead_.push_front(*k);
  }
  return typeAhead_.front();
}

void Console::refresh() {
  if (batch_ == 0) backend_->present(screen_);
}

void Console::dispEnd() {
  if (batch_ > 0 && --batch_ == 0) backend_->present(screen_);
}

void Console::tone(double frequency, double ticks) {
  if (tonesOn_) backend_->tone(frequency, ticks);
}

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  backend_->finish(screen_);
}

}  // namespace console
