// The file step of the rewriting: PFILE into PFILE_X in the station
// directory.
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "report/ps_line_splitter.h"
#include "report/ps_obrobka.h"

namespace report {

namespace {

// Lets unique_ptr close each file on every return path, the early failures included.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string joinDir(const std::string& dir, const char* name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

bool PS_OBROBKA(console::Console& c, const std::string& stationDir) {
  // PFILE is opened first, so a missing input returns before PFILE_X is created.
  FilePtr in(std::fopen(joinDir(stationDir, "PFILE").c_str(), "rb"));
  if (!in) return false;
  FilePtr out(std::fopen(joinDir(stationDir, "PFILE_X").c_str(), "wb"));
  if (!out) return false;

  std::unique_ptr<PsLineRewriter> rewriter;
  LineSplitter splitter;
  bool written = true;
  auto sink = [&](std::string_view line, bool) {
    // Only the first line sets up the rewriter, so its density and margin hold for the whole file.
    if (!rewriter) rewriter = std::make_unique<PsLineRewriter>(line);
    const std::string text = rewriter->rewrite(line) + "\r\n";
    // Once one write fails, the && stops all further fwrite calls; the remaining lines are still
    // rewritten but no longer written.
    written = written && std::fwrite(text.data(), 1, text.size(), out.get()) == text.size();
  };
  std::string block(64 * 1024, '\0');
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), in.get())) > 0)
    splitter.feed(std::string_view(block.data(), got), sink);
  splitter.finish(sink);
  const bool readOk = !std::ferror(in.get());
  // The flush is checked so that errors in buffered output still count as failure.
  written = std::fflush(out.get()) == 0 && written;
  c.tone(880, 1);
  return readOk && written;
}

}  // namespace report
