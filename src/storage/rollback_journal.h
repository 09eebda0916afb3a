// The rollback journal of a transaction: for every file it changes, the
// length before and after and the changed byte ranges with their bytes
// before and after. It is on disk (and forced there) before the first byte
// of the files is written and is removed once they are all written and
// forced to disk, so a journal found at start-up is a transaction that did
// not complete.
//
// File layout (little-endian): "POBJRN01", the label, the file count, then
// per file its path, length before, length after, range count and ranges
// (offset, size, bytes before, bytes after); last a 64-bit FNV-1a checksum
// of everything before it and "POBJEND1". A journal without a valid end
// was cut short while being written: the files were not touched yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/platform/file.h"

namespace storage {

struct JournalRange {
  std::uint64_t offset = 0;
  std::string before, after;  // equal sizes; `before` reads zeros past the old length
};

struct JournalFile {
  std::string path;  // native
  std::uint64_t lengthBefore = 0, lengthAfter = 0;
  std::vector<JournalRange> ranges;  // ascending, not overlapping
};

struct Journal {
  std::string label;  // what the transaction was: the journal document's number
  std::vector<JournalFile> files;
};

std::string encodeJournal(const Journal& journal);
// False when the bytes are not a whole journal.
bool decodeJournal(const std::string& bytes, Journal* out);

// Journals live in the station directory, one name per transaction of a
// process, ending in kJournalExtension. Their writer keeps them locked (the
// whole file) until they are gone, so another program starting meanwhile
// leaves them alone.
constexpr char kJournalExtension[] = ".JRN";

// Creates the journal at `path`, locks it, writes it and forces it and its
// directory to disk; `held` keeps it open and locked. 0 or the errno value
// (the journal is then removed again).
int writeJournal(const std::string& path, const Journal& journal, platform::File* held);
// Empties and removes the journal and lets it go; 0 or errno. The removal
// reaches the disk with the next flush of the directory (the next journal's,
// or syncDirectory at the end): should power fail before, the files are
// whole and the journal rolls back one whole transaction, never half of one.
int removeJournal(const std::string& path, platform::File* held);

// The files a journal names, as its writer holds them open: entry i is the
// open file of journal.files[i], or null where the file is to be opened by
// its path (it was closed meanwhile, or the journal is another program's).
using OpenFiles = std::vector<platform::File*>;

// Writes every range's bytes after and sets the lengths after, header
// ranges (offset 0) of each file last, then all forced to disk. `done`
// counts the files written (a failure leaves it at the failing one).
// 0 or the errno value; `failedPath` names the file.
int applyJournal(const Journal& journal, const OpenFiles& open, std::size_t* done, std::string* failedPath);
// Puts back the bytes before and the lengths before of the first `count`
// files, each forced to disk. 0 or errno.
int rollBackJournal(const Journal& journal, const OpenFiles& open, std::size_t count, std::string* failedPath);

// Whether a file is as an interrupted write of the journal can have left it:
// its length between the two lengths and every byte of every range either
// its byte before or after (or zero past the old length). Anything else
// means another program changed it since.
bool fileAsJournalLeftIt(const JournalFile& file);

// What start-up does with a journal left behind.
struct Recovery {
  enum class Outcome {
    Nothing,       // no journal
    Busy,          // its transaction is still being written by a running program
    Discarded,     // a journal cut short: the files were never touched
    RolledBack,    // the files are back as before the transaction
    FilesChanged,  // left alone: another program changed these files since
    Failed,        // the roll-back could not write: the journal stays
  };
  Outcome outcome = Outcome::Nothing;
  std::string label;
  std::vector<std::string> changedFiles;
  std::string failedPath;
  int error = 0;
};

// Rolls back the journal at `path` when every file it names is as the
// interrupted transaction left it, or whatever they hold with `force`.
Recovery recoverJournal(const std::string& path, bool force);
// recoverJournal() for every journal in a directory (native path ending in
// a separator); only those that were there (Busy ones included).
std::vector<Recovery> recoverJournals(const std::string& directory, bool force);

}  // namespace storage
