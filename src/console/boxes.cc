#include "console/boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/keys.h"
#include "console/text_wrap.h"
#include "console/unattended.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;

namespace {

std::string_view trim(std::string_view s) { return storage::trimBlanks(s); }

int len(std::string_view s) { return static_cast<int>(s.size()); }

// The widest text area whose frame stays on the screen: a centred box of
// inner width 77 starts in column 1, its frame in columns 0 and 78.
constexpr int kMaxInner = 77;
// At most this many text rows fit between the two frame lines.
constexpr std::size_t kMaxLines = Screen::kRows - 2;

// A box text with one blank before and after each line, wrapped so that
// the padded lines fit the widest box.
std::vector<std::string> paddedLines(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string& line : wrapAtBlanks(text, kMaxInner - 2)) out.push_back(" " + line + " ");
  return out;
}

void append(std::vector<std::string>& to, std::vector<std::string> more) {
  for (std::string& l : more) to.push_back(std::move(l));
}

int widest(const std::vector<std::string>& lines, std::string_view footer = {}) {
  int w = len(footer);
  for (const auto& l : lines) w = std::max(w, len(l));
  return std::min(w, kMaxInner);
}

// Where a centred box of text lines goes: inner width, text columns from
// `col`, text rows from `row`.
struct Placement {
  int w, col, row, n;
  int top() const { return row - 1; }
  int bottom() const { return row + n; }
  int left() const { return col - 1; }
  int right() const { return col + w; }
};

// The box for `lines` (at most kMaxLines are shown) with its first text
// row at `row`, moved up when the bottom frame line would leave the screen.
Placement place(const std::vector<std::string>& lines, int row, std::string_view footer = {}) {
  const int n = static_cast<int>(std::min(lines.size(), kMaxLines));
  const int w = widest(lines, footer);
  return Placement{w, centredColumn(w), std::max(1, std::min(row, Screen::kRows - 1 - n)), n};
}

// Draws the frame with its interior blank and the lines from the left text
// column; returns what the box covered.
SavedRect showLines(Screen& s, const Placement& p, const std::vector<std::string>& lines, Attr attr,
                    std::string_view footer = {}) {
  SavedRect saved = s.save(p.top(), p.left(), p.bottom(), p.right());
  drawBox(s, p.top(), p.left(), p.bottom(), p.right(), attr, footer);
  for (int i = 0; i < p.n; ++i) s.write(p.row + i, p.col, lines[static_cast<std::size_t>(i)].substr(0, p.w), attr);
  return saved;
}

Attr boxAttr(std::string_view colour) { return ColourSet::parse(colour).standard(); }

// Switches output to the screen for the life of a box.
class ScreenDevice {
 public:
  explicit ScreenDevice(Console& c) : c_(c), previous_(c.device()) { c.setDevice(Device::Screen); }
  ~ScreenDevice() { c_.setDevice(previous_); }

 private:
  Console& c_;
  Device previous_;
};

// Reads keys until one of Enter (or Esc when allowed) arrives.
int waitEnter(Console& c, bool allowEsc) {
  for (;;) {
    int k = c.waitKey();
    if (k == key::Enter || (allowEsc && k == key::Esc)) return k;
  }
}

}  // namespace

void drawBox(Screen& s, int top, int left, int bottom, int right, Attr attr, std::string_view footer) {
  s.box(top, left, bottom, right, kDoubleFrame, attr, true);
  if (!footer.empty()) {
    const int inner = right - left - 1;
    if (len(footer) > inner) footer = footer.substr(0, static_cast<std::size_t>(std::max(inner, 0)));
    s.write(bottom, left + 1 + (inner - len(footer)) / 2, footer, attr);
  }
}

namespace {

// An unattended run answers every yes/no question N: nothing is done that
// an operator did not ask for.
bool answerNo(Console& c, std::vector<std::string> lines) {
  lines.back() += " (T/N) N";
  logUnattended(c, lines);
  c.setLastKey('N');
  return false;
}

}  // namespace

void QKE(Console& c, std::string_view text, std::string_view text2, std::string_view colour, std::string_view footer,
         bool allowEsc, int centreRow) {
  if (c.unattended) {
    // Acknowledged unread: the message goes to the log.
    logUnattended(c, {std::string(text), std::string(text2)});
    c.setLastKey(key::Enter);
    return;
  }
  ScreenDevice device(c);
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  Attr attr = boxAttr(colour);
  const std::string foot = allowEsc ? std::string("ENTER/ESC") : std::string(footer.empty() ? "ENTER" : footer);
  // A text too wide for the screen goes on further lines of the box; the
  // interior is blank, so every line shows padded to the inner width.
  std::vector<std::string> lines = paddedLines(text);
  if (!text2.empty()) append(lines, paddedLines(text2));
  const Placement p = place(lines, centreRow, foot);
  SavedRect saved = showLines(c.screen(), p, lines, attr, foot);
  int k = waitEnter(c, allowEsc);
  if (allowEsc) c.ky = k;
  c.screen().restore(saved);
  c.setLastKey(k);
}

void QK(Console& c, std::string_view text, std::string_view colour, double seconds) {
  if (c.unattended) return logUnattended(c, text);
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  const std::vector<std::string> lines = paddedLines(text);
  SavedRect saved = showLines(c.screen(), place(lines, kMiddleRow), lines, boxAttr(colour));
  c.waitKey(seconds);
  c.screen().restore(saved);
}

void QESC(Console& c, std::string_view text, std::string_view colour) { QESC(c, text, colour, " ESC - Zaniechaj "); }

void QESC(Console& c, std::string_view text, std::string_view colour, std::string_view footer) {
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  Screen& s = c.screen();
  // A second notice replaces the first: put back what the first covered.
  if (c.qescBox) s.restore(c.qescBox->rect);
  const std::vector<std::string> lines = paddedLines(text);
  c.qescBox = Console::PendingBox{showLines(s, place(lines, kMiddleRow, footer), lines, boxAttr(colour), footer), 0};
  c.refresh();
}

void QESC(Console& c) {
  if (!c.qescBox) return;
  c.screen().restore(c.qescBox->rect);
  c.qescBox.reset();
  c.refresh();
}

bool QTN(Console& c, std::string_view question) {
  if (c.unattended) return answerNo(c, {std::string(question)});
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour("N/W");
  const std::vector<std::string> lines = paddedLines(std::string(trim(question)) + " (T/N)");
  SavedRect saved = showLines(c.screen(), place(lines, kMiddleRow), lines, boxAttr("N/W"));
  int k;
  do k = c.waitKey();
  while (k != 'T' && k != 't' && k != 'N' && k != 'n');
  c.screen().restore(saved);
  return k == 'T' || k == 't';
}

bool QTN_2W(Console& c, std::string_view line1, std::string_view line2) {
  if (c.unattended) return answerNo(c, {std::string(line1), std::string(line2)});
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour("N/W");
  Attr attr = boxAttr("N/W");
  std::vector<std::string> lines = paddedLines(trim(line1));
  append(lines, paddedLines(std::string(trim(line2)) + " (T/N)"));
  // The frame starts on row 10 whatever the number of lines, as long as it
  // fits; each line is centred on its own length.
  const Placement p = place(lines, 11);
  Screen& s = c.screen();
  SavedRect saved = showLines(s, p, std::vector<std::string>(lines.size()), attr);
  for (int i = 0; i < p.n; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i)];
    s.write(p.row + i, p.col + (p.w - len(l)) / 2, l, attr);
  }
  int k = 0;
  while (k != 'T' && k != 'N') {
    int key = c.waitKey();
    // The key is upper-cased, so t and n answer too.
    k = key > 0 && key < 256 ? storage::cp852::toUpper(static_cast<unsigned char>(key)) : 0;
  }
  s.restore(saved);
  return k == 'T';
}

void QPC(Console& c, int on) { QPC(c, on, "  Proszę czekać...  "_cp); }

void QPC(Console& c, int on, std::string_view text) {
  Screen& s = c.screen();
  if (on == 0) {
    if (!c.qpcBox) return;
    // The rectangle goes back where it was taken from, so a removing call
    // with another text cannot smear the saved cells over the screen.
    s.restore(c.qpcBox->rect);
    c.setCursorShape(c.qpcBox->cursorShape);
    c.qpcBox.reset();
    c.refresh();
    return;
  }
  int shape = c.cursorShape();
  if (c.qpcBox) {
    // Showing again before removing: the first box goes, its saved state
    // (screen and cursor) is the one to come back to.
    s.restore(c.qpcBox->rect);
    shape = c.qpcBox->cursorShape;
  }
  {
    ConsoleStateGuard state(c);
    c.setColour("N/W");
    // The text carries its own blanks: none are added.
    const std::vector<std::string> lines = wrapAtBlanks(text, kMaxInner);
    c.qpcBox = Console::PendingBox{showLines(s, place(lines, kMiddleRow), lines, boxAttr("N/W")), shape};
  }
  c.setCursorShape(kCursorHidden);
  c.refresh();
}

void QKE_ARR(Console& c, const std::vector<std::string>& all, std::string_view colour, std::string_view footer,
             bool allowEsc) {
  if (c.unattended) {
    logUnattended(c, all);
    c.setLastKey(key::Enter);
    return;
  }
  ScreenDevice device(c);
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  // Lines are not padded; one too wide for the screen continues on the
  // next, and at most 23 lines are shown.
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < all.size() && lines.size() < kMaxLines; ++i)
    append(lines, wrapAtBlanks(all[i], kMaxInner));
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  const int n = static_cast<int>(lines.size()), h1 = n / 2;
  const Placement p = place(lines, kMiddleRow - h1, footer);
  SavedRect saved = showLines(c.screen(), p, lines, boxAttr(colour), footer);
  int k = waitEnter(c, allowEsc);
  if (allowEsc) c.ky = k;
  c.screen().restore(saved);
  c.setLastKey(k);
}

std::string TAKNIE(std::string_view flag) { return flag == "T" ? "TAK" : "nie"; }

void CLEARBUFFER(Console& c) {
  while (c.pollKey() != 0) {
  }
}

int CURSORON(Console& c, bool marked) {
  int previous = c.cursorShape();
  int shape = c.insertMode() ? (marked ? kCursorBlock : kCursorInsert) : (marked ? kCursorUpper : kCursorNormal);
  c.setCursorShape(shape);
  return previous;
}

void INSTOGGLE(Console& c) {
  int shape = c.cursorShape();
  if (shape == kCursorHidden) return;
  bool on = !c.insertMode();
  c.setInsertMode(on);
  if (on) {
    if (shape == kCursorNormal)
      shape = kCursorInsert;
    else if (shape == kCursorUpper)
      shape = kCursorBlock;
  } else {
    if (shape == kCursorInsert)
      shape = kCursorNormal;
    else if (shape == kCursorBlock)
      shape = kCursorUpper;
  }
  c.setCursorShape(shape);
}

std::string TRANS0(double n, int width) {
  if (width <= 0) return {};
  double r = std::round(n);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
  std::string digits = buf;
  if (len(digits) > width) return std::string(static_cast<std::size_t>(width), '*');
  std::string out(static_cast<std::size_t>(width - len(digits)), '0');
  return out + digits;
}

}  // namespace console
