/*
 * Shows a list of options and returns the 1-based position of the one the user picks, or 0 on Esc.
 * HORIZMENU lays the options out along one row. VERTICMENU saves the middle of the screen, draws a
 * double frame around them and restores that area afterwards. Both build Prompt positions and pass
 * them to choose, the shared key loop. MenuSettings is held for the whole call: it forces
 * wrap-around on and hides the cursor, then puts both back when the menu returns.
 */
#include "console/choice_menu.h"

#include <algorithm>

#include "console/keys.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

namespace {

struct Prompt {
  int row, col;
  std::string text;
};

// Wrap-around and cursor as the menus set them, back as they were on
// every way out.
class MenuSettings {
 public:
  // The old wrap flag and cursor shape are captured before they are overwritten. Because wrap is
  // forced true here, the arrow keys in choose always wrap while a menu is open.
  explicit MenuSettings(Console& c) : c_(c), wrap_(c.wrap), shape_(c.cursorShape()) {
    c.wrap = true;
    c.setCursorShape(kCursorHidden);
  }
  ~MenuSettings() {
    c_.wrap = wrap_;
    c_.setCursorShape(shape_);
  }
  MenuSettings(const MenuSettings&) = delete;
  MenuSettings& operator=(const MenuSettings&) = delete;

 private:
  Console& c_;
  bool wrap_;
  int shape_;
};

unsigned char upper(int key) { return storage::cp852::toUpper(static_cast<unsigned char>(key)); }

// The first option whose text starts with the typed letter (case ignored,
// leading blanks of the shown prompt do not count); 0 when none does.
int byFirstLetter(const std::vector<std::string>& options, int key) {
  // Blanks and control codes never select an option. Codes above 255 cannot be a code-page byte,
  // so they never match.
  if (key <= ' ' || key > 255) return 0;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    // The first option that matches wins when several share a letter. For example, option "  Tak"
    // is matched by 't' or 'T'.
    const std::size_t first = o.find_first_not_of(' ');
    if (first != std::string::npos && upper(static_cast<unsigned char>(o[first])) == upper(key))
      return static_cast<int>(i) + 1;
  }
  return 0;
}

// The choice loop both menus share: the current prompt in the enhanced
// colour, the others in the standard one.
int choose(Console& c, const std::vector<Prompt>& prompts, const std::vector<std::string>& options, int initial) {
  const int n = static_cast<int>(prompts.size());
  if (n == 0) return 0;
  // An initial value outside 1..n starts on the first prompt; with 3 prompts, initial 0 or 5 gives
  // 1.
  int current = initial >= 1 && initial <= n ? initial : 1;
  Screen& s = c.screen();
  auto show = [&](int i, bool lit) {
    const Prompt& p = prompts[static_cast<std::size_t>(i - 1)];
    s.write(p.row, p.col, p.text, lit ? c.colours().enhanced() : c.standard());
  };
  // Every prompt is drawn once up front; after that only the two prompts whose highlight changes
  // are redrawn.
  for (int i = 1; i <= n; ++i) show(i, i == current);
  for (;;) {
    const Prompt& p = prompts[static_cast<std::size_t>(current - 1)];
    s.setCursor(p.row, p.col);
    const int k = c.waitKey();
    int next = current;
    switch (k) {
      case key::Esc:
        return 0;
      case key::Enter:
        return current;
      case key::Right:
      case key::Down:
        // Example: n = 3 and current = 3; Right goes to 1 when wrap is on, and stays at 3 when it
        // is off.
        next = current < n ? current + 1 : (c.wrap ? 1 : n);
        break;
      case key::Left:
      case key::Up:
        next = current > 1 ? current - 1 : (c.wrap ? n : 1);
        break;
      case key::Home:
        next = 1;
        break;
      case key::End:
        next = n;
        break;
      default:
        // A matching letter chooses at once, without Enter. The highlight moves to that option
        // first, so the screen shows what was picked. Any other key leaves next equal to current,
        // so nothing is redrawn.
        if (int chosen = byFirstLetter(options, k)) {
          show(current, false);
          show(chosen, true);
          return chosen;
        }
    }
    if (next != current) {
      show(current, false);
      show(next, true);
      current = next;
    }
  }
}

int width(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

int HORIZMENU(Console& c, int row, int col, std::string_view caption, const std::vector<std::string>& options,
              int initial) {
  MenuSettings settings(c);
  c.screen().write(row, col, caption, c.standard());
  std::vector<Prompt> prompts;
  // Example: caption "Druk" at col 10 puts the first option at col 15; a 3-character option there
  // puts the next one at col 20.
  int at = caption.empty() ? col : col + width(caption) + 1;
  for (const std::string& o : options) {
    prompts.push_back({row, at, o});
    at += width(o) + 2;
  }
  return choose(c, prompts, options, initial);
}

int VERTICMENU(Console& c, std::string_view title, const std::vector<std::string>& options, int initial) {
  // Declared before MenuSettings, so it is destroyed after it: wrap and cursor are restored first,
  // then this guard's state.
  ConsoleStateGuard state(c);
  MenuSettings settings(c);
  c.setColour("N/W,W/N");
  // The frame is two columns wider than the longest text, counting each prompt's two leading
  // blanks. Example: title "Wybór" and options "Tak"/"Nie" give w = 7.
  int w = width(title) + 2;
  for (const std::string& o : options) w = std::max(w, width(o) + 2);
  const int n = static_cast<int>(options.size());
  // With w = 7, left is 36 and the frame spans columns 35 to 43.
  const int left = (79 - w) / 2;
  // Options occupy rows 12 to 11+n and the bottom edge sits just below them; n = 3 gives bottom
  // 15.
  const int top = 10, bottom = 12 + n;
  Screen& s = c.screen();
  // The rectangle is saved before anything is drawn, so restore brings back exactly what the frame
  // covered.
  const SavedRect saved = s.save(top, left - 1, bottom, left + w);
  s.box(top, left - 1, bottom, left + w, "╔═╗║╝═╚║"_cp, c.standard(), true);
  s.write(11, left, " " + std::string(title), c.standard());
  std::vector<Prompt> prompts;
  for (int i = 1; i <= n; ++i) prompts.push_back({11 + i, left, "  " + options[static_cast<std::size_t>(i - 1)]});
  const int chosen = choose(c, prompts, options, initial);
  // The screen is restored on every outcome, including Esc, which returns 0.
  s.restore(saved);
  return chosen;
}

}  // namespace console
