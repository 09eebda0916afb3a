/*
 * Shows a hidden six-place field and compares what was typed with the expected password, ignoring
 * trailing blanks on both sides. The whole screen is saved first and restored before the
 * comparison, so the prompt leaves no trace. Quiet mode reads on the bottom row only after a
 * qualifying first key; normal mode uses a small double-framed box and reports a mismatch.
 */
#include "console/password_prompt.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "console/boxes.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;

bool HA(Console& c, std::string_view expected, bool quiet, int level) {
  bool match = false;
  {
    ConsoleStateGuard state(c);
    Screen& s = c.screen();
    const SavedRect saved = s.save(0, 0, Screen::kRows - 1, Screen::kCols - 1);
    CLEARBUFFER(c);
    ConfirmSetting confirmOff(c, false);

    std::string typed(6, ' ');
    std::vector<Field> fields;
    if (quiet) {
      c.tone(800, 1);
      const int k = c.waitKey(1.0);
      // Any other key, or none within the wait, returns false without a message; an accepted key
      // is pushed back so it becomes the field's first character.
      if (k != '/' && !(k >= '0' && k <= '9')) {
        s.restore(saved);
        return false;
      }
      c.pushKey(k);
      fields.emplace_back("HASLO", 24, 74, valueAccess(typed), "@! XXXXXX");
      fields.back().colour = "N/N,N/N";
      c.setCursorShape(kCursorHidden);
    } else {
      c.setColour(c.screenColour);
      const Attr attr = c.standard();
      // The box is widened to column 47 when a level is shown so its two digits at column 44 fit;
      // 7 shows as "07", 123 as "23".
      const int right = level > 0 ? 47 : 44;
      s.box(20, 35, 22, right, kDoubleFrame, attr, false);
      s.fill(21, 36, 21, right - 1, ' ', attr);
      if (level > 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", level % 100);
        s.write(21, 44, digits, attr);
      }
      fields.emplace_back("HASLO", 21, 37, valueAccess(typed), "@! XXXXXX");
      fields.back().colour = "N/N,W/W";
      c.setCursorShape(kCursorNormal);
    }
    fields.back().reader = CPGETREADER;
    fields.back().hidden = true;
    READMODAL(c, fields);
    s.restore(saved);
    // Trimming both sides lets expected "AB" match the field's "AB    ".
    match = storage::trimRightBlanks(typed) == storage::trimRightBlanks(expected);
  }
  if (match) {
    // The log is written after the guard's scope has restored the console.
    if (level != 0 && level != 2 && c.activityLog)
      c.activityLog("Akceptacja hasła specjalnego "_cp + std::to_string(level));
    return true;
  }
  if (!quiet) QK(c, " Złe hasło ! "_cp);
  return false;
}

}  // namespace console
