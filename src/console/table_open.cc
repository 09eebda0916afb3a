#include "console/table_open.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "console/boxes.h"
#include "console/keys.h"
#include "console/text_wrap.h"
#include "console/unattended.h"
#include "storage/codepage.h"
#include "storage/dos_path.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;

namespace {

std::string_view trim(std::string_view s) { return storage::trimBlanks(s); }

// Refused: the file system denied access (permissions), which no wait
// mends; Missing: any other failure that is not another station's use.
enum class Attempt { Open, Busy, Missing, Refused };

Attempt tryOpen(storage::Runtime& rt, std::string_view file, char mode, std::string_view alias) {
  storage::OpenOptions options;
  options.exclusive = !(mode == 'S' || mode == 'R' || mode == 'F');
  options.readOnly = mode == 'R';
  auto& ws = rt.workspace;
  switch (ws.use(file, options, alias)) {
    case storage::OpenStatus::Ok:
      break;
    case storage::OpenStatus::SharingViolation:
      return Attempt::Busy;
    case storage::OpenStatus::AccessDenied:
      return Attempt::Refused;
    case storage::OpenStatus::NotFound:
    case storage::OpenStatus::OtherError:
      return Attempt::Missing;
  }
  if (mode == 'F' && !ws.current()->lockFile()) {
    ws.close();
    ws.setNetErr(true);
    return Attempt::Busy;
  }
  return Attempt::Open;
}

// The error handler decides about a table that cannot be opened for a reason
// other than another station's use. True: try again.
bool askErrorHandler(Console& c, storage::Runtime& rt, std::string_view file, bool refused) {
  storage::ErrorDescription d;
  d.genCode = storage::GenCode::Open;
  d.subsystem = "DBFNTX";
  d.subCode = 1001;
  d.osCode = rt.workspace.lastOsError() ? storage::dosErrorCode(rt.workspace.lastOsError()) : 2;
  d.accessRefused = refused;
  d.description = "Open error";
  // Named as the storage layer names files in its own errors, so that one
  // report never shows one directory two ways.
  const auto native = rt.workspace.resolveTable(file);
  d.fileName = native ? *native : std::string(file);
  d.operation = "USE";
  d.canRetry = true;
  d.canDefault = true;
  return c.errorHandler(d) == ErrorAnswer::Retry;
}

// The end of a lock wait in an unattended run; none on an attended one.
class LockDeadline {
 public:
  explicit LockDeadline(const Console& c)
      : on_(c.unattended != nullptr),
        end_(std::chrono::steady_clock::now() +
             std::chrono::milliseconds(on_ ? static_cast<long long>(c.unattended->lockWaitSeconds * 1000) : 0)) {}
  bool passed() const { return on_ && std::chrono::steady_clock::now() >= end_; }

 private:
  bool on_;
  std::chrono::steady_clock::time_point end_;
};

// The one-line notice of the lock routines, shown while the retry loop runs.
class LockNotice {
 public:
  explicit LockNotice(Console& c) : c_(c), state_(c) {
    const std::string text = waitingLine(false);
    const int w = static_cast<int>(text.size()), col = centredColumn(w);
    c.setColour("N/W");
    c.setCursorShape(kCursorHidden);
    saved_ = c.screen().save(10, col - 1, 12, col + w);
    Attr attr = ColourSet::parse("N/W").standard();
    drawBox(c.screen(), 10, col - 1, 12, col + w, attr);
    c.screen().write(11, col, text, attr);
    c.refresh();
  }
  ~LockNotice() {
    c_.screen().restore(saved_);
    c_.refresh();
  }

 private:
  Console& c_;
  ConsoleStateGuard state_;
  SavedRect saved_;
};

// Retries `attempt` until it succeeds; shows the notice after the first
// refusal. Another station's lock is short-lived, so the retries are fast
// but leave the processor to others.
// Unattended, the wait lasts the run's lock wait at most: then the work in
// progress ends, as it cannot go on without the lock.
template <typename F>
void retryWithNotice(Console& c, storage::WorkArea& area, F attempt) {
  if (attempt()) return;
  LockNotice notice(c);
  const LockDeadline deadline(c);
  while (!attempt()) {
    if (deadline.passed()) {
      const std::string text = blockedFileLine(storage::cp852::fromUtf8(area.table().path()));
      logUnattended(c, text);
      throw UnattendedStop(storage::cp852::toUtf8(text));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

storage::WorkArea& currentArea(storage::Runtime& rt, const char* routine) {
  storage::WorkArea* area = rt.workspace.current();
  if (!area) storage::raise(storage::GenCode::NoTable, "No table in use", {}, routine);
  return *area;
}

}  // namespace

std::string waitingLine(bool cancellable) {
  return cancellable ? std::string(" Oczekiwanie na dostęp do danych ...   <Esc> - rezygnacja "_cp)
                     : std::string(" Oczekiwanie na dostęp do danych ... "_cp);
}

std::string blockedFileLine(std::string_view file) { return "Blokowany plik : "_cp + std::string(trim(file)); }

bool USE_(Console& c, storage::Runtime& rt, std::string_view file, std::string_view mode, std::string_view alias,
          std::source_location where) {
  ConsoleStateGuard state(c);
  c.setColour("N/W");
  file = trim(file);
  const bool cancellable = mode.find('!') == std::string_view::npos;
  const char first =
      mode.empty() ? 'E' : static_cast<char>(storage::cp852::toUpper(static_cast<unsigned char>(mode[0])));

  auto attempt = [&]() -> bool {
    for (;;) {
      const Attempt result = tryOpen(rt, file, first, alias);
      switch (result) {
        case Attempt::Open:
          return true;
        case Attempt::Busy:
          return false;
        case Attempt::Missing:
        case Attempt::Refused:
          if (!askErrorHandler(c, rt, file, result == Attempt::Refused)) throw ErrorAnswer::Default;
      }
    }
  };

  try {
    return waitWithNotice(c, rt, file, cancellable, attempt, where);
  } catch (ErrorAnswer) {
    return false;
  }
}

bool waitWithNotice(Console& c, storage::Runtime& rt, std::string_view file, bool cancellable,
                    const std::function<bool()>& attempt, std::source_location where) {
  ConsoleStateGuard state(c);
  file = trim(file);
  const std::string line1 = waitingLine(cancellable);
  // A long path goes on further lines rather than out of the screen.
  const std::vector<std::string> names = wrapAtBlanks(blockedFileLine(file), 77);
  int w = static_cast<int>(line1.size());
  for (const auto& l : names) w = std::max(w, static_cast<int>(l.size()));
  const int col = centredColumn(w), bottom = 13 + static_cast<int>(names.size()) - 1;
  Screen& s = c.screen();
  const Attr attr = ColourSet::parse("N/W").standard();
  auto drawNotice = [&] {
    drawBox(s, 10, col - 1, bottom, col + w, attr);
    s.write(11, col + (w - static_cast<int>(line1.size())) / 2, line1, attr);
    for (std::size_t i = 0; i < names.size(); ++i)
      s.write(12 + static_cast<int>(i), col + (w - static_cast<int>(names[i].size())) / 2, names[i], attr);
  };

  const SavedRect saved = s.save(10, col - 1, bottom, col + w);
  if (attempt()) return true;
  c.setCursorShape(kCursorHidden);
  drawNotice();
  const LockDeadline deadline(c);
  for (;;) {
    if (deadline.passed()) {
      // Unattended: given up as Esc would give it up; a wait that cannot be
      // given up ends the work in progress.
      s.restore(saved);
      logUnattended(c, {line1, names.front()});
      if (cancellable) return false;
      throw UnattendedStop(storage::cp852::toUtf8(blockedFileLine(file)));
    }
    // Unattended, nobody presses Esc: the retries are only paced.
    int k = 0;
    if (c.unattended)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    else
      k = c.waitKey(1.0);
    if (k == key::Esc) {
      if (cancellable) {
        s.restore(saved);
        return false;
      }
      s.restore(saved);
      if (QTN(c, "Awaryjne wyjście z programu ?"_cp) && c.emergencyPassword && c.emergencyPassword(c)) {
        rt.workspace.closeAll();
        s.clear(c.standard());
        s.setCursor(0, 0);
        if (c.emergencyLog)
          c.emergencyLog("Blokada dostępu do zbioru "_cp + std::string(file) + ".",
                         Caller{where.function_name(), static_cast<int>(where.line())});
        throw ProgramExit{1};
      }
      drawNotice();
    }
    if (attempt()) {
      s.restore(saved);
      return true;
    }
  }
}

void RBLOK(Console& c, storage::Runtime& rt) {
  storage::WorkArea& area = currentArea(rt, "RBLOK");
  retryWithNotice(c, area, [&] { return area.lockRecord(); });
}

void FBLOK(Console& c, storage::Runtime& rt) {
  storage::WorkArea& area = currentArea(rt, "FBLOK");
  retryWithNotice(c, area, [&] { return area.lockFile(); });
}

void APPE_BLOK(Console& c, storage::Runtime& rt) {
  storage::WorkArea& area = currentArea(rt, "APPE_BLOK");
  retryWithNotice(c, area, [&] { return area.append(); });
}

bool DIR_EXIST(storage::Runtime& rt, std::string_view path) {
  std::string p(trim(path));
  if (!p.empty() && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  if (!p.empty() && p.back() == ':') p += '\\';
  if (p.empty()) return false;
  auto native = rt.workspace.resolve(p);
  if (!native) return false;
  return storage::platform::directoryExists(*native);
}

namespace {

// Replaces the selected area's index list by the given files, in order.
void attachIndexes(storage::Runtime& rt, const std::vector<std::string>& indexes) {
  if (indexes.empty() || !rt.workspace.current()) return;
  rt.workspace.current()->clearOrders();
  for (const auto& index : indexes) rt.workspace.openIndex(index);
  rt.workspace.current()->goTop();
}

}  // namespace

bool WE_SL(Console& c, storage::Runtime& rt, std::string_view file, const std::vector<std::string>& indexes) {
  auto& ws = rt.workspace;
  const int previous = ws.selected();
  int area = ws.areaOf("SL");
  ws.select(area != 0 ? area : 0);
  if (USE_(c, rt, file, "S!", "SL")) attachIndexes(rt, indexes);
  ws.select(previous);
  return true;
}

void closeSL(storage::Runtime& rt) {
  auto& ws = rt.workspace;
  int area = ws.areaOf("SL");
  if (area == 0) return;
  storage::Workspace::SelectGuard guard(ws, area);
  ws.close();
}

bool USB(Console& c, storage::Runtime& rt, std::string_view file, std::string_view mode, std::string_view alias,
         const std::vector<std::string>& indexes, std::source_location where) {
  if (!USE_(c, rt, file, mode, alias, where)) return false;
  attachIndexes(rt, indexes);
  return true;
}

}  // namespace console
