#include "console/error_handler.h"

#include <cstdio>
#include <fstream>

#include "console/alert.h"
#include "console/boxes.h"
#include "console/clock.h"
#include "console/unattended.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

std::string ERRORMESSAGE(const storage::ErrorDescription& e) {
  std::string m = e.severity > storage::Severity::Warning ? "Error " : "Warning ";
  m += e.subsystem.empty() ? std::string("???") : e.subsystem;
  m += e.subCode != 0 ? "/" + std::to_string(e.subCode) : std::string("/???");
  if (!e.description.empty()) m += "  " + e.description;
  if (!e.fileName.empty())
    m += ": " + e.fileName;
  else if (!e.operation.empty())
    m += ": " + e.operation;
  return m;
}

std::vector<Caller> callersOf(const std::vector<storage::CallSite>& sites) {
  std::vector<Caller> callers;
  for (const auto& site : sites) callers.push_back({site.routine, site.line});
  return callers;
}

std::string reportFileName(int month, int day, int hour, int minute) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d.prn", month % 100, day % 100, hour % 100, minute % 100);
  return buf;
}

ErrorSystem::ErrorSystem(Console& c, storage::Runtime& rt) : c_(c), rt_(rt) {
  handler_ = [this](const storage::ErrorDescription& e) { return DEFERROR(e); };
}

ErrorAction ErrorSystem::handle(const storage::ErrorDescription& e) { return handler_(e); }

ErrorSystem::Handler ErrorSystem::setHandler(Handler h) {
  Handler previous = std::move(handler_);
  handler_ = std::move(h);
  return previous;
}

ErrorAction ErrorSystem::DEFERROR(const storage::ErrorDescription& e) {
  using storage::GenCode;
  if (e.genCode == GenCode::ZeroDiv) return ErrorAction::Substitute;
  if (e.genCode == GenCode::Open && (e.osCode == 32 || e.osCode == 5) && e.canDefault && !e.accessRefused) {
    rt_.workspace.setNetErr(true);
    return ErrorAction::Default;
  }
  if (e.genCode == GenCode::AppendLock && e.canDefault) {
    rt_.workspace.setNetErr(true);
    return ErrorAction::Default;
  }

  std::string message = ERRORMESSAGE(e);
  // An error raised while the alert for another one is up (a bound key's
  // handler failing) must not stack alerts without end: it quits.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(++x) {}
    ~Depth() { --d; }
  } depth(depth_);
  if (c_.unattended) {
    // Nobody to ask: a table that cannot be opened is given up (the work
    // that needed it ends), anything else ends the run as Quit would.
    logUnattended(c_, e.osCode != 0 ? message + " (DOS Error " + std::to_string(e.osCode) + ")" : message);
    if (e.genCode == GenCode::Open && e.canDefault) return ErrorAction::Default;
  } else if (depth_ == 1) {
    std::vector<std::string> choices{"Quit"};
    if (e.canRetry) choices.emplace_back("Retry");
    if (e.canDefault) choices.emplace_back("Default");
    std::string shown = message;
    if (e.osCode != 0) {
      const std::string reason = storage::dosErrorText(e.osCode);
      shown += ";(DOS Error " + std::to_string(e.osCode) + (reason.empty() ? "" : ": " + reason) + ")";
    }
    int choice = 0;
    while (choice == 0) choice = ALERT(c_, shown, choices);
    const std::string& taken = choices[static_cast<std::size_t>(choice - 1)];
    if (taken == "Retry") return ErrorAction::Retry;
    if (taken == "Default") return ErrorAction::Default;
  }
  if (e.osCode != 0) message += " (DOS Error " + std::to_string(e.osCode) + ") ";
  quit(message);
}

void ErrorSystem::quit(const std::string& message) {
  std::vector<Caller> frames;
  if (callFrames) {
    try {
      frames = callFrames();
    } catch (...) {
      frames.clear();  // the report goes out without the chain rather than not at all
    }
  }
  const LocalTime now = localNow();
  const std::string name = reportFileName(now.date.month(), now.date.day(), now.hour, now.minute);
  if (auto path = rt_.workspace.resolve(station.stationDir + name)) {
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (out) {
      out << message << "\r\n";
      for (const Caller& f : frames) out << "Called from " << f.routine << "(" << f.line << ")  \r\n";
    }
  }
  // The terminal is given back first, so that the report stays readable on
  // it after the program has ended.
  try {
    c_.finish();
  } catch (...) {
  }
  if (c_.unattended) throw ProgramExit{1};  // the log has the message
  std::string err = "\r\n" + storage::cp852::toUtf8(message);
  for (const Caller& f : frames)
    err += "\r\nCalled from " + storage::cp852::toUtf8(f.routine) + "(" + std::to_string(f.line) + ")  ";
  err += "\r\n";
  std::fputs(err.c_str(), stderr);
  std::fflush(stderr);
  throw ProgramExit{1};
}

bool ErrorSystem::guarded(const std::function<void()>& op) {
  for (;;) {
    try {
      op();
      return true;
    } catch (const storage::Error& e) {
      // Here the operation can be run again or given up, whatever the
      // raising code knew about its caller.
      storage::ErrorDescription d = e.description();
      d.canRetry = true;
      d.canDefault = true;
      if (handle(d) != ErrorAction::Retry) return false;
    }
  }
}

bool ErrorSystem::runService(const std::function<void()>& command) {
  // Console routines reach the handler through ERRORSYS's hook, so swapping
  // it here covers them too.
  Handler previous = setHandler([this](const storage::ErrorDescription& e) -> ErrorAction { SERWISERROR(c_, e); });
  struct Restore {
    ErrorSystem& es;
    Handler& previous;
    ~Restore() {
      try {
        es.rt_.workspace.closeAll();
      } catch (...) {
      }
      es.setHandler(std::move(previous));
    }
  } restore{*this, previous};
  try {
    try {
      command();
    } catch (const storage::Error& e) {
      SERWISERROR(c_, e.description());
    }
  } catch (const ServiceAbort&) {
    return false;
  }
  return true;
}

void ERRORSYS(ErrorSystem& es) {
  es.console().errorHandler = [&es](const storage::ErrorDescription& e) -> ErrorAnswer {
    return es.handle(e) == ErrorAction::Retry ? ErrorAnswer::Retry : ErrorAnswer::Default;
  };
  storage::Runtime& rt = es.runtime();
  // Errors of stored expressions and of the table layer reach the same
  // handler; a substitute answer (zero divisor) yields 0.
  rt.errors.setHandler([&es](const storage::ErrorDescription& e) {
    switch (es.handle(e)) {
      case ErrorAction::Retry:
        return storage::ErrorAnswer::retry();
      case ErrorAction::Substitute:
        return storage::ErrorAnswer::substitute(storage::Value::number(0));
      case ErrorAction::Default:
        break;
    }
    return storage::ErrorAnswer::byDefault();
  });
  if (!es.callFrames) es.callFrames = [&rt] { return callersOf(rt.variables.callStack()); };
  if (!es.attachIndexes) {
    es.attachIndexes = [](storage::Runtime& r, const std::vector<std::string>& indexFiles) {
      for (const auto& f : indexFiles) r.workspace.openIndex(f);
    };
  }
  es.console().emergencyLog = [&es](const std::string& text, const Caller& caller) {
    RAP_ERR(es, text, caller.routine, caller.line);
  };
  // Accepted special passwords are audited actions.
  es.console().activityLog = [&es](const std::string& text) { INFO_LOG(es, text); };
}

void SERWISERROR(Console& c, const storage::ErrorDescription&) {
  c.tone(440, 2);
  QKE(c, "Błąd w wywołaniu lub wykonaniu funkcji !"_cp);
  throw ServiceAbort{};
}

}  // namespace console
