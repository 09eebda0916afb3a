// The emulation-file reader: turns an emulation file (the output of
// PS_OBROBKA, or any byte stream) into text placed at character cells,
// style, pitch and page changes on a target.
//
// Codes (ESC is byte 27):
//   ESC "B"/"b" bold on/off (style bit 1)     ESC "I"/"i" italic (bit 2)
//   ESC "U"/"u" underline (bit 4)             ESC "S"/"s" strike-out (bit 8)
//   ESC 7,10,12,15,17,18,20  characters per inch 8,10,12,15,17,18,20
//   ESC 6, ESC 8             lines per inch 6, 8
//   FF new page (row and column 0)   CR LF next row, column 0
//   CR alone: column 0 of the same row
// A style already in force is not applied twice; any other byte after ESC
// is dropped; an ESC as the very last byte is dropped. Every other byte is
// text, one cell each; bytes below 32 (NUL included) and 127 are shown as
// blanks, so nothing the file holds can end the text early.
#pragma once

#include <string_view>

#include "report/ps_line_splitter.h"
#include "report/ps_style.h"

namespace report {

class EmulationTarget {
 public:
  virtual ~EmulationTarget() = default;
  // Text (no byte below 32) starting at the cell (row, column) in `style`.
  virtual void textOut(int row, int column, std::string_view text, int style) = 0;
  virtual void setCpi(int cpi) = 0;
  virtual void setLpi(int lpi) = 0;
  virtual void newPage() = 0;
};

class EmulationReader {
 public:
  explicit EmulationReader(EmulationTarget& target) : target_(target) {}

  // Bytes of the file in order, in pieces of any size.
  void feed(std::string_view bytes);
  // End of the file: the pending text goes out.
  void finish();

  int row() const { return row_; }
  int column() const { return column_; }
  int style() const { return style_; }

 private:
  void line(std::string_view bytes, bool endedByCrLf);
  void byte(unsigned char b);
  void code(unsigned char b);
  void flush();
  void styleOn(int bit);
  void styleOff(int bit);

  EmulationTarget& target_;
  LineSplitter splitter_;
  int row_ = 0;
  int column_ = 0;
  int style_ = 0;
  bool afterEsc_ = false;
  std::string pending_;
};

}  // namespace report
