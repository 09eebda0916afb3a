// console_demo: a small program on the console layer, for trying the
// terminal by hand and for the tests that drive a real terminal or a key
// script. It greets with a box, then shows the code of every key until Esc
// and asks whether to end.
//   console_demo [--keys SCRIPT [--frames FILE]]
// Exit status 0 when the operator ends it, 3 when a key script runs out.
#include <string>
#include <vector>

#include "console/boxes.h"
#include "console/keys.h"
#include "console/program.h"
#include "storage/codepage.h"

using namespace storage::literals;

namespace {

int demo(console::Console& c, std::vector<std::string>& args) {
  if (!args.empty()) throw console::UsageError("usage: console_demo [--keys SCRIPT [--frames FILE]]");
  auto& s = c.screen();
  c.setColour("W/B");
  s.clear(c.standard());
  s.write(0, 0, " Demo konsoli  ─  klawisze i okienka "_cp, console::ColourSet::parse("N/W").standard());
  c.tone(880, 3);
  console::QKE(c, "Zażółć gęślą jaźń"_cp, "Naciśnij ENTER, aby zacząć"_cp);
  for (;;) {
    s.write(2, 2, "Naciśnij klawisz (Esc kończy):"_cp, c.standard());
    int k = c.waitKey();
    std::string line = "Kod klawisza: "_cp;
    line += std::to_string(k);
    line.resize(30, ' ');
    s.write(4, 2, line, c.standard());
    if (k == console::key::Esc) {
      if (console::QTN(c, "Zakończyć pracę ?"_cp)) break;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return console::runProgram(argc, argv, demo); }
