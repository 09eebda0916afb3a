// Line-oriented reading and writing of plain text files with CR LF line
// ends, on an open file handle with a current position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/platform/file.h"

namespace console {

// An open file and its current position (what a file handle of the
// low-level file functions denotes).
struct FileHandle {
  storage::platform::File file;
  std::uint64_t position = 0;
  // Opens a native path; false when it cannot be opened.
  bool open(const std::string& path, bool writable = false);
  bool create(const std::string& path);  // truncates an existing file
};

// Reads the next line of at most `max` bytes into `line`. When the bytes
// read hold CR LF, the line is the text before it and the position goes
// just after the LF; otherwise the line is the `max` bytes read (a short
// read at the end of the file padded with blanks) and a longer line arrives
// in pieces. True when any byte was read (false at end of file).
bool FREADLN(FileHandle& h, std::string& line, int max);

// Writes the text followed by `lineEnd` (CR LF by default); with `count`
// only that many bytes of it. Returns the number of bytes written.
long FWRITELN(FileHandle& h, std::string_view text, std::optional<long> count = std::nullopt,
              std::string_view lineEnd = "\r\n");

}  // namespace console
