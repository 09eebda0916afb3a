/*
 * Maps numbered work area slots (1..kMaxAreas) to open tables, resolving DOS-style paths through
 * the drive map and, when set, through private copies. use and close act on the selected slot, and
 * closeAll walks every slot. appendFrom opens its source in a temporary free slot, copies matching
 * records into the selected area by field name, and frees that slot on every exit. Open failures
 * in use set the network-error flag and OS error instead of raising.
 */
#include "storage/workspace.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/platform/file.h"

namespace storage {

Workspace::Workspace(Settings& settings, DriveMap drives) : settings_(settings), drives_(std::move(drives)) {}

// Each area is reset inside its own try, so an exception from destroying one area is swallowed and
// the remaining areas are still destroyed.
Workspace::~Workspace() {
  for (auto& a : areas_) {
    try {
      a.reset();
    } catch (...) {
    }
  }
}

std::optional<std::string> Workspace::resolve(std::string_view path) const {
  std::optional<std::string> native = resolvePath(path, drives_);
  // Only a path that resolved is redirected; an unmapped drive stays nullopt even with private
  // copies set.
  if (native && copies_) return copies_->redirect(*native);
  return native;
}

std::optional<std::string> Workspace::resolveTable(std::string_view path) const {
  return resolve(withDefaultExtension(path, ".DBF"));
}

void Workspace::select(int area) {
  // With 0, firstFreeArea raises Limit before the range check when all slots are taken.
  if (area == 0) area = firstFreeArea();
  if (area < 1 || area > kMaxAreas)
    raise(GenCode::Bound, "Work area " + std::to_string(area) + " out of range", {}, "select");
  selected_ = area;
}

bool Workspace::select(std::string_view alias) {
  int n = areaOf(alias);
  if (n == 0) return false;
  selected_ = n;
  return true;
}

int Workspace::areaOf(std::string_view alias) const {
  // Aliases are compared in upper case with trailing spaces dropped, so "cust  " finds the area
  // opened as CUST; the result is the 1-based area number.
  std::string wanted = cp852::upper(alias);
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  for (int i = 0; i < kMaxAreas; ++i)
    if (areas_[i] && areas_[i]->alias() == wanted) return i + 1;
  return 0;
}

WorkArea* Workspace::byAlias(std::string_view alias) {
  int n = areaOf(alias);
  return n ? areas_[n - 1].get() : nullptr;
}

int Workspace::firstFreeArea() const {
  for (int i = 0; i < kMaxAreas; ++i)
    if (!areas_[i]) return i + 1;
  raise(GenCode::Limit, "No free work area", {}, "select");
}

OpenStatus Workspace::use(std::string_view path, const OpenOptions& options, std::string_view alias) {
  // The selected area is closed before anything else, so a failed open leaves it empty. It also
  // lets the same alias be reopened in the same area without a duplicate-alias error.
  close();
  netErr_ = false;
  lastOsError_ = 0;
  auto native = resolveTable(path);
  if (!native) {
    netErr_ = true;
    lastOsError_ = ENOENT;
    return OpenStatus::NotFound;
  }
  std::string name = alias.empty() ? baseNameUpper(*native) : cp852::upper(alias);
  if (int other = areaOf(name); other != 0) raise(GenCode::DupAlias, "Alias already in use: " + name, *native, "use");
  std::unique_ptr<DbfTable> table;
  int osError = 0;
  OpenStatus status = DbfTable::open(*native, options, &table, &osError);
  if (status != OpenStatus::Ok) {
    netErr_ = true;
    lastOsError_ = osError;
    return status;
  }
  // The slot is filled only when the open succeeded.
  areas_[selected_ - 1] = std::make_unique<WorkArea>(std::move(table), name, settings_);
  return OpenStatus::Ok;
}

void Workspace::close() {
  auto& slot = areas_[selected_ - 1];
  if (!slot) return;
  // Write pending changes while errors can still be reported.
  slot->flushAll();
  slot.reset();
}

void Workspace::closeAll() {
  for (int i = 1; i <= kMaxAreas; ++i) {
    if (!areas_[i - 1]) continue;
    selected_ = i;
    close();
  }
  selected_ = 1;
}

void Workspace::create(std::string_view path, const Structure& structure) {
  auto native = resolveTable(path);
  if (!native) raise(GenCode::Create, "Create error: drive not mapped", std::string(path), "create", 15);
  DbfTable::create(*native, structure)->flush(true);
}

std::uint32_t Workspace::appendFrom(std::string_view sourcePath, const RecordCondition& condition) {
  WorkArea* target = current();
  if (!target) raise(GenCode::NoTable, "No table in use", {}, "append from");
  auto native = resolveTable(sourcePath);
  if (!native) raise(GenCode::Open, "Open error", std::string(sourcePath), "append from", 2);
  // A shared table appended to itself would meet its own new records and
  // never reach the end.
  if (platform::sameFile(*native, target->table().path()))
    raise(GenCode::Open, "Open error: cannot append a table to itself", *native, "append from");

  std::unique_ptr<DbfTable> table;
  int osError = 0;
  OpenStatus status = DbfTable::open(*native, OpenOptions{false, true}, &table, &osError);
  if (status != OpenStatus::Ok)
    raise(GenCode::Open, "Open error", *native, "append from", osError ? dosErrorCode(osError) : 32);
  // CloseSource frees the temporary slot on every exit, including a raise inside the scan. It is
  // declared after the slot is filled, so it never resets a slot this call did not fill.
  const int sourceArea = firstFreeArea();
  areas_[sourceArea - 1] = std::make_unique<WorkArea>(std::move(table), "__APPFROM", settings_);
  struct CloseSource {
    Workspace& ws;
    int area;
    ~CloseSource() { ws.areas_[area - 1].reset(); }
  } closeSource{*this, sourceArea};
  WorkArea* source = areas_[sourceArea - 1].get();

  // Field pairs by name; fields missing on either side are skipped.
  std::vector<std::pair<int, int>> pairs;  // (source pos, target pos)
  // Pairs follow target field order; for example, target NAME at 1 and source NAME at 3 gives (3,
  // 1).
  for (int t = 1; t <= target->fieldCount(); ++t)
    if (int s = source->fieldPos(target->field(t).name); s != 0) pairs.emplace_back(s, t);

  std::uint32_t appended = 0;
  std::vector<char> record(target->recordBuffer().size());
  std::vector<std::pair<int, Value>> memos;
  // The source area stays selected during the scan so the condition reads its fields. The guard is
  // destroyed before CloseSource, so the selection is restored before the source slot is freed.
  SelectGuard guard(*this, sourceArea);
  source->evalRecords(condition, [&] {
    // The whole record is encoded before it is appended, so a value that
    // does not fit raises without leaving a half-filled record behind.
    std::fill(record.begin(), record.end(), ' ');
    memos.clear();
    for (auto [s, t] : pairs) {
      const char targetType = target->field(t).type;
      const char sourceType = source->field(s).type;
      // C and M accept each other; any other type must match exactly, so a mismatched field stays
      // blank.
      bool textual = targetType == 'C' || targetType == 'M';
      bool compatible = textual ? (sourceType == 'C' || sourceType == 'M') : sourceType == targetType;
      if (!compatible) continue;
      // Memo values cannot be encoded into the record bytes, so they are kept and put after the
      // append.
      if (targetType == 'M')
        memos.emplace_back(t, source->get(s));
      else
        target->encodeInto(t, source->get(s), record.data());
    }
    // append positions on a new blank record, whose buffer setRecordBytes then replaces as a
    // whole.
    if (!target->append()) raise(GenCode::AppendLock, "Append lock failed", target->table().path(), "append from", 32);
    target->setRecordBytes(record.data());
    for (const auto& [t, v] : memos) target->put(t, v);
    ++appended;
  });
  // Writes the buffer of the last appended record, which no later movement flushed.
  target->flush();
  return appended;
}

bool Workspace::erase(std::string_view path) {
  auto native = resolve(path);
  if (!native || !platform::fileExists(*native)) return false;
  // removeFile reports success as 0.
  return platform::removeFile(*native) == 0;
}

}  // namespace storage
