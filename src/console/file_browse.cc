/*
 * Shows a text file read-only in a framed window until Esc, and restores the covered screen area
 * afterwards, even when an exception leaves the viewer. The Viewer keeps the byte offset of the
 * window's first line (top_) and a horizontal offset in cells (hoffset_). Each turn it reloads the
 * visible lines from TextLines starting at top_, renders them (control bytes cleaned, filter and
 * colour tags applied), draws them with a scroll bar, and then turns one key into a move or a
 * search. A search continues one byte past the last hit, and the hit is drawn reversed through
 * each rendered line's byte-to-cell map.
 */
#include "console/file_browse.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "console/keys.h"
#include "console/text_lines.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"

namespace console {

using namespace storage::literals;

namespace {

// Width of the search text field on the bottom frame row, and also the most characters the typed
// search text can hold.
constexpr int kFieldWidth = 25;
constexpr std::uint8_t kBarChar = 0xB0;    // ░
constexpr std::uint8_t kThumbChar = 0xFE;  // ■

Attr attrOf(const std::string& colour, Attr fallback) {
  if (colour.empty()) return fallback;
  return ColourSet::parse(colour).standard();
}

// A file that cannot be opened stays closed: the viewer shows no lines.
storage::platform::File openReadOnly(const std::string& path) {
  storage::platform::File f;
  // open() reports failure with a non-zero result; the File is then closed, so TextLines finds no
  // lines and the window stays empty.
  if (storage::platform::File::open(path, storage::platform::File::Access::ReadOnly, &f) != 0) f.close();
  return f;
}

// Swaps foreground and background: the hit of a search.
Attr reversed(Attr a) { return makeAttr(background(a), foreground(a)); }

// What one line shows: one cell per visible character, and for every byte
// of the line the cell it became (-1 for the bytes of a colour tag).
struct Rendered {
  std::vector<Cell> cells;
  std::vector<int> cellOfByte;
};

class Viewer {
 public:
  // Members are initialised in declaration order, so file_ is open before lines_ is built on it.
  // With the default window 0,0,24,79: rows_ = 24-0-1 = 23 inner rows, and width_ = 79-0-2 = 77
  // text columns, because the scroll bar takes column right-1.
  Viewer(Console& c, const std::string& path, const FileBrowseOptions& o)
      : c_(c),
        o_(o),
        file_(openReadOnly(path)),
        lines_(file_),
        rows_(std::max(0, o.bottom - o.top - 1)),
        width_(std::max(0, o.right - o.left - 2)) {
    textAttr_ = attrOf(o.textColour, c.standard());
    frameAttr_ = attrOf(o.frameColour, c.standard());
    barAttr_ = attrOf(o.barColour, makeAttr(7, 0));
    thumbAttr_ = attrOf(o.thumbColour, makeAttr(0, 7));
  }

  // The background and frame are drawn once. Each turn reloads the lines before drawing because
  // the previous key may have changed top_.
  void run() {
    Screen& s = c_.screen();
    s.fill(o_.top, o_.left, o_.bottom, o_.right, ' ', textAttr_);
    s.box(o_.top, o_.left, o_.bottom, o_.right, kSingleFrame, frameAttr_, false);
    for (;;) {
      load();
      draw();
      const int k = c_.waitKey();
      if (k == key::Esc) return;
      handle(k);
    }
  }

 private:
  // Each line's end is the start of the next line. The walk stops at the end of the file, so
  // visible_ can hold fewer than rows_ lines.
  void load() {
    visible_.clear();
    std::uint64_t at = top_;
    for (int i = 0; i < rows_; ++i) {
      auto line = lines_.lineAt(at);
      if (!line) break;
      at = line->end;
      visible_.push_back(std::move(*line));
    }
  }

  Rendered render(const TextLine& line) const {
    std::string text = line.text;
    // The CR of a CR LF line end belongs to the end mark, not to the text:
    // it must not widen the line for the horizontal limit.
    if (!text.empty() && text.back() == '\r' && line.end > line.start + text.size()) text.pop_back();
    for (char& ch : text) {
      const auto b = static_cast<unsigned char>(ch);
      // These control bytes become blanks rather than being removed, so each byte keeps its index
      // until the filter runs.
      if (b == '\r' || b == '\n' || b == 12 || b == 26) ch = ' ';
    }
    if (o_.filter) text = o_.filter(text);
    Rendered r;
    r.cellOfByte.assign(text.size(), -1);
    Attr current = textAttr_;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A tag needs all three bytes "~~x". For a known tag, i += 2 together with the loop's ++i
      // skips all three bytes, which keep cellOfByte -1. For an unknown tag, "~~z" shows just "z".
      if (!o_.tags.empty() && text[i] == '~' && i + 2 < text.size() && text[i + 1] == '~') {
        const char tag = text[i + 2];
        auto it = std::find_if(o_.tags.begin(), o_.tags.end(), [&](const ColourTag& t) { return t.tag == tag; });
        if (it != o_.tags.end()) {
          current = attrOf(it->colour, textAttr_);
          i += 2;
          continue;
        }
        ++i;  // an unknown tag: the tildes go, the character stays
        continue;
      }
      r.cellOfByte[i] = static_cast<int>(r.cells.size());
      r.cells.push_back(Cell{static_cast<std::uint8_t>(text[i]), current});
    }
    return r;
  }

  void draw() {
    Screen& s = c_.screen();
    c_.dispBegin();
    for (int i = 0; i < rows_; ++i) {
      const int row = o_.top + 1 + i;
      // Each row is blanked to width_ first, so a shorter line leaves nothing of the previous
      // frame behind.
      s.fill(row, o_.left + 1, row, o_.left + width_, ' ', textAttr_);
      if (i >= static_cast<int>(visible_.size())) continue;
      const TextLine& line = visible_[static_cast<std::size_t>(i)];
      Rendered r = render(line);
      // Only the hit's bytes that fall on this line are reversed, up to hitLength_. Tag bytes have
      // no cell (-1) and are skipped.
      if (hit_ && *hit_ >= line.start && *hit_ < line.end) {
        for (std::uint64_t b = *hit_ - line.start; b < *hit_ - line.start + hitLength_ && b < r.cellOfByte.size(); ++b)
          if (int cell = r.cellOfByte[b]; cell >= 0)
            r.cells[static_cast<std::size_t>(cell)].attr = reversed(r.cells[static_cast<std::size_t>(cell)].attr);
      }
      // hoffset_ counts cells, not bytes, so colour tags do not shift the horizontal scroll.
      for (int col = 0; col < width_; ++col) {
        const std::size_t at = static_cast<std::size_t>(hoffset_ + col);
        if (at >= r.cells.size()) break;
        s.put(row, o_.left + 1 + col, r.cells[at].ch, r.cells[at].attr);
      }
    }
    drawScrollBar();
    c_.dispEnd();
  }

  void drawScrollBar() {
    if (rows_ <= 0 || o_.right - 1 <= o_.left) return;
    Screen& s = c_.screen();
    const int col = o_.right - 1, first = o_.top + 1, last = o_.top + rows_;
    for (int row = first; row <= last; ++row) s.put(row, col, kBarChar, barAttr_);
    // The thumb stays on the first row at the top of the file, and goes to the last row when the
    // window reaches the file's end. Otherwise it sits in proportion to the middle byte of the
    // window. Example: rows_ 23, size 10000, bytes 4000..5000 give 23*0.45 = 10.35, so first+10.
    int thumb = first;
    const std::uint64_t size = lines_.size();
    if (!visible_.empty() && visible_.front().start != 0) {
      if (visible_.back().end + 1 >= size) {
        thumb = last;
      } else {
        const double middle =
            (static_cast<double>(visible_.front().start) + static_cast<double>(visible_.back().end)) / 2;
        thumb = first + static_cast<int>(rows_ * (middle / static_cast<double>(size)));
      }
    }
    s.put(std::clamp(thumb, first, last), col, kThumbChar, thumbAttr_);
  }

  // The line below the window exists: the window can move down.
  bool down() {
    // The window moves only when it is full and a line follows the last visible one. top_ then
    // becomes the start of the second visible line.
    if (static_cast<int>(visible_.size()) < rows_ || visible_.empty()) return false;
    if (!lines_.lineAt(visible_.back().end)) return false;
    top_ = visible_.front().end;
    load();
    return true;
  }

  bool up() {
    auto above = lines_.lineBefore(top_);
    if (!above) return false;
    top_ = above->start;
    load();
    return true;
  }

  // Steps back rows_ lines from the file's end, so the last page fills the window. A shorter file
  // stops at its first line.
  void toEnd() {
    std::uint64_t at = lines_.size();
    for (int i = 0; i < rows_; ++i) {
      auto above = lines_.lineBefore(at);
      if (!above) break;
      at = above->start;
    }
    top_ = at;
  }

  // Only the visible lines count, each rendered again to get its width in cells. The result is 0
  // when every line fits.
  int rightLimit() const {
    int longest = 0;
    for (const TextLine& line : visible_) longest = std::max(longest, static_cast<int>(render(line).cells.size()));
    return std::max(0, longest - width_);
  }

  void handle(int k) {
    const int page = std::max(1, rows_);
    switch (k) {
      case key::Down:
        down();
        break;
      case key::Up:
        up();
        break;
      case key::PgDn:
        // Moves up to one page and stops early at the file's end. Ctrl-PgUp and Ctrl-PgDn only set
        // top_; the next turn of run() loads from it.
        for (int i = 0; i < page && down(); ++i) {
        }
        break;
      case key::PgUp:
        for (int i = 0; i < page && up(); ++i) {
        }
        break;
      case key::CtrlPgUp:
        top_ = 0;
        break;
      case key::CtrlPgDn:
        toEnd();
        break;
      case key::Left:
        hoffset_ = std::max(0, hoffset_ - 1);
        break;
      case key::Right:
        hoffset_ = std::min(rightLimit(), hoffset_ + 1);
        break;
      case key::Home:
        hoffset_ = 0;
        break;
      case key::End:
        hoffset_ = rightLimit();
        break;
      case key::Tab:
        hoffset_ = std::min(rightLimit(), hoffset_ + 5);
        break;
      case key::ShiftTab:
        hoffset_ = std::max(0, hoffset_ - 5);
        break;
      default:
        if (k == key::alt('F')) {
          if (askText()) search(true);
        } else if (k == key::alt('R')) {
          // Alt-R with no earlier search text asks for one first.
          if (!needle_.empty() || askText()) search(false);
        }
    }
    // A right limit taken from other lines must not leave the window blank.
    hoffset_ = std::max(0, hoffset_);
  }

  // The prompt on the bottom frame row. False on Esc or an empty text.
  bool askText() {
    Screen& s = c_.screen();
    // The bottom frame row is saved so that the prompt can be wiped by restoring it.
    const SavedRect saved = s.save(o_.bottom, o_.left, o_.bottom, o_.right);
    const std::string prompt = searchPrompt();
    const int fieldCol = o_.left + 1 + static_cast<int>(prompt.size()) + 1;
    const Attr fieldAttr = reversed(frameAttr_);
    std::string text = needle_;
    bool first = true;
    bool accepted = false;
    // The cursor shape is saved and restored, because FILEBROWSE hid the cursor for the viewer.
    const int shape = c_.cursorShape();
    c_.setCursorShape(kCursorNormal);
    for (;;) {
      s.write(o_.bottom, o_.left + 1, prompt + " ", frameAttr_);
      std::string shown = text;
      shown.resize(kFieldWidth, ' ');
      s.write(o_.bottom, fieldCol, shown, fieldAttr);
      // The cursor follows the text but is held in the field's last cell once 25 characters are
      // typed.
      s.setCursor(o_.bottom, fieldCol + std::min(static_cast<int>(text.size()), kFieldWidth - 1));
      const int k = c_.waitKey();
      if (k == key::Esc) break;
      if (k == key::Enter) {
        accepted = true;
        break;
      }
      if (k == key::Backspace) {
        if (!text.empty()) text.pop_back();
      } else if (k >= 32 && k <= 255) {
        // The first printable key replaces the previous search text, while Backspace edits it.
        // Other keys skip the reset of first, so they neither clear nor count as the first edit.
        if (first) text.clear();
        if (static_cast<int>(text.size()) < kFieldWidth) text.push_back(static_cast<char>(k));
      } else {
        continue;
      }
      first = false;
    }
    c_.setCursorShape(shape);
    s.restore(saved);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!accepted || text.empty()) return false;
    // A different text restarts the count and clears the last hit, so Alt-R then searches from the
    // start of the file.
    if (text != needle_) {
      count_ = 0;
      lastHit_.reset();
    }
    needle_ = text;
    return true;
  }

  void search(bool fresh) {
    if (fresh) {
      count_ = 0;
      lastHit_.reset();
    }
    // Starting one byte after the last hit finds the next occurrence, including one that overlaps
    // the previous hit.
    const std::uint64_t from = lastHit_ ? *lastHit_ + 1 : 0;
    auto at = findInFile(file_, needle_, from);
    if (at) {
      c_.tone(880, 1);
      ++count_;
      lastHit_ = at;
      hit_ = at;
      hitLength_ = needle_.size();
      // The hit's line becomes the window's first line.
      top_ = lines_.lineStartOf(*at);
      load();
      // Bring the hit into view when it lies beyond the window's columns.
      if (!visible_.empty()) {
        Rendered r = render(visible_.front());
        const std::size_t b = *at - visible_.front().start;
        if (b < r.cellOfByte.size() && r.cellOfByte[b] >= 0) {
          const int cell = r.cellOfByte[b];
          // A hit outside the shown columns moves hoffset_ to the hit's cell, limited so the
          // line's end is not passed. Example: width 77, hit cell 100, 150 cells gives min(100,
          // 73) = 73.
          if (cell < hoffset_ || cell + static_cast<int>(hitLength_) > hoffset_ + width_)
            hoffset_ = std::max(0, std::min(cell, static_cast<int>(r.cells.size()) - width_));
        }
      }
      return;
    }
    // No further hit was found. The count is shown on the bottom row, cut to the inner width,
    // until any key.
    c_.tone(880, 1);
    Screen& s = c_.screen();
    const SavedRect saved = s.save(o_.bottom, o_.left, o_.bottom, o_.right);
    const std::string message = searchEndMessage(count_);
    s.write(o_.bottom, o_.left + 1, message.substr(0, static_cast<std::size_t>(std::max(0, o_.right - o_.left - 1))),
            frameAttr_);
    c_.tone(100, 1);
    c_.waitKey();
    s.restore(saved);
    // Resetting the count, last hit and highlight makes the next Alt-R start again from the top.
    count_ = 0;
    lastHit_.reset();
    hit_.reset();
  }

  Console& c_;
  const FileBrowseOptions& o_;
  storage::platform::File file_;
  TextLines lines_;
  int rows_, width_;
  Attr textAttr_ = 0, frameAttr_ = 0, barAttr_ = 0, thumbAttr_ = 0;
  std::uint64_t top_ = 0;
  int hoffset_ = 0;
  std::vector<TextLine> visible_;
  std::string needle_;
  int count_ = 0;
  std::optional<std::uint64_t> lastHit_;
  std::optional<std::uint64_t> hit_;
  std::size_t hitLength_ = 0;
};

}  // namespace

std::string searchPrompt() { return "Podaj szukany tekst:"; }

std::string searchEndMessage(int count) {
  // The count goes between the two fixed parts of the message.
  return " Razem liczba wystąpień: "_cp + std::to_string(count) + " - Koniec szukania (naciśnij dowolny klawisz) "_cp;
}

void FILEBROWSE(Console& c, const std::string& path, const FileBrowseOptions& options) {
  // A window needs at least three rows and four columns, which leaves the viewer at least one text
  // row and one text column. Smaller windows return without drawing.
  if (options.bottom - options.top < 2 || options.right - options.left < 3) return;
  ConsoleStateGuard state(c);
  Screen& s = c.screen();
  const SavedRect saved = s.save(options.top, options.left, options.bottom, options.right);
  c.setCursorShape(kCursorHidden);
  try {
    Viewer(c, path, options).run();
  } catch (...) {
    s.restore(saved);
    throw;
  }
  s.restore(saved);
}

}  // namespace console
