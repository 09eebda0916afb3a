#include "access_thresholds.h"

#include <map>

#include "browse/doedit.h"
#include "console/boxes.h"
#include "console/operator_tables.h"
#include "console/operators.h"
#include "console/password_change.h"
#include "console/record_signature.h"
#include "report/wydruk.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace kartoteka {

namespace {

using namespace storage::literals;

// Options in the order of their numbers as text ("1", "2", "20", "21",
// "3", ...), so each submenu follows the option that opens it; the
// service options (9...) and the edition's own ones are left out.
constexpr const char* kOrderKey = "PADR(LTRIM(STR(OPCJA)),4)";
constexpr const char* kOrderCondition = "LEFT(LTRIM(STR(OPCJA)),1)<>'9'.AND.(EMPTY(UWAGI).OR.'STANDARD'$UPPER(UWAGI))";

// The signature each record should carry, for the records whose stored
// one held before the browse; records tampered with stay refused.
std::map<std::uint32_t, std::string> signedRecords(storage::WorkArea& a) {
  std::map<std::uint32_t, std::string> out;
  const int order = a.order();
  a.setOrder(0);
  for (a.goTop(); !a.eof(); a.skip(1))
    if (console::signatureHolds(a)) out[a.recno()] = console::expectedSignature(a);
  a.setOrder(order);
  return out;
}

// Signs again the records whose signed fields the operator changed. The
// browse writes the threshold without the signature; left so, the next
// sign-in would refuse the option as tampered with.
void resign(storage::WorkArea& a, const std::map<std::uint32_t, std::string>& before) {
  for (const auto& [recno, signature] : before) {
    a.goTo(recno);
    if (a.eof()) continue;
    const std::string now = console::expectedSignature(a);
    if (now != signature) a.put("TEST", storage::Value::character(now));
  }
  a.commit();
}

// Removes the temporary order's file however the screen ends.
struct TemporaryFile {
  storage::Runtime& rt;
  std::string path;
  ~TemporaryFile() {
    try {
      rt.workspace.erase(path);
    } catch (...) {
    }
  }
};

}  // namespace

void USTAW_DOSTEP(console::Console& c, storage::Runtime& rt, browse::BrowseContext& ctx) {
  console::ConsoleStateGuard state(c);
  console::Screen& s = c.screen();
  s.clear(c.standard());
  const std::string title = "█▓▓▒▒░░  USTAWIANIE DOSTĘPU DO OPCJI MENU  ░░▒▒▓▓█"_cp;
  s.write(0, (console::Screen::kCols - static_cast<int>(title.size())) / 2, title, c.standard());

  {
    // SL_OPE stays open meanwhile: no change of operator under this screen.
    console::ScopedTable operators(c, rt, "SL_OPE", "R");
    if (!operators.ok()) return;
    // Declared first, removed last: after the table's close.
    TemporaryFile order{rt, storage::varText(rt, "_SC") + "OPCJA.NTX"};
    console::ScopedTable menu(c, rt, "MENU", "E");
    if (!menu.ok()) return;
    storage::WorkArea& a = menu.area();
    const std::map<std::uint32_t, std::string> before = signedRecords(a);
    rt.workspace.createIndex(order.path, kOrderKey, kOrderCondition);

    browse::BrowseOptions o;
    o.set = "MENU";
    o.view = "V1";
    o.top = 2;
    o.bottom = 22;
    o.editAllowed = [] { return true; };
    o.orders = {browse::OrderDescription{"Nr opcji", "", nullptr, 0}};
    try {
      if (auto w = browse::CLASSEDIT(ctx, o)) browse::DOEDIT(ctx, w);
    } catch (...) {
      menu.select();
      resign(a, before);
      throw;
    }
    menu.select();
    resign(a, before);

    report::WydrukRequest print;
    print.set = "MENU";
    print.view = "V1";
    print.variant = 1;
    print.title = "PROGI DOSTĘPU DO OPCJI"_cp;
    report::printUntilClosed(c, rt, print);
  }
  console::QKE(c, "Uaktywnienie zmienionych progów wymaga restartu programu !"_cp);
  if (storage::varNumber(rt, "_PRIORYTET") >= 9 && console::QTN(c, "Zmiana hasła w opcjach specjalnych ?"_cp))
    console::changeOptionsPassword(c, rt);
}

}  // namespace kartoteka
