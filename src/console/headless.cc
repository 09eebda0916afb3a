/*
 * Drives the console without a terminal. Keys come from a script, given up front or read line by
 * line from a stream, and each key request writes the whole screen as a numbered frame to an
 * optional frames file. parseKeyEvents reads "{{" as a brace, "{Name}" as a named key and
 * "{Name@row,col}" as a mouse event, ignores line breaks, and turns other UTF-8 characters into
 * code page 852 bytes. readKey serves queued events, then the stream; once both are exhausted, an
 * untimed read ends the program with kScriptExhausted.
 */
#include "console/headless.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "console/keys.h"
#include "storage/codepage.h"

namespace console {

namespace {

// Whether bytes (or the writer's end) can be read from the stream within
// `waitMs` (-1: without limit): 1 yes, 0 not in time, -1 interrupted.
int awaitStream(int fd, int waitMs) {
#ifdef _WIN32
  // Pipes have no poll(): the pipe is looked into every few milliseconds.
  const HANDLE pipe = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  // Without a limit, until is never checked, because the loop compares it only when waitMs is not
  // negative.
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(waitMs < 0 ? 0 : waitMs);
  for (;;) {
    DWORD available = 0;
    // A failed peek counts as readable, so the read that follows meets the pipe's end.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0) return 1;
    if (waitMs >= 0 && GetTickCount64() >= until) return 0;
    Sleep(10);
  }
#else
  pollfd p{fd, POLLIN, 0};
  const int ready = ::poll(&p, 1, waitMs);
  // Other poll errors also report ready, so the following read meets the error itself. EINTR lets
  // the caller wait again.
  if (ready < 0) return errno == EINTR ? -1 : 1;
  return ready == 0 ? 0 : 1;
#endif
}

long readStream(int fd, char* buf, unsigned n) {
#ifdef _WIN32
  return _read(fd, buf, n);
#else
  return static_cast<long>(::read(fd, buf, n));
#endif
}

void closeStream(int fd) {
#ifdef _WIN32
  _close(fd);
#else
  ::close(fd);
#endif
}

}  // namespace

std::vector<int> parseKeyScript(std::string_view s) {
  std::vector<int> codes;
  for (const KeyEvent& e : parseKeyEvents(s)) codes.push_back(e.code);
  return codes;
}

std::vector<KeyEvent> parseKeyEvents(std::string_view s) {
  std::vector<KeyEvent> keys;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '{') {
      if (i + 1 < s.size() && s[i + 1] == '{') {
        keys.push_back(KeyEvent{'{'});
        i += 2;
        continue;
      }
      auto close = s.find('}', i + 1);
      if (close == std::string_view::npos)
        throw ScriptError("unclosed '{' in key script at offset " + std::to_string(i));
      std::string_view name = s.substr(i + 1, close - i - 1);
      // A mouse event at a cell: "{LeftDown@ROW,COL}" (0-based).
      if (auto at = name.find('@'); at != std::string_view::npos) {
        auto mouse = key::fromName(name.substr(0, at));
        const std::string where(name.substr(at + 1));
        int row = -1, col = -1;
        // The name must be a mouse event between MouseMove and RightDouble, followed by two
        // integers. "{LeftDown@3,10}" gives row 3, column 10.
        if (!mouse || *mouse < key::MouseMove || *mouse > key::RightDouble ||
            std::sscanf(where.c_str(), "%d,%d", &row, &col) != 2)
          throw ScriptError("bad mouse event in key script: {" + std::string(name) + "}");
        keys.push_back(KeyEvent{*mouse, 0u, row, col});
        i = close + 1;
        continue;
      }
      auto code = key::fromName(name);
      if (!code) throw ScriptError("unknown key name in key script: {" + std::string(name) + "}");
      // Ctrl with a letter shares its code with a cursor key; the Ctrl state
      // tells them apart, as it does on a terminal.
      const bool ctrlLetter = name.size() == 6 && name.substr(0, 5) == "Ctrl-";
      keys.push_back(KeyEvent{*code, ctrlLetter ? unsigned(kCtrl) : 0u, -1, -1});
      i = close + 1;
      continue;
    }
    // decodeUtf8 advances i past the whole character.
    char32_t cp = storage::cp852::decodeUtf8(s, i);
    int b = storage::cp852::fromCodePoint(cp);
    if (b < 0) throw ScriptError("key script character has no code page 852 form");
    keys.push_back(KeyEvent{b});
  }
  return keys;
}

std::string frameText(const Screen& screen) {
  std::string text;
  for (int r = 0; r < Screen::kRows; ++r) {
    text += screen.rowText(r);
    text += '\n';
  }
  return text;
}

HeadlessBackend::HeadlessBackend(std::vector<int> keys, const std::string& framesPath)
    : HeadlessBackend(std::vector<KeyEvent>(), framesPath) {
  for (int k : keys) keys_.push_back(KeyEvent{k});
}

HeadlessBackend::HeadlessBackend(std::vector<KeyEvent> keys, const std::string& framesPath)
    : keys_(keys.begin(), keys.end()) {
  // An empty path writes no frames, and writeLine then does nothing.
  if (!framesPath.empty()) {
    out_ = std::fopen(framesPath.c_str(), "w");
    if (!out_) throw std::runtime_error("cannot write frames file " + framesPath + ": " + std::strerror(errno));
  }
}

HeadlessBackend::~HeadlessBackend() {
  if (out_) std::fclose(out_);
  if (stream_ >= 0) closeStream(stream_);
}

// The backend owns the descriptor: it closes any earlier stream now and this one in the
// destructor.
void HeadlessBackend::followStream(int fd) {
  if (stream_ >= 0) closeStream(stream_);
  stream_ = fd;
}

// Reads until an event is queued, the stream ends or the time runs out; a negative timeoutMs waits
// without limit. The result tells whether events are queued.
bool HeadlessBackend::receive(int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  while (stream_ >= 0 && keys_.empty()) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      wait = static_cast<int>(left.count());
    }
    const int ready = awaitStream(stream_, wait);
    // An interrupted wait is retried, and the remaining time is recomputed.
    if (ready < 0) continue;
    if (ready == 0) return false;
    char buf[4096];
    const long n = readStream(stream_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A read of zero bytes or an error closes the stream, and the unterminated rest is parsed as a
    // final line.
    if (n <= 0) {
      // The writer is done: what is left counts as a last line.
      closeStream(stream_);
      stream_ = -1;
      for (const KeyEvent& e : parseKeyEvents(partial_)) keys_.push_back(e);
      partial_.clear();
      break;
    }
    partial_.append(buf, static_cast<std::size_t>(n));
    // Whole lines only, so that a key name or a letter is never cut in two.
    const std::size_t end = partial_.rfind('\n');
    // Example: "ab\n{En" parses "ab\n" and keeps "{En" until its line ends.
    if (end == std::string::npos) continue;
    for (const KeyEvent& e : parseKeyEvents(std::string_view(partial_).substr(0, end + 1))) keys_.push_back(e);
    partial_.erase(0, end + 1);
  }
  return !keys_.empty();
}

void HeadlessBackend::writeLine(const std::string& line) {
  if (!out_) return;
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

void HeadlessBackend::keyRequest(const Screen& screen) {
  ++frames_;
  // Frames are numbered from 1, one for each key request.
  writeLine("--- frame " + std::to_string(frames_) + " ---\n" + frameText(screen));
}

std::optional<KeyEvent> HeadlessBackend::readKey(int timeoutMs) {
  // A zero timeout returns at once and leaves even queued keys untaken.
  if (timeoutMs == 0) return std::nullopt;
  // A timed read with nothing typed in its time gets no key; a closed
  // stream leaves the script's own rules.
  if (keys_.empty() && stream_ >= 0 && !receive(timeoutMs) && stream_ >= 0) return std::nullopt;
  if (!keys_.empty()) {
    KeyEvent ev = keys_.front();
    keys_.pop_front();
    return ev;
  }
  // An untimed read with nothing left ends the program; a timed one sleeps out its time and gets
  // no key.
  if (timeoutMs < 0) throw ProgramExit{kScriptExhausted};
  std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  return std::nullopt;
}

void HeadlessBackend::tone(double frequency, double ticks) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "--- tone %g Hz, %g ticks ---\n", frequency, ticks);
  // Tones are recorded in the frames file instead of sounding.
  writeLine(buf);
}

void HeadlessBackend::finish(const Screen& screen) { writeLine("--- final ---\n" + frameText(screen)); }

}  // namespace console
