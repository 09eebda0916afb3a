#include "storage/write_transaction.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "storage/error.h"
#include "storage/platform/file.h"
#include "storage/platform/signals.h"
#include "storage/rollback_journal.h"
#include "storage/work_area.h"

namespace storage {

namespace {

// The bytes of pages `first` .. `last` (consecutive) as one range.
JournalRange rangeOf(const platform::FileStage& stage, std::uint64_t first, std::uint64_t last) {
  JournalRange r;
  r.offset = first * platform::FileStage::kPageBytes;
  r.before.reserve((last - first + 1) * platform::FileStage::kPageBytes);
  r.after.reserve((last - first + 1) * platform::FileStage::kPageBytes);
  for (std::uint64_t p = first; p <= last; ++p) {
    r.before.append(stage.before(p), platform::FileStage::kPageBytes);
    r.after.append(stage.after(p), platform::FileStage::kPageBytes);
  }
  return r;
}

// The file's changes; consecutive pages make one range (one write), the
// first page (the header) always one of its own so that it can go last.
JournalFile changesOf(const platform::FileStage& stage) {
  JournalFile f;
  f.path = stage.path();
  f.lengthBefore = stage.diskLength();
  f.lengthAfter = stage.length();
  const std::vector<std::uint64_t> pages = stage.changedPages();
  for (std::size_t i = 0; i < pages.size();) {
    std::size_t j = i;
    if (pages[i] != 0)
      while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
    f.ranges.push_back(rangeOf(stage, pages[i], pages[j]));
    i = j + 1;
  }
  return f;
}

[[noreturn]] void raiseCommitFailure(int err, const std::string& path) {
  ErrorDescription d;
  d.genCode = GenCode::Write;
  d.subsystem = "DBFNTX";
  d.subCode = 1000 + static_cast<int>(GenCode::Write);
  d.description = "Write error";
  d.fileName = path;
  d.operation = "commit";
  d.osCode = dosErrorCode(err);
  d.accessRefused = d.osCode == 5;
  // The day is rolled back and its changes are gone from memory too:
  // neither retrying nor going on could write it.
  d.canRetry = false;
  d.canDefault = false;
  throw Error(std::move(d));
}

}  // namespace

WriteTransaction::WriteTransaction(Workspace& workspace, std::string journalDirectory)
    : workspace_(workspace), journalDirectory_(std::move(journalDirectory)) {}

std::string WriteTransaction::nextJournalPath() {
  static std::uint64_t serial = 0;
  return journalDirectory_ + "POB" + std::to_string(platform::processId()) + "_" + std::to_string(++serial) +
         kJournalExtension;
}

WriteTransaction::~WriteTransaction() {
  // The last journal's removal reaches the disk.
  if (committed_) platform::syncDirectory(journalDirectory_);
  // Uncommitted changes are the interrupted part of a day: they must not
  // reach the files when the tables close afterwards.
  bool pending = false;
  for (const auto& stage : stages_) pending = pending || stage->changed();
  if (pending || failed_) {
    discard(true);
    return;
  }
  for (const auto& stage : stages_) stage->end();
}

bool WriteTransaction::journalOn() {
  static const bool on = [] {
    const char* off = std::getenv("POBRANIE_BENCH_NO_JOURNAL");
    return !(off && std::strcmp(off, "1") == 0);
  }();
  return on;
}

bool WriteTransaction::enlist(WorkArea& area) {
  DbfTable& table = area.table();
  if (table.readOnly() || !(table.exclusive() || table.fileLocked())) return false;
  // What the area changed before belongs to no transaction of ours.
  area.flushAll();
  for (platform::File* file : area.files()) {
    if (file->staged()) continue;
    const std::int64_t size = file->diskSize();
    // The journal names files so that any program finds them, whatever
    // directory it starts in.
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::fsPath(file->path()), failed);
    auto stage = std::make_shared<platform::FileStage>(failed ? file->path() : platform::utf8Path(absolute),
                                                       size > 0 ? static_cast<std::uint64_t>(size) : 0);
    file->attachStage(stage);
    stages_.push_back(std::move(stage));
  }
  return true;
}

void WriteTransaction::enlistOpenAreas() {
  for (int n = 1; n <= Workspace::kMaxAreas; ++n)
    if (WorkArea* a = workspace_.area(n)) enlist(*a);
}

void WriteTransaction::commit(const std::string& label) {
  if (failed_) return;
  for (int n = 1; n <= Workspace::kMaxAreas; ++n)
    if (WorkArea* a = workspace_.area(n)) a->flushAll();
  Journal journal;
  journal.label = label;
  OpenFiles open;
  for (const auto& stage : stages_)
    if (stage->changed()) {
      journal.files.push_back(changesOf(*stage));
      open.push_back(stage->attachedFile());
    }
  if (journal.files.empty()) return;

  platform::TerminationSignalsHeld held;
  const bool withJournal = journalOn();
  const std::string journalPath = nextJournalPath();
  platform::File journalFile;
  if (withJournal) {
    if (int err = writeJournal(journalPath, journal, &journalFile)) {
      failed_ = true;
      discard(true);
      raiseCommitFailure(err, journalPath);
    }
  }
  std::size_t written = 0;
  std::string failedPath;
  if (int err = applyJournal(journal, open, &written, &failedPath)) {
    failed_ = true;
    discard(true);
    std::string ignored;
    // Put back what was written; when even that fails the journal stays
    // and the next start rolls the files back.
    if (rollBackJournal(journal, open, written + 1, &ignored) == 0 && withJournal)
      removeJournal(journalPath, &journalFile);
    raiseCommitFailure(err, failedPath);
  }
  if (withJournal) {
    if (int err = removeJournal(journalPath, &journalFile)) {
      // The files are whole, but the next start would take the day back
      // out: say so now rather than then.
      failed_ = true;
      discard(true);
      raiseCommitFailure(err, journalPath);
    }
  }
  for (const auto& stage : stages_) stage->settle();
  committed_ = true;
}

void WriteTransaction::discard(bool dropLater) {
  for (const auto& stage : stages_) stage->discard(dropLater);
}

}  // namespace storage
