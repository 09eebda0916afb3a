#include "report/ps_obrobka.h"

#include <memory>

#include "report/ps_line_splitter.h"

namespace report {

namespace {

constexpr char ESC = 27;
constexpr char DC2 = 18;
constexpr char SI = 15;
constexpr char FF = 12;
constexpr char CR = 13;

std::string esc(char code) { return std::string{ESC, code}; }

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// A CR is kept only where it follows a form feed (the page break the
// report writes as FF CR); line ends never reach here.
std::string withoutLoneCRs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == CR && (i == 0 || line[i - 1] != FF)) continue;
    out.push_back(line[i]);
  }
  return out;
}

}  // namespace

std::string PS8(int density) {
  switch (density) {
    case 1:
      return esc('B');
    case 2:
      return esc(10) + esc('B');
    default:
      return esc(12) + esc('B') + esc('B');
  }
}

std::string PS9(int density) {
  switch (density) {
    case 1:
      return esc('B');
    case 2:
      return esc('B') + esc(12) + esc('B');
    case 3:
      return esc('B') + esc(17);
    default:
      return esc('B') + esc(20);
  }
}

PsLineRewriter::PsLineRewriter(std::string_view firstLine) {
  if (contains(firstLine, std::string{DC2, ESC, 'P'}))
    density_ = 1;
  else if (contains(firstLine, std::string{DC2, ESC, 'M'}))
    density_ = 2;
  else if (contains(firstLine, std::string{SI, ESC, 'P'}))
    density_ = 3;
  else
    density_ = 4;
  const std::size_t at = firstLine.find(esc('l'));
  if (at != std::string_view::npos && at + 2 < firstLine.size()) {
    margin_ = static_cast<unsigned char>(firstLine[at + 2]);
    marginCode_ = std::string(firstLine.substr(at, 3));
  } else {
    marginCode_ = esc('l');
  }
}

std::string PsLineRewriter::rewrite(std::string_view input) {
  std::string line;
  if (first_) {
    line = esc('B');
    first_ = false;
  }
  // Most lines of a report carry no control byte at all.
  if (input.find_first_of("\x1b\x12\x0f\r") == std::string_view::npos) {
    line += input;
    return finishLine(std::move(line));
  }
  line += withoutLoneCRs(input);
  replaceAll(line, esc('@'), "");
  replaceAll(line, std::string{DC2, ESC, 'P'}, esc(10));
  replaceAll(line, std::string{DC2, ESC, 'M'}, esc(12) + esc('B'));
  replaceAll(line, std::string{SI, ESC, 'P'}, esc(17));
  replaceAll(line, std::string{SI, ESC, 'M'}, esc(20));
  replaceAll(line, marginCode_, "");
  replaceAll(line, esc('G'), esc('U'));
  replaceAll(line, esc('H'), esc('u'));
  // Printers take the switch of double width and underline as the byte 1/0
  // or the digit "1"/"0" alike; reports carry either.
  for (char on : {'\1', '1'}) {
    replaceAll(line, std::string{ESC, 'W', on}, PS8(density_));
    replaceAll(line, std::string{ESC, '-', on}, esc('U'));
  }
  for (char off : {'\0', '0'}) {
    replaceAll(line, std::string{ESC, 'W', off}, PS9(density_));
    replaceAll(line, std::string{ESC, '-', off}, esc('u'));
  }

  return finishLine(std::move(line));
}

std::string PsLineRewriter::finishLine(std::string line) const {
  // Invoice titles carry a 13-character lead-in meant for forms printers.
  if ((contains(line, "FAKTURA") && contains(line, "Nr") && contains(line, "VAT") && !contains(line, "cd.") &&
       !contains(line, "KOREKTA")) ||
      contains(line, "DUPLIKAT Data wyst")) {
    line.erase(0, std::min<std::size_t>(13, line.size()));
  }

  if (margin_ == 0) return line;
  // An underlined row starts its underline at the page edge with a dot.
  if (contains(line, esc('U'))) return "." + std::string(static_cast<std::size_t>(margin_ - 1), ' ') + line;
  return std::string(static_cast<std::size_t>(margin_), ' ') + line;
}

std::string rewriteReport(std::string_view raw) {
  std::string out;
  out.reserve(raw.size() + raw.size() / 8);
  std::unique_ptr<PsLineRewriter> rewriter;
  LineSplitter splitter;
  auto sink = [&](std::string_view line, bool) {
    if (!rewriter) rewriter = std::make_unique<PsLineRewriter>(line);
    out += rewriter->rewrite(line);
    out += "\r\n";
  };
  splitter.feed(raw, sink);
  splitter.finish(sink);
  return out;
}

}  // namespace report
