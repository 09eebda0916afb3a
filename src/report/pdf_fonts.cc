/*
 * Looks up monospaced TrueType faces through one fontconfig configuration held by FontCatalogue.
 * match() asks fontconfig for the best face of a family, weight and slant, and rejects any answer
 * that is not monospaced, not TrueType or not readable. familyFaces() builds the four style files
 * from those answers. monospacedFaces() tries the requested family, then the fallback family, then
 * the generic monospace name.
 */
#include "report/pdf_fonts.h"

#include <fontconfig/fontconfig.h>

#include <unistd.h>
#include <cstring>
#include <string>

namespace report {

struct FontCatalogue::Config {
  FcConfig* fc = nullptr;
};

namespace {

// Destroys the pattern it holds on every return path of match(), the early ones included.
struct PatternPtr {
  FcPattern* p = nullptr;
  explicit PatternPtr(FcPattern* pattern) : p(pattern) {}
  ~PatternPtr() {
    if (p) FcPatternDestroy(p);
  }
  PatternPtr(const PatternPtr&) = delete;
  PatternPtr& operator=(const PatternPtr&) = delete;
};

struct Face {
  std::string family;
  std::string file;
};

// The face fontconfig picks for family, weight and slant, when it is a
// monospaced TrueType file that can be read.
std::optional<Face> match(FcConfig* fc, std::string_view family, int weight, int slant) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern.p) return std::nullopt;
  const std::string name(family);
  FcPatternAddString(pattern.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.p, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern.p, FC_SLANT, slant);
  // Substitution fills in configured aliases and default values before matching, which is the form
  // FcFontMatch expects.
  FcConfigSubstitute(fc, pattern.p, FcMatchPattern);
  FcDefaultSubstitute(pattern.p);
  FcResult result = FcResultNoMatch;
  PatternPtr found(FcFontMatch(fc, pattern.p, &result));
  if (!found.p || result != FcResultMatch) return std::nullopt;

  int spacing = FC_PROPORTIONAL;
  // A match that has no spacing value counts as proportional, so only faces declared FC_MONO pass.
  if (FcPatternGetInteger(found.p, FC_SPACING, 0, &spacing) != FcResultMatch || spacing != FC_MONO) return std::nullopt;
  FcChar8* format = nullptr;
  if (FcPatternGetString(found.p, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
      std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0)
    return std::nullopt;
  FcChar8* file = nullptr;
  FcChar8* foundFamily = nullptr;
  if (FcPatternGetString(found.p, FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetString(found.p, FC_FAMILY, 0, &foundFamily) != FcResultMatch)
    return std::nullopt;
  const char* path = reinterpret_cast<const char*>(file);
  // A face fontconfig lists but this process cannot read is rejected here, rather than when the
  // document embeds it.
  if (::access(path, R_OK) != 0) return std::nullopt;
  return Face{reinterpret_cast<const char*>(foundFamily), path};
}

std::optional<FontFaces> familyFaces(FcConfig* fc, std::string_view family) {
  const auto regular = match(fc, family, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN);
  if (!regular) return std::nullopt;
  FontFaces faces;
  faces.family = regular->family;
  // In the index, bit 1 means bold and bit 2 means italic, which matches the style & 3 lookup in
  // PdfDocument::font.
  const int weights[4] = {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD, FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD};
  const int slants[4] = {FC_SLANT_ROMAN, FC_SLANT_ROMAN, FC_SLANT_ITALIC, FC_SLANT_ITALIC};
  for (int i = 0; i < 4; ++i) {
    // Asked by the family found, so that a missing face never brings in
    // another family's letters.
    const auto face = match(fc, faces.family, weights[i], slants[i]);
    // fontconfig may answer a missing style with the closest face of another family. Comparing
    // family names sends that slot to the regular file instead.
    faces.files[static_cast<std::size_t>(i)] = face && face->family == faces.family ? face->file : regular->file;
  }
  return faces;
}

}  // namespace

// FcInitLoadConfigAndFonts can return null. The pointer then stays null and monospacedFaces()
// returns nullopt.
FontCatalogue::FontCatalogue() : config_(std::make_unique<Config>()) { config_->fc = FcInitLoadConfigAndFonts(); }

FontCatalogue::~FontCatalogue() {
  if (config_->fc) FcConfigDestroy(config_->fc);
}

std::optional<FontFaces> FontCatalogue::monospacedFaces(std::string_view family) const {
  if (!config_->fc) return std::nullopt;
  if (!family.empty())
    if (auto faces = familyFaces(config_->fc, family)) return faces;
  if (auto faces = familyFaces(config_->fc, kFallbackFamily)) return faces;
  // This is the last resort, fontconfig's generic monospace name, and its answer still has to pass
  // every check in match().
  return familyFaces(config_->fc, "monospace");
}

}  // namespace report
