// Rewriting a raw report's dot-matrix control codes into the emulation codes
// the page-description printing reads (ps_emulation_reader.h).
//
// Raw codes (ESC 27, DC2 18, SI 15) and what becomes of them:
//   DC2 ESC "P"  density 1      -> ESC 10                (10 cpi)
//   DC2 ESC "M"  density 2      -> ESC 12, ESC "B"       (12 cpi, bold)
//   SI ESC "P"   density 3      -> ESC 17
//   SI ESC "M"   density 4      -> ESC 20
//   ESC "@" reset, ESC "l" n margin          -> dropped (the margin becomes blanks)
//   ESC "G"/"H", ESC "-" 1/0                 -> ESC "U"/"u" (underline)
//   ESC "W" 1/0 double width                 -> PS8/PS9: a wider pitch
#pragma once

#include <string>
#include <string_view>

namespace console {
class Console;
}

namespace report {

// Emulation codes for double width on (PS8) and off (PS9) at a density 1-4
// (any other density counts as 4).
std::string PS8(int density);
std::string PS9(int density);

// The per-line rewriting, set up from the report's first line.
class PsLineRewriter {
 public:
  // Takes the density and the left margin from the first line.
  explicit PsLineRewriter(std::string_view firstLine);

  int density() const { return density_; }
  int margin() const { return margin_; }

  // One line (without its CR LF) as it goes to the emulation file (without
  // the CR LF either). The first line gets the bold prefix.
  std::string rewrite(std::string_view line);

 private:
  // The invoice-title rule and the margin, on a line already rewritten.
  std::string finishLine(std::string line) const;

  int density_ = 4;
  int margin_ = 0;
  std::string marginCode_;
  bool first_ = true;
};

// Rewrites `stationDir`/PFILE into `stationDir`/PFILE_X (native directory
// path, with or without a trailing '/'). False, with nothing written, when
// PFILE cannot be read or PFILE_X cannot be created. Sounds 880 Hz for one
// tick when done.
bool PS_OBROBKA(console::Console& c, const std::string& stationDir);

// The same rewriting of whole file contents, for callers holding the bytes.
std::string rewriteReport(std::string_view raw);

}  // namespace report
