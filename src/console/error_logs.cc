// The two log tables: ERR_LOG (emergency exits) and INFO_LOG (audited
// actions). Both are opened per record in a free work area, so the table
// the caller works on stays open and selected, and closed at once.
#include <filesystem>

#include "console/clock.h"
#include "console/error_handler.h"
#include "console/table_open.h"
#include "storage/platform/file.h"

namespace console {

namespace {

// Puts a value into a log field when the table has it, converting between
// text and number when the installation declared the field the other way.
// A value that does not fit is left out: a log never stops the program.
void putField(storage::WorkArea& area, std::string_view name, const storage::Value& v) {
  const int pos = area.fieldPos(name);
  if (pos == 0) return;
  const char type = area.field(pos).type;
  storage::Value value = v;
  if (type == 'C' && v.isNumeric()) value = storage::Value::character(std::to_string(static_cast<long long>(v.num())));
  if (type == 'N' && v.isCharacter()) value = storage::Value::number(std::atof(v.text().c_str()));
  try {
    area.put(pos, value);
  } catch (const storage::Error&) {
  }
}

bool tableExists(storage::Runtime& rt, const std::string& path) {
  auto native = rt.workspace.resolveTable(path);
  return native && storage::platform::fileExists(*native);
}

bool fileExists(storage::Runtime& rt, const std::string& path) {
  auto native = rt.workspace.resolve(path);
  return native && storage::platform::fileExists(*native);
}

// Selects a free area for the scope and gives the caller's selection back.
class FreeArea {
 public:
  explicit FreeArea(storage::Workspace& ws) : ws_(ws), previous_(ws.selected()) { ws.select(0); }
  ~FreeArea() {
    try {
      if (ws_.current()) ws_.close();
    } catch (...) {
    }
    ws_.select(previous_);
  }
  FreeArea(const FreeArea&) = delete;
  FreeArea& operator=(const FreeArea&) = delete;

 private:
  storage::Workspace& ws_;
  int previous_;
};

}  // namespace

void RAP_ERR(ErrorSystem& es, const std::string& text, const std::string& routine, int line) {
  storage::Runtime& rt = es.runtime();
  const std::string path = es.station.stationDir + "ERR_LOG.DBF";
  try {
    if (!tableExists(rt, path)) return;
    FreeArea area(rt.workspace);
    if (!USE_(es.console(), rt, path, "E")) return;
    APPE_BLOK(es.console(), rt);
    storage::WorkArea& log = *rt.workspace.current();
    const LocalTime now = localNow();
    putField(log, "DATA", storage::Value::date(now.date));
    putField(log, "CZAS", storage::Value::character(now.timeText()));
    putField(log, "STA", storage::Value::number(es.station.workstation));
    putField(log, "OPE", storage::Value::character(es.station.operatorCode));
    putField(log, "OPIS", storage::Value::character(text));
    putField(log, "PROCEDURA", storage::Value::character(routine));
    putField(log, "LINIA", storage::Value::number(line));
  } catch (const storage::Error&) {
    // A damaged or unwritable log is skipped without a message.
  }
}

bool INFO_LOG(ErrorSystem& es, const std::string& text, const std::string& alias) {
  storage::Runtime& rt = es.runtime();
  if (es.station.priority >= 10) return true;
  const std::string dir = es.station.logDir;
  if (!fileExists(rt, dir + "INFO_L_O.NTX")) return true;
  auto& ws = rt.workspace;
  const int concerned = alias.empty() ? ws.selected() : ws.areaOf(alias);
  try {
    FreeArea area(ws);
    storage::OpenOptions shared;
    if (ws.use(dir + "INFO_LOG", shared) != storage::OpenStatus::Ok) return true;
    if (es.attachIndexes) es.attachIndexes(rt, {dir + "INFO_L_T", dir + "INFO_L_O"});
    APPE_BLOK(es.console(), rt);
    storage::WorkArea& log = *ws.current();
    const LocalTime now = localNow();
    putField(log, "DATA", storage::Value::date(now.date));
    putField(log, "CZAS", storage::Value::character(now.timeText()));
    putField(log, "STANOWISKO", storage::Value::number(es.station.workstation));
    putField(log, "OPERATOR", storage::Value::character(es.station.operatorCode));
    putField(log, "OPIS", storage::Value::character(text));
    if (storage::WorkArea* from = concerned != 0 ? ws.area(concerned) : nullptr) {
      static constexpr std::pair<const char*, const char*> kCopied[] = {
          {"INDEKS", "INDEKS"}, {"NR_MAG", "MAGAZYN"}, {"NR_KON", "FIRMA"}};
      for (const auto& [source, target] : kCopied)
        if (from->fieldPos(source) != 0) putField(log, target, from->get(source));
    }
    log.unlock();
  } catch (const storage::Error&) {
  }
  return true;
}

}  // namespace console
