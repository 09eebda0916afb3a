/*
 * Implements the program's page-description print operations as thin calls on a TPageScript.
 * PSPRINTFILE is the main path. It opens the emulation file and sets the document options unless
 * the dialog already set them. It then begins a document, switches to character-cell units with a
 * 12-point font, and streams the file through an EmulationReader whose target passes each call on
 * to the wrapper. Finally it restores the unit and ends the document. The other operations check
 * initialised() and return the previous value or an empty list.
 */
#include "report/ps_operations.h"

#include <cstdio>
#include <memory>

#include "report/ps_emulation_reader.h"
#include "storage/platform/file.h"

namespace report {

namespace {

// The reader's calls, as the wrapper's methods.
class WrapperTarget : public EmulationTarget {
 public:
  explicit WrapperTarget(TPageScript& ps) : ps_(ps) {}
  void textOut(int row, int column, std::string_view text, int style) override {
    ps_.TextOutEx(row, column, text, style);
  }
  void setCpi(int cpi) override { ps_.SetCPI(cpi); }
  void setLpi(int lpi) override { ps_.SetLPI(lpi); }
  void newPage() override { ps_.NewPage(); }

 private:
  TPageScript& ps_;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int PSINIT(TPageScript& ps) { return ps.Init(); }

bool PSPRINTFILE(TPageScript& ps, const std::string& file, const PrintFileOptions& options) {
  if (!ps.initialised()) return false;
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) {
    if (options.erase) storage::platform::removeFile(file);
    return false;
  }

  // Settings made in the dialog are left as they are, so the options' title, printer, orientation
  // and copies apply only when the dialog did not set them.
  if (!ps.lFromDialog) {
    ps.SetTitle(options.title);
    // The options count printers from 1 with 0 as the default, so 0 becomes -1, which the wrapper
    // takes as the default printer, and 2 becomes index 1.
    ps.SetPrinter(options.printer - 1);
    ps.SetOrientation(options.orientation);
    ps.SetCopies(options.copies);
  }
  if (!ps.BeginDoc()) return false;
  const int unit = ps.GetUnit();
  // Unit 0 makes TextOutEx place text by cell rather than by millimetre, matching the reader's
  // rows and columns; the caller's unit is put back at 738.
  ps.SetUnit(0);
  ps.SetFontName(options.fontName.empty() ? std::string("Courier New") : options.fontName);
  ps.SetFontStyle(0);
  ps.SetFontSize(12);

  WrapperTarget target(ps);
  EmulationReader reader(target);
  std::string block(64 * 1024, '\0');
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), in.get())) > 0)
    reader.feed(std::string_view(block.data(), got));
  // The read error is taken before finish() so that it reflects only the reading loop.
  const bool readOk = !std::ferror(in.get());
  reader.finish();
  // The file is closed before the optional erase below.
  in.reset();

  ps.SetUnit(unit);
  const bool done = ps.EndDoc() && readOk;
  if (options.erase) storage::platform::removeFile(file);
  return done;
}

int PSSETDEVICE(TPageScript& ps, int device) {
  // The previous device is returned even when the wrapper is not initialised and nothing changes.
  const int previous = ps.device();
  if (ps.initialised()) ps.SetDevice(device);
  return previous;
}

std::string PSSETFILENAME(TPageScript& ps, const std::string& path) {
  std::string previous = ps.fileName();
  if (ps.initialised() && !path.empty()) ps.SetFileName(path);
  return previous;
}

std::vector<std::string> PSGETPRINTERS(TPageScript& ps) {
  if (!ps.initialised()) return {};
  std::vector<std::string> names;
  const int count = ps.GetPrinterCount();
  for (int i = 0; i < count; ++i) names.push_back(ps.GetPrinterNames(i));
  return names;
}

}  // namespace report
