/*
 * Looks up a help topic in HELP.DBF and shows its memo text, read-only, in a framed window that
 * rises from the bottom row. HELP first sets aside F1, Alt-F1, the scoreboard and the menu clock
 * (and Insert when opened by key) through HelpSettings, whose destructor puts them back on every
 * return path. It reads the topic in a spare work area, reselects the caller's area, and has
 * helpLines wrap the memo. It then saves the covered screen and lets show redraw the visible slice
 * after each key, until Esc restores the saved rectangle.
 */
#include "console/help_window.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "console/boxes.h"
#include "console/keys.h"
#include "console/table_open.h"
#include "console/text_wrap.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;

namespace {

constexpr int kTextWidth = Screen::kCols - 2;

// Keys that would open the help again, the menu clock and, for a help
// opened by its key, the cursor and Insert: set aside while the window is
// up and put back however it ends.
class HelpSettings {
 public:
  // bindKey's result is kept as the previous handler so the destructor can rebind it; the clock is
  // moved out and then cleared explicitly, since a moved-from std::function need not be empty.
  HelpSettings(Console& c, HelpOpenedBy by)
      : c_(c), scoreboard_(c.scoreboard), clock_(std::move(c.clockTick)), by_(by) {
    f1_ = c.bindKey(key::F1, {});
    altF1_ = c.bindKey(key::AltF(1), {});
    c.scoreboard = false;
    c.clockTick = nullptr;
    if (by == HelpOpenedBy::Key) ins_ = c.bindKey(key::Ins, {});
  }
  ~HelpSettings() {
    c_.bindKey(key::F1, f1_);
    c_.bindKey(key::AltF(1), altF1_);
    if (by_ == HelpOpenedBy::Key) c_.bindKey(key::Ins, ins_);
    c_.scoreboard = scoreboard_;
    c_.clockTick = clock_;
  }
  HelpSettings(const HelpSettings&) = delete;
  HelpSettings& operator=(const HelpSettings&) = delete;

 private:
  Console& c_;
  bool scoreboard_;
  std::function<void(Console&)> clock_;
  HelpOpenedBy by_;
  Console::KeyHandler f1_, altF1_, ins_;
};

// Scans every record and compares the blank-trimmed BASE with the trimmed topic; the first match's
// OPIS wins. The area is closed whether or not a record matched, and nullopt means the open failed
// or nothing matched. The selection is left changed for the caller to restore.
std::optional<std::string> topicText(Console& c, storage::Runtime& rt, std::string_view topic) {
  const int area = rt.workspace.firstFreeArea();
  rt.workspace.select(area);
  if (!USE_(c, rt, "HELP", "S", "HELP")) return std::nullopt;
  std::optional<std::string> text;
  storage::WorkArea& a = *rt.workspace.current();
  for (a.goTop(); !a.eof(); a.skip(1)) {
    if (storage::trimBlanks(a.get("BASE").text()) == storage::trimBlanks(topic)) {
      text = a.get("OPIS").text();
      break;
    }
  }
  rt.workspace.close();
  return text;
}

void show(Console& c, const std::vector<std::string>& lines, int top, int first) {
  Screen& s = c.screen();
  // Interior rows between the top border and the bottom row. Lines past the end are drawn as
  // blanks so old text is cleared, and resize pads each line to the frame's inside.
  const int rows = Screen::kRows - 2 - top;
  for (int i = 0; i < rows; ++i) {
    const std::size_t at = static_cast<std::size_t>(first + i);
    std::string line = at < lines.size() ? lines[at] : std::string();
    line.resize(kTextWidth, ' ');
    s.write(top + 1 + i, 1, line, c.standard());
  }
}

bool helpTableExists(storage::Runtime& rt) {
  const std::optional<std::string> path = rt.workspace.resolve("HELP.DBF");
  return path && storage::platform::fileExists(*path);
}

}  // namespace

std::vector<std::string> helpLines(std::string_view text) {
  std::vector<std::string> out;
  // Hard returns end paragraphs; the soft returns of a memo editor do not.
  std::string flat;
  // Example: "A\x8D\nB\r\nC" flattens to "A B\r\nC" and then splits into the paragraphs "A B" and
  // "C".
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == 0x8D && i + 1 < text.size() && text[i + 1] == '\n') {
      flat += ' ';
      ++i;
    } else if (ch != 0x1A) {
      flat += static_cast<char>(ch);
    }
  }
  std::size_t start = 0;
  // The <= bound together with the break on the last segment makes the text after the final
  // newline, even an empty one, a paragraph of its own.
  while (start <= flat.size()) {
    std::size_t end = flat.find('\n', start);
    if (end == std::string::npos) end = flat.size();
    std::string para = flat.substr(start, end - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    for (std::string& l : wrapAtBlanks(para, kTextWidth)) out.push_back(std::move(l));
    if (end == flat.size()) break;
    start = end + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

void HELP(Console& c, storage::Runtime& rt, std::string_view topic, HelpOpenedBy by) {
  if (storage::trimBlanks(topic).empty()) return;
  // Created before the table check, so the missing-table message is also shown with the help keys
  // unbound and the clock stopped.
  HelpSettings settings(c, by);
  if (!helpTableExists(rt)) {
    QKE(c, "Brak zbioru help.dbf"_cp);
    return;
  }
  const int selected = rt.workspace.selected();
  std::optional<std::string> text = topicText(c, rt, topic);
  rt.workspace.select(selected);
  if (!text) return;
  const std::vector<std::string> lines = helpLines(*text);
  const int n = static_cast<int>(lines.size());
  // The interior holds exactly n lines: 5 lines give top = kRows - 7 and 5 rows. A text of kRows -
  // 2 lines or more uses the whole screen and scrolls.
  const int top = n >= Screen::kRows - 2 ? 0 : Screen::kRows - 2 - n;

  ConsoleStateGuard state(c);
  Screen& s = c.screen();
  const SavedRect saved = s.save(top, 0, Screen::kRows - 1, Screen::kCols - 1);
  if (by == HelpOpenedBy::Key) c.setCursorShape(kCursorHidden);
  s.box(top, 0, Screen::kRows - 1, Screen::kCols - 1, "╔═╗║╝═╚║"_cp, c.standard(), true);
  const std::string title = "SUFLER";
  s.write(top, (Screen::kCols - static_cast<int>(title.size())) / 2, title, c.standard());
  const std::string footer =
      " Esc - wyjście"_cp + "   " + std::string(1, char(25)) + " " + std::string(1, char(24)) + " - przeglądanie "_cp;
  s.write(Screen::kRows - 1, (Screen::kCols - static_cast<int>(footer.size())) / 2, footer, c.standard());

  const int rows = Screen::kRows - 2 - top;
  // first stays within 0..last. For example, 40 lines in 23 rows give last 17, so PgDn from 10
  // stops at 17; any other key only redraws.
  const int last = std::max(0, n - rows);
  int first = 0;
  for (;;) {
    show(c, lines, top, first);
    const int k = c.waitKey();
    if (k == key::Esc) break;
    if (k == key::Down)
      first = std::min(last, first + 1);
    else if (k == key::Up)
      first = std::max(0, first - 1);
    else if (k == key::PgDn)
      first = std::min(last, first + rows);
    else if (k == key::PgUp)
      first = std::max(0, first - rows);
    else if (k == key::CtrlPgUp || k == key::Home)
      first = 0;
    else if (k == key::CtrlPgDn || k == key::End)
      first = last;
  }
  s.restore(saved);
}

}  // namespace console
