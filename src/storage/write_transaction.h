// Changes to tables this station holds for itself (opened exclusively, or
// shared with the file lock held) made whole or not at all: while the
// transaction lasts their writes are staged in memory, and each commit
// writes everything staged since the last one through a rollback journal
// in the station directory:
//   journal (bytes before and after, lengths) -> forced to disk with its
//   directory entry -> the files (records and pages before the headers
//   that count them) -> forced to disk -> journal removed.
// A crash before the journal is whole leaves the files untouched; a crash
// after it leaves a journal that start-up rolls back (recoverJournal).
// Stopping the program between commits loses only what was staged, which
// is exactly the interrupted day; the signals that end a program are held
// while a commit writes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/platform/file_stage.h"
#include "storage/workspace.h"

namespace storage {

class WriteTransaction {
 public:
  // `journalDirectory`: native path (ending in a separator) of the
  // directory that takes the rollback journals (the station directory).
  WriteTransaction(Workspace& workspace, std::string journalDirectory);
  // Forgets what was not committed.
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  // Stages the files of `area` (table, memo, open indexes) when its table
  // is writable and held by this station alone; true when it was enlisted.
  bool enlist(WorkArea& area);
  // enlist() for every area open now.
  void enlistOpenAreas();

  // Writes every pending change of the workspace's areas into the stages,
  // then the stages to the files. `label` names the transaction in the
  // journal (the journal document's number). When a file cannot be
  // written, what was written is put back from the journal (or, failing
  // that, the journal stays for start-up), later writes are dropped and a
  // Write error is raised that can only end the program.
  void commit(const std::string& label);
  // Forgets what is staged; with `dropLater`, writes still to come (tables
  // closing) are dropped too.
  void discard(bool dropLater);

  bool failed() const { return failed_; }

  // The journal is written unless a benchmark switches it off (see the
  // benchmarks' notes): only to measure what it costs.
  static bool journalOn();

 private:
  // A new name for every commit: a program that finds an old journal of
  // ours gone cannot mistake the next one for it.
  std::string nextJournalPath();

  Workspace& workspace_;
  std::string journalDirectory_;
  std::vector<std::shared_ptr<platform::FileStage>> stages_;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace storage
