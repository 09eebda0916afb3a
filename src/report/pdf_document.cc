/*
 * Builds a PDF document page by page on top of a numbered object store. Object numbers for the
 * catalogue, page tree, info and shared resources are reserved when the document is made, and they
 * are filled only by finish(), once every page and font is known. Text calls append operators to
 * the current page's content stream and queue underline and strike-out lines; endPage() closes the
 * stream, strokes the lines and stores the page. Fonts are loaded on first use per face file and
 * named /F1, /F2 and so on in that order. save() finishes the document, writes it under a fresh
 * name beside the target, then renames it.
 */
#include "report/pdf_document.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>

#include "storage/platform/file.h"

namespace report {

namespace {

// Below this the letters get too narrow to read: smaller glyphs instead.
constexpr double kNarrowestScale = 80;

// A4 in points (210 x 297 mm).
constexpr double kA4Short = 210 / 25.4 * 72;
// These come to about 595.28 by 841.89 points; the constructor swaps them for landscape.
constexpr double kA4Long = 297 / 25.4 * 72;

// Writes the bytes as a PDF hex string, two uppercase digits per byte, so parentheses and
// backslashes in the text need no escaping. For example, the bytes 'A' and '(' become <4128>.
std::string hexBytes(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "<";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out + ">";
}

// A name beside `path` that no one else is likely to pick: the process
// number and random letters.
std::string partialName(const std::string& path) {
  // The generator is seeded once per process from the random device mixed with the steady clock,
  // so two quick runs are unlikely to draw the same letters.
  static std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string name = path + "." + std::to_string(storage::platform::processId()) + "-";
  // Six letters from a to z give 26^6, about 309 million, names for each path and process number;
  // report.pdf might become report.pdf.1234-qwerty.
  for (int i = 0; i < 6; ++i) name.push_back(static_cast<char>('a' + random() % 26));
  return name;
}

}  // namespace

PdfDocument::PdfDocument(const FontFaces& faces, PageOrientation orientation)
    : orientation_(orientation), faces_(faces) {
  // These four numbers are reserved before the first page so that pages can refer to them while
  // they are written; their contents are set only in finish().
  catalogue_ = objects_.reserve();
  pageTree_ = objects_.reserve();
  info_ = objects_.reserve();
  resources_ = objects_.reserve();
  const bool landscape = orientation_ == PageOrientation::Landscape;
  pageWidth_ = landscape ? kA4Long : kA4Short;
  pageHeight_ = landscape ? kA4Short : kA4Long;
  // The document always has one page, even if no text is ever drawn.
  startPage();
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::setFontSize(double points) {
  // Zero or negative values are ignored here and in setCpi and setLpi, which keeps cellWidth() and
  // lineHeight() from dividing by zero.
  if (points > 0) fontSize_ = points;
}
void PdfDocument::setCpi(double cpi) {
  if (cpi > 0) cpi_ = cpi;
}
void PdfDocument::setLpi(double lpi) {
  if (lpi > 0) lpi_ = lpi;
}

void PdfDocument::startPage() {
  if (!ok() || finished_) return;
  // The page's object number is reserved now, but its dictionary is written in endPage(), once its
  // contents object exists.
  pageObjects_.push_back(objects_.reserve());
  content_.clear();
  ++pages_;
  inText_ = false;
  currentFont_ = nullptr;
  // Each page's content stream starts with no text state. Clearing these forces the first text on
  // the page to set its font, size and scale again.
  currentSize_ = currentScale_ = 0;
}

void PdfDocument::endPage() {
  if (pageObjects_.empty() || finished_ || !ok()) return;
  if (inText_) {
    content_ += "ET\n";
    inText_ = false;
  }
  // -1 matches no real width, so the first line always sets a width; later lines write " w" only
  // when their width differs from the previous line's.
  double width = -1;
  for (const Line& l : lines_) {
    if (l.width != width) {
      content_ += pdf::number(l.width) + " w\n";
      width = l.width;
    }
    content_ +=
        pdf::number(l.x1) + " " + pdf::number(l.y) + " m " + pdf::number(l.x2) + " " + pdf::number(l.y) + " l\n";
  }
  // All queued segments are stroked by a single S after the text object is closed, so they are
  // painted over the text.
  if (!lines_.empty()) content_ += "S\n";
  lines_.clear();

  // The content stream gets its own object and is stored compressed. A failed compression sets
  // error_, after which ok() is false, later pages and text do nothing, and save() returns false.
  const int contents = objects_.reserve();
  if (!objects_.setStream(contents, "", content_, true)) error_ = "PDF page cannot be compressed";
  objects_.set(pageObjects_.back(), "<< /Type /Page /Parent " + pdf::reference(pageTree_) + " /MediaBox [0 0 " +
                                        pdf::number(pageWidth_) + " " + pdf::number(pageHeight_) + "] /Resources " +
                                        pdf::reference(resources_) + " /Contents " + pdf::reference(contents) + " >>");
  content_.clear();
}

void PdfDocument::newPage() {
  endPage();
  startPage();
}

pdf::EmbeddedFont* PdfDocument::font(int style) {
  // Only the two lowest style bits choose the file: regular, bold, italic or bold italic.
  const std::string& file = faces_.files[static_cast<std::size_t>(style & 3)];
  auto it = loaded_.find(file);
  // A cached entry may be null. A file that failed to load is stored as null, so it is tried once,
  // and every later call for it returns null without touching error_ again.
  if (it != loaded_.end()) return it->second.get();
  std::unique_ptr<pdf::EmbeddedFont> embedded;
  std::string problem;
  if (auto ttf = pdf::TrueTypeFont::load(file, &problem)) {
    embedded = std::make_unique<pdf::EmbeddedFont>(std::move(*ttf), objects_.reserve());
    fontOrder_.push_back(embedded.get());
  } else if (error_.empty()) {
    error_ = problem;
  }
  // Both outcomes are cached under the file name, so styles that share a file share one
  // EmbeddedFont and one /F name.
  return loaded_.emplace(file, std::move(embedded)).first->second.get();
}

void PdfDocument::text(double x, double y, std::string_view bytes, int style) {
  if (!ok() || finished_ || bytes.empty()) return;
  const double cell = cellWidth();
  const double line = lineHeight();
  const double left = kMarginPt + x;
  const double baseline = pageHeight_ - kMarginPt - y - line * 0.8;

  // These lines span every byte, blanks included, so a padded field is underlined across its full
  // width. They are only queued here; endPage() draws them.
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
  // Only the text between the first and last non-blank is drawn, and its start is moved right by
  // `first` cells. A run made only of blanks draws nothing, though it may already have queued its
  // lines.
  scratch_.assign(bytes.substr(first, bytes.find_last_not_of(' ') - first + 1));
  // Bytes below 32 and byte 127 become blanks in the copy; the caller's bytes are left untouched.
  for (char& b : scratch_)
    if (static_cast<unsigned char>(b) < 32 || b == 127) b = ' ';

  pdf::EmbeddedFont* f = font(style);
  // f is null when the face file could not be loaded. The text is then skipped, and by this point
  // ok() is already false.
  if (!f) return;
  f->use(scratch_);
  double size = std::min(fontSize_, line);
  // Every character of a monospaced face has the width of "M".
  double advance = f->advancePerPoint('M');
  // A font that reports no width for M falls back to 0.6 of the point size, which keeps the
  // division below finite.
  if (advance <= 0) advance = 0.6;
  // Tz is a horizontal scaling in percent that makes one glyph advance fill one cell. At 10 cpi
  // the cell is 7.2 pt; with size 12 and advance 0.6, scale = 7.2 / 7.2 * 100 = 100. At 17 cpi the
  // cell is about 4.24 pt and the scale about 58.8, below 80. The scale is then held at 80, and
  // the size shrinks to 4.24 / 0.48, about 8.82 pt.
  double scale = cell / (advance * size) * 100;
  if (scale < kNarrowestScale) {
    scale = kNarrowestScale;
    size = cell / (advance * kNarrowestScale / 100);
  }
  if (!inText_) {
    content_ += "BT\n";
    inText_ = true;
  }
  // Tf and Tz are written only when they change. currentSize_ and currentScale_ start at 0, which
  // no drawn size or scale can equal, so the first text on a page writes both.
  if (f != currentFont_ || size != currentSize_) {
    // f is always in fontOrder_ because font() adds every font that loads, so this index gives the
    // same /F<n> that finish() lists in the resources.
    const auto index = std::find(fontOrder_.begin(), fontOrder_.end(), f) - fontOrder_.begin();
    content_ += "/F" + std::to_string(index + 1) + " " + pdf::number(size) + " Tf\n";
    currentFont_ = f;
    currentSize_ = size;
  }
  if (scale != currentScale_) {
    content_ += pdf::number(scale) + " Tz\n";
    currentScale_ = scale;
  }
  // Every run gets an absolute text matrix, so its position never depends on where the previous
  // run ended.
  content_ += "1 0 0 1 " + pdf::number(left + cell * static_cast<double>(first)) + " " + pdf::number(baseline) +
              " Tm " + hexBytes(scratch_) + " Tj\n";
}

void PdfDocument::finish() {
  if (finished_) return;
  // finish() runs once. A later call returns at once, and after the first call startPage(),
  // endPage() and text() all do nothing.
  endPage();
  finished_ = true;
  if (!ok()) return;
  std::string fonts;
  for (std::size_t i = 0; i < fontOrder_.size(); ++i) {
    fonts += "/F" + std::to_string(i + 1) + " " + pdf::reference(fontOrder_[i]->object()) + " ";
    // Each font writes its own objects here, after every page has been drawn.
    if (!fontOrder_[i]->write(objects_)) error_ = "PDF font cannot be compressed";
  }
  // One resources dictionary listing every font serves all pages, which refer to it by the number
  // reserved in the constructor.
  objects_.set(resources_, "<< /Font << " + fonts + ">> /ProcSet [/PDF /Text] >>");
  std::string kids;
  for (int page : pageObjects_) kids += pdf::reference(page) + " ";
  objects_.set(pageTree_, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageObjects_.size()) + " >>");
  objects_.set(catalogue_, "<< /Type /Catalog /Pages " + pdf::reference(pageTree_) + " >>");
  objects_.set(info_, "<< /Creator (pobranie) /Producer (pobranie) >>");
}

int PdfDocument::writeFile(const std::string& partial) {
  namespace platform = storage::platform;
  platform::File file;
  // save() picks another name and retries when the status returned from here is EEXIST.
  if (const int status = platform::File::createNew(partial, &file); status != 0) return status;
  const std::string bytes = objects_.serialise(catalogue_, info_);
  int status = file.writeAt(0, bytes.data(), bytes.size());
  if (status == 0) status = file.sync();
  file.close();
  // A file that was only partly written, or not synced, is removed, so nothing incomplete stays
  // beside the target.
  if (status != 0) platform::removeFile(partial);
  return status;
}

bool PdfDocument::save(const std::string& path) {
  finish();
  if (!ok()) return false;
  // A fresh name of our own beside the target, made exclusively, so that
  // nothing planted there can take the write elsewhere.
  std::string partial;
  int status = EEXIST;
  // Up to 100 names are tried while the chosen name is taken; any other failure stops the loop at
  // once.
  for (int attempt = 0; attempt < 100 && status == EEXIST; ++attempt) {
    partial = partialName(path);
    status = writeFile(partial);
  }
  // Only a successful rename makes the file appear at path. If the rename fails, the complete
  // partial file is removed so it does not linger.
  if (status == 0 && storage::platform::renameFile(partial, path) == 0) return true;
  if (status == 0) storage::platform::removeFile(partial);
  error_ = "cannot write " + path;
  return false;
}

}  // namespace report
