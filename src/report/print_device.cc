/*
 * Turns report positioning into CR LF, CR, blanks and form feeds while counting the print row and
 * column, and buffers the bytes meant for a file. Text collects in buffer_ and is written at
 * offset_ once it reaches the threshold, on flush() or on destruction. After the first failed
 * create, truncate or write, error_ blocks all further file output, while the counters keep
 * moving.
 */
#include "report/print_device.h"

#include <cerrno>

namespace report {

namespace {
// 64 KiB; the buffer is reserved at twice this, so any text shorter than the threshold can be
// appended without the string growing.
constexpr std::size_t kFlushAt = 1 << 16;
}

PrintDevice::PrintDevice(const std::string& path) : toFile_(true) {
  using storage::platform::File;
  storage::platform::removeFile(path);
  error_ = File::create(path, &file_);
  if (error_ == 0) error_ = file_.truncate(0);
  buffer_.reserve(kFlushAt * 2);
}

PrintDevice::PrintDevice() = default;

PrintDevice::~PrintDevice() { flush(); }

void PrintDevice::at(int row, int col) {
  if (row < row_) eject();
  while (row_ < row) {
    out("\r\n");
    ++row_;
    col_ = 0;
  }
  if (col < col_) {
    out("\r");
    col_ = 0;
  }
  if (col > col_) out(std::string(static_cast<std::size_t>(col - col_), ' '));
}

void PrintDevice::out(std::string_view text) {
  col_ += static_cast<int>(text.size());
  if (!toFile_ || error_ != 0) return;
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) flush();
}

void PrintDevice::eject() {
  out("\f\r");
  row_ = col_ = 0;
}

bool PrintDevice::flush() {
  if (!toFile_ || error_ != 0) return error_ == 0;
  if (!buffer_.empty()) {
    error_ = file_.writeAt(offset_, buffer_.data(), buffer_.size());
    if (error_ == 0) offset_ += buffer_.size();
    buffer_.clear();
  }
  return error_ == 0;
}

}  // namespace report
