/*
 * Chooses where a PDF report is saved. The folder comes from the first PDF directory that exists,
 * and the file name is asked for on the prompt row, with an overwrite question when the file
 * already exists. Each name goes through storage::confineName, both in the field and after the
 * dialog, and only a confined path is returned, together with the name as the user sees it.
 */
#include "report/pdf_target.h"

#include <vector>

#include "console/boxes.h"
#include "console/field.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "storage/confined_name.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

using namespace storage::literals;

namespace report {

namespace {

constexpr int kPromptRow = 24;
constexpr int kNameWidth = 17;

bool isDirectory(const std::optional<std::string>& path) { return path && storage::platform::directoryExists(*path); }

bool exists(const std::string& path) {
  return storage::platform::fileExists(path) || storage::platform::directoryExists(path);
}

// Only the last two digits are kept: 7 gives "07" and 123 gives "23".
std::string twoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::string defaultPdfName(const console::LocalTime& now) {
  return "D_" + now.date.dtos() + "_" + twoDigits(now.hour) + twoDigits(now.minute) + twoDigits(now.second);
}

// The station's own PDF folder wins over a plain PDF folder. With neither, the shown prefix is
// empty and the path is the current directory.
PdfDirectory pdfDirectory(std::string_view stationDir, const storage::DriveMap& drives) {
  const std::string inStation = std::string(stationDir) + "PDF\\";
  if (auto path = storage::resolvePath(std::string(stationDir) + "PDF", drives); isDirectory(path))
    return {inStation, *path};
  if (auto path = storage::resolvePath("PDF", drives); isDirectory(path)) return {"PDF\\", *path};
  return {"", "."};
}

std::optional<PdfTarget> askPdfTarget(console::Console& c, const PdfDirectory& dir, const std::string& defaultName) {
  auto& s = c.screen();
  // The prompt row is saved here, and RowBack restores it on every return, whether the user
  // escapes or confirms.
  const console::SavedRect row = s.save(kPromptRow, 0, kPromptRow, console::Screen::kCols - 1);
  struct RowBack {
    console::Screen& s;
    const console::SavedRect& row;
    ~RowBack() { s.restore(row); }
  } back{s, row};

  std::string name = defaultName;
  // The name is padded to the field's 17 columns for editing and trimmed again before use.
  name.resize(kNameWidth, ' ');
  for (;;) {
    s.fill(kPromptRow, 0, kPromptRow, console::Screen::kCols - 1, ' ', c.standard());
    const std::string label = "Nazwa pliku:";
    s.write(kPromptRow, 0, label, c.standard());
    std::vector<console::Field> fields;
    fields.emplace_back("NAZWA", kPromptRow, static_cast<int>(label.size()) + 1, console::valueAccess(name),
                        "@K " + std::string(kNameWidth, 'X'));
    fields.back().postBlock = [&dir](console::Field& f) {
      const std::string typed = storage::trimmed(f.bufferValue().text());
      // Rejects an empty name or one that confineName refuses, so the field does not accept it.
      return !typed.empty() && storage::confineName(dir.path, typed + ".pdf").ok();
    };
    console::READMODAL(c, fields);
    if (fields[0].exitState == console::GetExit::Escape) return std::nullopt;

    const std::string typed = storage::trimmed(name);
    // The name is checked again after the dialog, and a refused name just shows the prompt again.
    const storage::ConfinedName file = storage::confineName(dir.path, typed + ".pdf");
    if (!file.ok()) continue;
    if (exists(file.path)) {
      // The program beeps and asks before overwriting. Declining returns to the prompt with the
      // name as typed.
      c.tone(440, 1);
      if (!console::QTN_2W(c, "Plik o takiej nazwie już istnieje !"_cp, "Nadpisać nowe dane ?"_cp)) continue;
    }
    // The first part is for display, with the folder written as dir.shown has it; the second is
    // the confined full path.
    return PdfTarget{dir.shown + typed + ".pdf", file.path};
  }
}

}  // namespace report
