/*
 * Runs the poppler command-line tools (pdftotext, pdfinfo, pdffonts, pdftoppm) through runCommand
 * and parses what they print into lines, a page count, font records, word boxes or a grey pixel
 * buffer. Each file name is shell-quoted and stderr is merged into stdout. Most helpers go through
 * the private run, which throws on a nonzero exit status; pdfPages checks the status itself and
 * answers -1 instead. renderPage writes scratchDir/page.pgm and reads it back, so two renders into
 * one scratch directory overwrite each other. cp852ToWin1250 is a plain byte substitution that
 * uses none of the tools.
 */
#include "pdf_peers.h"

#include <sstream>
#include <stdexcept>

#include "support/program_run.h"
#include "support/temp_dir.h"

using testing_support::readFile;
using testing_support::runCommand;
using testing_support::shellQuoted;

namespace report_test {

namespace {

// Callers need not check a status: any nonzero exit throws runtime_error carrying both the command
// and whatever it printed.
std::string run(const std::string& command) {
  std::string out;
  if (runCommand(command, &out) != 0) throw std::runtime_error("failed: " + command + "\n" + out);
  return out;
}

// getline splits on '\n' and drops it, so a trailing newline adds no empty last line and empty
// text gives no lines; a '\r' is kept.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> pdfLines(const std::string& pdf) {
  // "-" sends the text to stdout, and because of 2>&1 any message from the tool ends up among the
  // returned lines.
  return splitLines(run("pdftotext -layout -enc UTF-8 " + shellQuoted(pdf) + " - 2>&1"));
}

int pdfPages(const std::string& pdf) {
  std::string out;
  // This is the only helper here that turns a failing tool into a value (-1) rather than an
  // exception.
  if (runCommand("pdfinfo " + shellQuoted(pdf) + " 2>&1", &out) != 0) return -1;
  // rfind(..., 0) is a prefix test; the number starts after the 6 characters of "Pages:" and stoi
  // skips the padding, so "Pages:          3" gives 3. With no such line the answer is -1.
  for (const std::string& line : splitLines(out))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

std::string pdfPageSize(const std::string& pdf) {
  // The 10 characters of "Page size:" and the spaces after them are skipped, and the rest of the
  // line is returned; with no such line the result is empty.
  for (const std::string& line : splitLines(run("pdfinfo " + shellQuoted(pdf) + " 2>&1")))
    if (line.rfind("Page size:", 0) == 0) return line.substr(line.find_first_not_of(' ', 10));
  return {};
}

std::vector<PdfFont> pdfFonts(const std::string& pdf) {
  std::vector<PdfFont> fonts;
  const auto lines = splitLines(run("pdffonts " + shellQuoted(pdf) + " 2>&1"));
  // Starts at index 2 to skip the two lines pdffonts prints above the table. Each row is read as
  // whitespace-separated tokens, and the fourth token counts as embedded only when it is exactly
  // "yes".
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string name, type, encoding, emb;
    in >> name >> type >> encoding >> emb;
    // Everything up to and including the first '+' is dropped, so "ABCDEF+Arial,Bold" becomes
    // "Arial,Bold", and the next line cuts it to "Arial".
    if (const std::size_t plus = name.find('+'); plus != std::string::npos) name = name.substr(plus + 1);
    name = name.substr(0, name.find(','));  // a style some writers append
    fonts.push_back({name, type, emb == "yes"});
  }
  return fonts;
}

std::string pdfInfo(const std::string& pdf) { return run("pdfinfo " + shellQuoted(pdf) + " 2>&1"); }

std::vector<PdfWord> pdfWords(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  // -bbox prints HTML in which each word is a <word xMin=".." yMin=".." xMax=".."
  // yMax="..">text</word> element; -f and -l equal to the same n restrict the output to that one
  // page.
  const std::string html = run("pdftotext -bbox -enc UTF-8 -f " + n + " -l " + n + " " + shellQuoted(pdf) + " - 2>&1");
  std::vector<PdfWord> words;
  // Looks for name followed by =" and lets stod parse from just after the quote, stopping at the
  // closing quote; a missing attribute yields 0.0.
  auto attribute = [](const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2));
  };
  // Each search resumes one character past the previous "<word ". The text is taken raw between
  // '>' and "</word>", so HTML entities are not decoded.
  for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const std::size_t close = html.find('>', at), end = html.find("</word>", at);
    // A truncated last element ends the scan instead of producing a word with bad offsets.
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string tag = html.substr(at, close - at);
    words.push_back({html.substr(close + 1, end - close - 1), attribute(tag, "xMin"), attribute(tag, "yMin"),
                     attribute(tag, "xMax"), attribute(tag, "yMax")});
  }
  return words;
}

// The count grows on dark pixels and resets on light ones, and the best count so far is kept; the
// row pattern dark, dark, light, dark, dark, dark gives 3. y must lie in 0..height-1, since dark
// does no bounds checking.
int GreyPage::longestDarkRun(int y) const {
  int best = 0, run = 0;
  for (int x = 0; x < width; ++x) {
    run = dark(x, y) ? run + 1 : 0;
    if (run > best) best = run;
  }
  return best;
}

GreyPage renderPage(const std::string& pdf, int page, const std::string& scratchDir, int dpi) {
  // Because of -singlefile, pdftoppm does not append a page number to this base name, so the image
  // lands at exactly base + ".pgm".
  const std::string base = scratchDir + "/page";
  const std::string n = std::to_string(page);
  run("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " -singlefile " + shellQuoted(pdf) + " " +
      shellQuoted(base));
  const std::string bytes = readFile(base + ".pgm");
  std::istringstream in(bytes);
  std::string magic;
  GreyPage g;
  // Reads the PGM header fields in order: the magic, width, height and maximum grey value.
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  // Consumes the single whitespace byte that ends the header, so that tellg points at the first
  // pixel byte.
  in.get();
  // Only binary 8-bit grey is accepted, which gives one byte per pixel as GreyPage::dark indexes
  // them.
  if (magic != "P5" || maxValue != 255) throw std::runtime_error("unexpected pdftoppm output");
  const std::size_t offset = static_cast<std::size_t>(in.tellg());
  g.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
  // Fewer than width*height bytes is an error; any extra bytes are kept.
  if (g.pixels.size() < static_cast<std::size_t>(g.width * g.height)) throw std::runtime_error("short pdftoppm output");
  return g;
}

// The two tables are parallel: a byte equal to lat[i] becomes win[i], and every other byte passes
// through unchanged.
std::string cp852ToWin1250(const std::string& text) {
  // ą ć ę ł ń ó ś ź ż Ą Ć Ę Ł Ń Ó Ś Ź Ż
  static const unsigned char lat[] = {165, 134, 169, 136, 228, 162, 152, 171, 190,
                                      164, 143, 168, 157, 227, 224, 151, 141, 189};
  static const unsigned char win[] = {185, 230, 234, 179, 241, 243, 156, 159, 191,
                                      165, 198, 202, 163, 209, 211, 140, 143, 175};
  std::string out = text;
  // The break after a match keeps a byte that was just replaced from being compared with the
  // remaining entries.
  for (char& ch : out)
    for (std::size_t i = 0; i < sizeof lat; ++i)
      if (static_cast<unsigned char>(ch) == lat[i]) {
        ch = static_cast<char>(win[i]);
        break;
      }
  return out;
}

}  // namespace report_test
