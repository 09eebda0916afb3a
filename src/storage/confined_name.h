// File names the operator types (export and PDF file names, print-to-file
// destinations) are accepted only as plain names inside the directory the
// program chose for them, so that no typed text can reach another directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace storage {

// Why a typed name was refused; None when it was accepted.
enum class NameProblem {
  None,
  Empty,          // nothing but blanks
  TooLong,        // more than 255 bytes
  Separator,      // '/' or '\': the name would name another directory
  Drive,          // ':' (a drive letter, or a stream on some systems)
  DotName,        // "." or "..", or only dots
  ControlChar,    // a byte below 32 or DEL
  Device,         // CON, PRN, AUX, NUL, COM1-9, LPT1-9 (with any extension)
  NotAPlainFile,  // an entry of that name exists and is a link, a directory, ...
};

struct ConfinedName {
  NameProblem problem = NameProblem::None;
  std::string path;  // native path of the file inside the directory, when accepted
  bool ok() const { return problem == NameProblem::None; }
};

// Checks `typed` (code page 852, leading and trailing blanks ignored) as a
// plain file name and places it in the native `directory`. An existing
// regular file of that name is accepted (it will be replaced); any other
// existing entry is refused, so a link planted in the directory cannot
// redirect the write.
ConfinedName confineName(const std::string& directory, std::string_view typed);

}  // namespace storage
