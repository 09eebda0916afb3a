// The printer as report code addresses it: a print row and column that
// positioning moves forward with CR LF and blanks, an eject that feeds the
// page (FF CR) and starts again at row 0, and text that advances the column
// by its length, control codes included (callers correct the column for
// codes that take no room on paper). Output goes to a file in large
// blocks; a write that fails (a full disk) is remembered and later output
// is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/platform/file.h"

namespace report {

class PrintDevice {
 public:
  // Creates (truncates) the native path; check ok() afterwards.
  explicit PrintDevice(const std::string& path);
  // A device that only counts rows and columns (measuring callbacks).
  PrintDevice();
  ~PrintDevice();
  PrintDevice(const PrintDevice&) = delete;
  PrintDevice& operator=(const PrintDevice&) = delete;

  int row() const { return row_; }
  int col() const { return col_; }
  // Moves to (row, col): an earlier row ejects first; each row down is a
  // CR LF; an earlier column is a CR; then blanks up to the column.
  void at(int row, int col);
  void out(std::string_view text);
  // @ row, col SAY text
  void say(int row, int col, std::string_view text) {
    at(row, col);
    out(text);
  }
  // Sets the counters without printing (SETPRC).
  void setPosition(int row, int col) {
    row_ = row;
    col_ = col;
  }
  void eject();

  // Writes what is buffered; false when any write failed.
  bool flush();
  bool ok() const { return error_ == 0; }
  int error() const { return error_; }
  std::uint64_t bytesWritten() const { return offset_ + buffer_.size(); }

 private:
  storage::platform::File file_;
  bool toFile_ = false;
  std::string buffer_;
  std::uint64_t offset_ = 0;
  int row_ = 0, col_ = 0;
  int error_ = 0;
};

}  // namespace report
