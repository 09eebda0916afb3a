#include "report/pdf_document.h"

#include <hpdf.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace report {

namespace {

// Below this the letters get too narrow to read: smaller glyphs instead.
constexpr double kNarrowestScale = 80;

HPDF_Doc doc(void* h) { return static_cast<HPDF_Doc>(h); }
HPDF_Page page(void* h) { return static_cast<HPDF_Page>(h); }

}  // namespace

void PdfDocument::onError(unsigned long status, unsigned long detail, void* self) {
  static_cast<PdfDocument*>(self)->recordError(status, detail);
}

void PdfDocument::recordError(unsigned long status, unsigned long detail) {
  if (!error_.empty()) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "PDF error 0x%04lX (%lu)", status, detail);
  error_ = buf;
}

PdfDocument::PdfDocument(const FontFaces& faces, PageOrientation orientation)
    : orientation_(orientation), faces_(faces) {
  pdf_ = HPDF_New([](HPDF_STATUS status, HPDF_STATUS detail, void* self) { onError(status, detail, self); }, this);
  if (!pdf_) {
    error_ = "PDF library cannot start";
    return;
  }
  HPDF_SetCompressionMode(doc(pdf_), HPDF_COMP_ALL);
  HPDF_SetInfoAttr(doc(pdf_), HPDF_INFO_CREATOR, "pobranie");
  startPage();
}

PdfDocument::~PdfDocument() {
  if (pdf_) HPDF_Free(doc(pdf_));
}

void PdfDocument::setFontSize(double points) {
  if (points > 0) fontSize_ = points;
}
void PdfDocument::setCpi(double cpi) {
  if (cpi > 0) cpi_ = cpi;
}
void PdfDocument::setLpi(double lpi) {
  if (lpi > 0) lpi_ = lpi;
}

void PdfDocument::startPage() {
  if (!ok()) return;
  page_ = HPDF_AddPage(doc(pdf_));
  if (!page_) return;
  HPDF_Page_SetSize(page(page_), HPDF_PAGE_SIZE_A4,
                    orientation_ == PageOrientation::Landscape ? HPDF_PAGE_LANDSCAPE : HPDF_PAGE_PORTRAIT);
  pageHeight_ = HPDF_Page_GetHeight(page(page_));
  ++pages_;
  inText_ = false;
  currentFont_ = nullptr;
  currentSize_ = currentScale_ = 0;
}

void PdfDocument::endPage() {
  if (!page_ || !ok()) return;
  if (inText_) {
    HPDF_Page_EndText(page(page_));
    inText_ = false;
  }
  double width = -1;
  for (const Line& l : lines_) {
    if (l.width != width) {
      HPDF_Page_SetLineWidth(page(page_), static_cast<HPDF_REAL>(l.width));
      width = l.width;
    }
    HPDF_Page_MoveTo(page(page_), static_cast<HPDF_REAL>(l.x1), static_cast<HPDF_REAL>(l.y));
    HPDF_Page_LineTo(page(page_), static_cast<HPDF_REAL>(l.x2), static_cast<HPDF_REAL>(l.y));
  }
  if (!lines_.empty()) HPDF_Page_Stroke(page(page_));
  lines_.clear();
}

void PdfDocument::newPage() {
  endPage();
  startPage();
}

PdfDocument::Handle PdfDocument::font(int style) {
  const std::string& file = faces_.files[static_cast<std::size_t>(style & 3)];
  auto it = loaded_.find(file);
  if (it != loaded_.end()) return it->second;
  HPDF_Font f = nullptr;
  if (const char* name = HPDF_LoadTTFontFromFile(doc(pdf_), file.c_str(), HPDF_TRUE))
    f = HPDF_GetFont(doc(pdf_), name, "CP1250");
  if (f) {
    // Every character of a monospaced face has the width of "M".
    const HPDF_INT w = HPDF_Font_GetUnicodeWidth(f, 'M');
    advance_[f] = w > 0 ? w / 1000.0 : 0.6;
  }
  loaded_.emplace(file, f);
  return f;
}

void PdfDocument::text(double x, double y, std::string_view bytes, int style) {
  if (!ok() || !page_ || bytes.empty()) return;
  const double cell = cellWidth();
  const double line = lineHeight();
  const double left = kMarginPt + x;
  const double baseline = pageHeight_ - kMarginPt - y - line * 0.8;

  if (style & (kUnderline | kStrikeOut)) {
    const double size = std::min(fontSize_, line);
    const double thickness = std::max(0.5, size * 0.06);
    const double right = left + cell * static_cast<double>(bytes.size());
    if (style & kUnderline) lines_.push_back({left, right, baseline - size * 0.15, thickness});
    if (style & kStrikeOut) lines_.push_back({left, right, baseline + size * 0.3, thickness});
  }

  // Blanks at either end are only distance.
  const std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  scratch_.assign(bytes.substr(first, bytes.find_last_not_of(' ') - first + 1));
  for (char& b : scratch_)
    if (static_cast<unsigned char>(b) < 32 || b == 127) b = ' ';

  Handle f = font(style);
  if (!f) return;
  double size = std::min(fontSize_, line);
  const double advance = advance_[f];
  double scale = cell / (advance * size) * 100;
  if (scale < kNarrowestScale) {
    scale = kNarrowestScale;
    size = cell / (advance * kNarrowestScale / 100);
  }
  if (!inText_) {
    HPDF_Page_BeginText(page(page_));
    inText_ = true;
  }
  if (f != currentFont_ || size != currentSize_) {
    HPDF_Page_SetFontAndSize(page(page_), static_cast<HPDF_Font>(f), static_cast<HPDF_REAL>(size));
    currentFont_ = f;
    currentSize_ = size;
  }
  if (scale != currentScale_) {
    HPDF_Page_SetHorizontalScalling(page(page_), static_cast<HPDF_REAL>(scale));
    currentScale_ = scale;
  }
  HPDF_Page_TextOut(page(page_), static_cast<HPDF_REAL>(left + cell * static_cast<double>(first)),
                    static_cast<HPDF_REAL>(baseline), scratch_.c_str());
}

bool PdfDocument::save(const std::string& path) {
  endPage();
  page_ = nullptr;
  if (!ok()) return false;
  // A fresh name of our own beside the target, so that nothing planted
  // there can take the write elsewhere.
  std::string partial = path + ".XXXXXX";
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) {
    error_ = "cannot write " + path;
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  if (HPDF_SaveToFile(doc(pdf_), partial.c_str()) != HPDF_OK || !ok()) {
    ::unlink(partial.c_str());
    if (error_.empty()) error_ = "cannot write " + path;
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    ::unlink(partial.c_str());
    error_ = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace report
