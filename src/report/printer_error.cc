#include "report/printer_error.h"

#include <string>

#include "console/boxes.h"
#include "storage/codepage.h"

namespace report {

using namespace storage::literals;

namespace {

constexpr int kInner = 44;
constexpr int kTop = (console::Screen::kRows - 4) / 2;

// A double box centred on the screen with two lines; puts the screen back
// when it goes.
class TwoLineBox {
 public:
  TwoLineBox(console::Console& c, std::string_view line1, std::string_view line2)
      : c_(c),
        left_(console::centredColumn(kInner)),
        saved_(c.screen().save(kTop, left_, kTop + 3, left_ + kInner + 1)) {
    const console::Attr a = c.standard();
    console::drawBox(c.screen(), kTop, left_, kTop + 3, left_ + kInner + 1, a);
    c.screen().write(kTop + 1, left_ + 1, line1, a);
    c.screen().write(kTop + 2, left_ + 1, line2, a);
  }
  ~TwoLineBox() { c_.screen().restore(saved_); }
  TwoLineBox(const TwoLineBox&) = delete;
  TwoLineBox& operator=(const TwoLineBox&) = delete;

 private:
  console::Console& c_;
  int left_;
  console::SavedRect saved_;
};

}  // namespace

bool printerErrorBoxes(console::Console& c, const std::function<bool()>& ready, const std::function<bool()>& resend) {
  console::ConsoleStateGuard state(c);
  c.setColour("N/W");
  for (;;) {
    {
      TwoLineBox box(c, "              Błąd drukarki !               "_cp,
                     " Usuń przyczynę błędu lub naciśnij klawisz. "_cp);
      // The printer is looked at about twice a second; a key gives up.
      // Looking at the keyboard first shows the box even when the printer
      // is ready at once.
      for (;;) {
        if (c.nextKey() != 0) {
          c.pollKey();
          return false;
        }
        if (ready()) break;
        if (c.waitKey(0.5) != 0) return false;
      }
    }
    TwoLineBox box(c, "           Drukarka jest sprawna !          ", "   Kontynuacja przerwanego wydruku ? (T/N)  ");
    const int k = c.waitKey();
    if (k != 'T' && k != 't') return false;
    if (resend()) return true;
  }
}

}  // namespace report
