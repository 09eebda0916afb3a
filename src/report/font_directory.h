// Monospaced TrueType families found by reading font files in directories
// (where there is no fontconfig: Windows). The faces are picked by the
// rules of FontCatalogue::monospacedFaces.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/pdf/truetype_font.h"
#include "report/pdf_fonts.h"

namespace report {

struct InstalledFace {
  std::string file;  // native path
  pdf::FontFaceInfo face;
};

// The TrueType faces of the .ttf files directly in `directory` (any case of
// the extension); files that are not TrueType fonts are passed over.
std::vector<InstalledFace> scanFontDirectory(const std::string& directory);

// The named family when it is monospaced, else DejaVu Sans Mono, else the
// first monospaced family by name; a family's missing bold or italic faces
// repeat its regular file. Family names match without regard to case.
std::optional<FontFaces> chooseMonospacedFaces(const std::vector<InstalledFace>& installed, std::string_view family);

}  // namespace report
