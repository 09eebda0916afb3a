/*
 * Shows a modal form over rows 1..17 for editing a print variant and copies the accepted values
 * back into it. Numbers are edited through doubles and flags through "T"/"N" strings, each checked
 * by a post block. The destination's post block runs PLIK on a trial copy and writes what it
 * implies back into the form's variables. On Esc the variant is left unchanged; otherwise it is
 * updated, and saved to PARADRUK when the last answer is "T".
 */
#include "report/printer_dialog.h"

#include <vector>

#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "report/destination_check.h"
#include "report/print_settings.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace report {

using namespace storage::literals;
using storage::Value;

namespace {

// Pads or cuts to n, giving each field the fixed width of its picture.
std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The box of the dialog: half blocks above and below, full blocks at the
// sides ("▄▄▄█▀▀▀█ ").
void drawFrame(console::Console& c, int top, int left, int bottom, int right) {
  auto& s = c.screen();
  const console::Attr a = c.standard();
  // The whole box is cleared first, then the edges are drawn over it.
  s.fill(top, left, bottom, right, ' ', a);
  s.fill(top, left, top, right, 0xDC, a);              // ▄
  s.fill(bottom, left, bottom, right, 0xDF, a);        // ▀
  s.fill(top + 1, left, bottom - 1, left, 0xDB, a);    // █
  s.fill(top + 1, right, bottom - 1, right, 0xDB, a);  // █
}

}  // namespace

bool printerDialog(console::Console& c, storage::Runtime& rt, PrintVariant& v) {
  console::ConsoleStateGuard state(c);
  console::ConfirmSetting confirm(c, true);
  // Restore is declared after the state and confirm guards, so the screen is restored before they
  // unwind.
  const console::SavedRect saved = c.screen().save(1, 0, 17, 64);
  struct Restore {
    console::Console& c;
    const console::SavedRect& r;
    ~Restore() { c.screen().restore(r); }
  } restore{c, saved};
  drawFrame(c, 1, 0, 17, 64);
  auto& s = c.screen();
  const console::Attr a = c.standard();

  // The numeric fields edit doubles, so the integer settings are copied out here and cast back
  // after the form.
  double density = v.density, frame = v.frame, feed = v.feedLines, top = v.topMargin, left = v.leftMargin,
         length = v.pageLength;
  // Any orientation other than E or P shows as a blank, which its check accepts.
  std::string orientation(1, v.orientation == 'E' || v.orientation == 'P' ? v.orientation : ' ');
  std::string underline = v.underline ? "T" : "N";
  std::string continuous = v.continuous ? "T" : "N";
  std::string reset = v.reset ? "T" : "N";
  std::string codes = padded(v.codes, 30);
  std::string language = padded(v.language, 5);
  std::string from = padded(v.convertFrom, 3), to = padded(v.convertTo, 3);
  std::string port = padded(v.port, 29);
  std::string font = padded(v.font, 30);
  std::string save = "N";
  // A trial copy that the PORT check fills and passes to PLIK, so a rejected destination leaves v
  // untouched.
  PrintVariant checked = v;

  const std::string number = "Wariant nr " + std::to_string(v.number);
  // Right-aligns the title within 62 columns from column 2: "Wariant nr 7" has 12 characters, so
  // 50 blanks go before it.
  s.write(2, 2, std::string(62 - std::min<std::size_t>(62, number.size()), ' ') + number, a);
  s.write(3, 2, "Gęstość druku (1..4) :"_cp, a);
  s.write(4, 2, "Typ ramek (0 - proste, 1 - pełne):"_cp, a);
  s.write(5, 2, "Liczba linii wysuwanych na końcu wydruku (0-wysuń stronę):"_cp, a);
  s.write(6, 2, "Górny margines :"_cp, a);
  s.write(6, 31, "Lewy  margines :", a);
  s.write(7, 2, "Długość strony :"_cp, a);
  s.write(8, 2, "Orientacja strony (P-Portret, E-pEjzaż):"_cp, a);
  s.write(8, 45, "( HPPCL, WIN.. )", a);
  s.write(9, 2, "Podkreślenia   :"_cp, a);
  s.write(9, 31, "Wydruk ciągły  :"_cp, a);
  s.write(10, 2, "Kasowanie drukarki przed wydrukiem ?", a);
  s.write(11, 2, "Dodatkowe kody drukarki :", a);
  s.write(12, 2, "Tryb drukarki :  ", a);
  s.write(12, 27, "ESC/P, IBM lub HPPCL", a);
  s.write(13, 2, "Konwersja : ", a);
  s.write(13, 17, "->", a);
  s.write(13, 23, "(MAZ,LAT,ISO,WIN,STD,spacje)", a);
  s.write(14, 2, "Port/Plik:", a);
  s.write(14, 43, "LPTn,PDF,WIN,\\\\..\\.", a);
  s.write(15, 2, "Czcionka wydruków PS :"_cp, a);
  s.write(16, 2, "Zapamiętać powyższe ustawienie ?"_cp, a);

  auto range = [&c](double low, double high) {
    return [&c, low, high](console::Field& f) {
      return console::RANGECHECK(c, f, Value::number(low), Value::number(high));
    };
  };
  // The allowed values are copied into a vector so the block still has them after the
  // initializer_list is gone.
  auto textIn = [](std::initializer_list<const char*> allowed) {
    std::vector<std::string> list(allowed.begin(), allowed.end());
    return [list](console::Field& f) {
      const Value b = f.bufferValue();
      const std::string t = b.isCharacter() ? b.text() : std::string();
      for (const auto& x : list)
        if (t == x) return true;
      return false;
    };
  };
  // Accepts any buffer text found inside the list string, so padded values such as "IBM  " or "
  // " match.
  auto partOf = [](std::string list) {
    return [list](console::Field& f) {
      const Value b = f.bufferValue();
      return b.isCharacter() && list.find(b.text()) != std::string::npos;
    };
  };

  std::vector<console::Field> fields;
  fields.emplace_back("GESTOSC", 3, 25, console::valueAccess(density, 1, 0), "9");
  fields.back().postBlock = range(1, 4);
  fields.emplace_back("RAMKI", 4, 37, console::valueAccess(frame, 1, 0), "9");
  fields.back().postBlock = range(0, 1);
  fields.emplace_back("WYSUW_KON", 5, 61, console::valueAccess(feed, 2, 0), "99");
  fields.emplace_back("GORNY_MARG", 6, 19, console::valueAccess(top, 2, 0), "99");
  fields.emplace_back("LEWY_MARG", 6, 48, console::valueAccess(left, 2, 0), "99");
  fields.emplace_back("DLUGOSC", 7, 19, console::valueAccess(length, 3, 0), "999");
  fields.emplace_back("ORIENT", 8, 43, console::valueAccess(orientation), "@! A");
  fields.back().postBlock = textIn({" ", "P", "E"});
  fields.emplace_back("PODKR", 9, 19, console::valueAccess(underline), "@! A");
  fields.back().postBlock = textIn({"T", "N"});
  fields.emplace_back("KARTKI", 9, 48, console::valueAccess(continuous), "@! X");
  fields.back().postBlock = textIn({"T", "N"});
  fields.emplace_back("RESET", 10, 39, console::valueAccess(reset), "@! X");
  fields.back().postBlock = textIn({"T", "N"});
  fields.emplace_back("KODY", 11, 28, console::valueAccess(codes), std::string(30, 'X'));
  fields.emplace_back("TRYB", 12, 19, console::valueAccess(language), "@! XXXXX");
  fields.back().postBlock = partOf("ESC/P|IBM  |HPPCL");
  fields.emplace_back("KONW_Z", 13, 14, console::valueAccess(from), "@! AAA");
  // The source conversion may be blank, MAZ or LAT; the target list adds STD, ISO and WIN.
  fields.back().postBlock = partOf("   ,MAZ,LAT");
  fields.emplace_back("KONW_NA", 13, 19, console::valueAccess(to), "@! AAA");
  fields.back().postBlock = partOf("   ,MAZ,LAT,STD,ISO,WIN");
  // PORT is field 15 in this order. Its check passes the current form values through checked, so
  // feed lines, language, codes and conversions edited above all count. A blank port means LPT1.
  fields.emplace_back("PORT", 14, 13, console::valueAccess(port), "@K! " + std::string(29, 'X'));
  fields.back().postBlock = [&](console::Field& f) {
    const Value b = f.bufferValue();
    checked.port = b.isCharacter() ? storage::trimmed(b.text()) : std::string();
    if (checked.port.empty()) checked.port = "LPT1";
    checked.language = storage::trimmed(language);
    checked.codes = storage::trimmed(codes);
    checked.convertFrom = storage::trimmed(from);
    checked.convertTo = storage::trimmed(to);
    checked.feedLines = static_cast<int>(feed);
    // When PLIK answers false, the field is rejected. On success, the values PLIK may have changed
    // in checked are copied into the form variables.
    if (!PLIK(c, rt, checked)) return false;
    // What the destination implies shows in the form at once.
    language = padded(checked.language, 5);
    codes = padded(checked.codes, 30);
    from = padded(checked.convertFrom, 3);
    to = padded(checked.convertTo, 3);
    feed = checked.feedLines;
    port = padded(checked.port, 29);
    // Reloads this field's buffer from port, which PLIK may have changed.
    f.updateBuffer();
    return true;
  };
  fields.emplace_back("FONT_PS", 15, 25, console::valueAccess(font), std::string(30, 'X'));
  // The font field is entered only when the destination contains WIN or PDF anywhere.
  fields.back().preBlock = [&](console::Field&) {
    const std::string p = storage::trimmed(port);
    return p.find("WIN") != std::string::npos || p.find("PDF") != std::string::npos;
  };
  fields.emplace_back("ZAPAMIETAC", 16, 35, console::valueAccess(save), "@! X");
  fields.back().postBlock = textIn({"T", "N"});

  // The cursor starts on the destination, as after fourteen Enters.
  console::READMODAL(c, fields, 15);
  // Esc leaves v as it was; all edits lived only in the local copies.
  if (c.lastKey() == console::key::Esc) return false;

  v.density = static_cast<int>(density);
  v.frame = static_cast<int>(frame);
  v.feedLines = static_cast<int>(feed);
  v.topMargin = static_cast<int>(top);
  v.leftMargin = static_cast<int>(left);
  v.pageLength = static_cast<int>(length);
  v.orientation = orientation.empty() ? ' ' : orientation[0];
  v.underline = underline == "T";
  v.continuous = continuous == "T";
  v.reset = reset == "T";
  v.codes = storage::trimmed(codes);
  v.language = storage::trimmed(language);
  if (v.language.empty()) v.language = "ESC/P";
  v.convertFrom = storage::trimmed(from);
  v.convertTo = storage::trimmed(to);
  v.port = storage::trimmed(port);
  if (v.port.empty()) v.port = "LPT1";
  // The append mark that PLIK found is kept only when the port was not edited after the check;
  // otherwise v keeps its own mark.
  v.append = checked.port == v.port ? checked.append : v.append;
  v.font = storage::trimmed(font);
  if (save == "T") {
    v.append = false;  // PORT is written padded to 30: the mark is gone
    savePrintVariant(c, rt, v);
  }
  return true;
}

}  // namespace report
