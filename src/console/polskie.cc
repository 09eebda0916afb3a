// The Polish letters on Alt + the letter key, for keyboards without them.
#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;

namespace {

struct PolishKey {
  char letter;
  char lower, upper;  // code page 852
};

#define POLISH(letter, pair) \
  PolishKey { letter, pair##_cp.bytes[0], pair##_cp.bytes[1] }
constexpr PolishKey kPolishKeys[] = {
    POLISH('a', "ąĄ"), POLISH('c', "ćĆ"), POLISH('e', "ęĘ"), POLISH('l', "łŁ"), POLISH('n', "ńŃ"),
    POLISH('o', "óÓ"), POLISH('s', "śŚ"), POLISH('z', "żŻ"), POLISH('x', "źŹ"),
};
#undef POLISH

}  // namespace

unsigned char polishLetter(int altKey, unsigned shiftState) {
  for (const PolishKey& p : kPolishKeys) {
    if (key::alt(p.letter) != altKey) continue;
    // Upper case when exactly one of Shift and Caps Lock is on.
    const bool upper = ((shiftState & kShift) != 0) != ((shiftState & kCapsLock) != 0);
    return static_cast<unsigned char>(upper ? p.upper : p.lower);
  }
  return 0;
}

bool POLSKIE(Console& c, bool on) {
  const bool previous = c.polishKeys;
  if (on == previous) return previous;
  for (const PolishKey& p : kPolishKeys) {
    if (on) {
      c.bindKey(key::alt(p.letter), [](Console& cc) {
        if (unsigned char ch = polishLetter(cc.lastKey(), cc.shiftState())) cc.pushKey(ch);
      });
    } else {
      c.bindKey(key::alt(p.letter), {});
    }
  }
  // Alt-C now types a letter, so it cannot cancel the program.
  c.cancelKeyEnabled = !on;
  c.polishKeys = on;
  return previous;
}

}  // namespace console
