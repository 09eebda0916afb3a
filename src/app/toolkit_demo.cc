// toolkit_demo: the error handler and the text viewer at work, for trying
// them by hand and for the tests that need a whole program (the quit report
// and exit status of a real process).
//   toolkit_demo [--keys SCRIPT [--frames FILE]] error STATION_DIR
//       opens a table that does not exist from inside three routines; the
//       alert offers Quit / Retry / Default (Quit writes MMDDHHMM.prn in
//       STATION_DIR and ends with status 1; Default ends with status 0)
//   toolkit_demo [--keys SCRIPT [--frames FILE]] view FILE
//       shows FILE in the viewer until Esc
#include <string>
#include <vector>

#include "console/error_handler.h"
#include "console/file_browse.h"
#include "console/program.h"
#include "console/table_open.h"
#include "storage/runtime.h"

namespace {

// Stands in for the runtime's call frames: each routine pushes its name
// and line for as long as it runs.
class Frames {
 public:
  class Guard {
   public:
    Guard(Frames& f, std::string routine, int line) : f_(f) { f_.stack_.push_back({std::move(routine), line}); }
    ~Guard() { f_.stack_.pop_back(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    Frames& f_;
  };
  std::vector<console::Caller> innermostFirst() const { return {stack_.rbegin(), stack_.rend()}; }

 private:
  std::vector<console::Caller> stack_;
};

bool openLedger(console::ErrorSystem& es, Frames& frames, const std::string& dir) {
  Frames::Guard g(frames, "OTWORZ_KONTA", 57);
  return console::USE_(es.console(), es.runtime(), dir + "BRAK_TAB", "E");
}

bool postDay(console::ErrorSystem& es, Frames& frames, const std::string& dir) {
  Frames::Guard g(frames, "ZAKUPY", 345);
  return openLedger(es, frames, dir);
}

int runError(console::Console& c, const std::string& stationDir) {
  storage::Runtime rt;
  console::ErrorSystem es(c, rt);
  Frames frames;
  es.callFrames = [&frames] { return frames.innermostFirst(); };
  es.station.stationDir = stationDir;
  console::ERRORSYS(es);
  Frames::Guard g(frames, "POBRANIE", 12);
  return postDay(es, frames, stationDir) ? 0 : 0;
}

int demo(console::Console& c, std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "error") {
    std::string dir = args[1];
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return runError(c, dir);
  }
  if (args.size() == 2 && args[0] == "view") {
    console::FILEBROWSE(c, args[1]);
    return 0;
  }
  throw console::UsageError("usage: toolkit_demo [--keys SCRIPT [--frames FILE]] error STATION_DIR | view FILE");
}

}  // namespace

int main(int argc, char** argv) { return console::runProgram(argc, argv, demo); }
