#include "console/boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/keys.h"
#include "console/text_trim.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

namespace {

std::string_view trim(std::string_view s) { return trimBlanks(s); }

std::string padRight(std::string_view s, std::size_t w) {
  std::string out(s);
  if (out.size() < w) out.append(w - out.size(), ' ');
  return out;
}

int len(std::string_view s) { return static_cast<int>(s.size()); }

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
    int inner = right - left - 1;
    s.write(bottom, left + 1 + (inner - len(footer)) / 2, footer, attr);
  }
}

void QKE(Console& c, std::string_view text, std::string_view text2, std::string_view colour,
         std::string_view footer, bool allowEsc, int centreRow) {
  ScreenDevice device(c);
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  Attr attr = boxAttr(colour);
  const std::string foot = allowEsc ? std::string("ENTER/ESC") : std::string(footer.empty() ? "ENTER" : footer);
  const std::string t1 = " " + std::string(text) + " ";
  const std::string t2 = text2.empty() ? std::string() : " " + std::string(text2) + " ";
  const int w = std::max({len(t1), len(foot), len(t2)});
  const int col = centredColumn(w), r = centreRow;
  const int bottom = text2.empty() ? r + 1 : r + 2;

  Screen& s = c.screen();
  SavedRect saved = s.save(r - 1, col - 1, bottom, col + w);
  drawBox(s, r - 1, col - 1, bottom, col + w, attr, foot);
  if (text2.empty()) {
    s.write(r, col, t1, attr);
  } else {
    s.write(r, col, padRight(t1, static_cast<std::size_t>(w)), attr);
    s.write(r + 1, col, padRight(t2, static_cast<std::size_t>(w)), attr);
  }
  int k = waitEnter(c, allowEsc);
  if (allowEsc) c.ky = k;
  s.restore(saved);
  c.setLastKey(k);
}

void QK(Console& c, std::string_view text, std::string_view colour, double seconds) {
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  Attr attr = boxAttr(colour);
  const std::string t = " " + std::string(text) + " ";
  const int w = len(t), col = centredColumn(w), r = kMiddleRow;
  Screen& s = c.screen();
  SavedRect saved = s.save(r - 1, col - 1, r + 1, col + w);
  drawBox(s, r - 1, col - 1, r + 1, col + w, attr);
  s.write(r, col, t, attr);
  c.waitKey(seconds);
  s.restore(saved);
}

void QESC(Console& c, std::string_view text, std::string_view colour) {
  QESC(c, text, colour, " ESC - Zaniechaj ");
}

void QESC(Console& c, std::string_view text, std::string_view colour, std::string_view footer) {
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  Attr attr = boxAttr(colour);
  const std::string t = " " + std::string(text) + " ";
  const int w = std::max(len(t), len(footer)), col = centredColumn(w), r = kMiddleRow;
  Screen& s = c.screen();
  // A second notice replaces the first: put back what the first covered.
  if (c.qescBox) s.restore(c.qescBox->rect);
  c.qescBox = Console::PendingBox{s.save(r - 1, col - 1, r + 1, col + w), 0};
  drawBox(s, r - 1, col - 1, r + 1, col + w, attr, footer);
  s.write(r, col, t, attr);
  c.refresh();
}

void QESC(Console& c) {
  if (!c.qescBox) return;
  c.screen().restore(c.qescBox->rect);
  c.qescBox.reset();
  c.refresh();
}

bool QTN(Console& c, std::string_view question) {
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour("N/W");
  Attr attr = boxAttr("N/W");
  const std::string t = " " + std::string(trim(question)) + " (T/N) ";
  const int w = len(t), col = centredColumn(w), r = kMiddleRow;
  Screen& s = c.screen();
  SavedRect saved = s.save(r - 1, col - 1, r + 1, col + w);
  drawBox(s, r - 1, col - 1, r + 1, col + w, attr);
  s.write(r, col, t, attr);
  int k;
  do k = c.waitKey();
  while (k != 'T' && k != 't' && k != 'N' && k != 'n');
  s.restore(saved);
  return k == 'T' || k == 't';
}

bool QTN_2W(Console& c, std::string_view line1, std::string_view line2) {
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour("N/W");
  Attr attr = boxAttr("N/W");
  const std::string t1 = " " + std::string(trim(line1)) + " ";
  const std::string t2 = " " + std::string(trim(line2)) + " (T/N) ";
  const int w = std::max(len(t1), len(t2)), col = centredColumn(w);
  Screen& s = c.screen();
  SavedRect saved = s.save(10, col - 1, 13, col + w);
  drawBox(s, 10, col - 1, 13, col + w, attr);
  s.write(11, col + (w - len(t1)) / 2, t1, attr);
  s.write(12, col + (w - len(t2)) / 2, t2, attr);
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
  const int w = len(text), col = centredColumn(w), r = kMiddleRow;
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
    Attr attr = boxAttr("N/W");
    c.qpcBox = Console::PendingBox{s.save(r - 1, col - 1, r + 1, col + w), shape};
    drawBox(s, r - 1, col - 1, r + 1, col + w, attr);
    s.write(r, col, text, attr);
  }
  c.setCursorShape(kCursorHidden);
  c.refresh();
}

void QKE_ARR(Console& c, const std::vector<std::string>& all, std::string_view colour, std::string_view footer,
             bool allowEsc) {
  ScreenDevice device(c);
  ConsoleStateGuard state(c);
  c.setCursorShape(kCursorHidden);
  c.setColour(colour);
  Attr attr = boxAttr(colour);
  const std::size_t n = std::min<std::size_t>(all.size(), 23);
  int w = len(footer);
  for (std::size_t i = 0; i < n; ++i) w = std::max(w, len(all[i]));
  const int h1 = static_cast<int>(n) / 2, h2 = static_cast<int>(n) - h1;
  const int col = centredColumn(w), top = kMiddleRow - h1 - 1, bottom = kMiddleRow + h2;
  Screen& s = c.screen();
  SavedRect saved = s.save(top, col - 1, bottom, col + w);
  drawBox(s, top, col - 1, bottom, col + w, attr, footer);
  for (std::size_t i = 0; i < n; ++i)
    s.write(top + 1 + static_cast<int>(i), col, padRight(all[i], static_cast<std::size_t>(w)), attr);
  int k = waitEnter(c, allowEsc);
  if (allowEsc) c.ky = k;
  s.restore(saved);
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
    if (shape == kCursorNormal) shape = kCursorInsert;
    else if (shape == kCursorUpper) shape = kCursorBlock;
  } else {
    if (shape == kCursorInsert) shape = kCursorNormal;
    else if (shape == kCursorBlock) shape = kCursorUpper;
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
