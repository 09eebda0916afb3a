#include "transfer/generators/warehouse_texts.h"

#include <array>

#include "storage/codepage.h"

namespace transfer::generators {

using namespace storage::literals;

namespace {

std::string cp(std::string_view text) { return std::string(text); }

}  // namespace

const WarehouseTexts& warehouseTexts(WarehouseGenerator g) {
  static const std::string other = cp("Dołączenie zbioru dekretów do LEDGO-a  "_cp);
  static const std::string receiptsNothing = cp("Nie ma dokum. magaz. PZ w zadanym okresie !"_cp);
  static const std::string documentsNothing = cp("Nie ma dokum. magaz. w zadanym okresie !"_cp);
  // Indexed by WarehouseGenerator. PZ_KI's row 7 is the installed program's
  // own spelling, letters differing from the others'.
  static const std::array<WarehouseTexts, 5> texts = {{
      {cp("DOKUMENTY MAGAZYNOWE PZ - ki wg pozycji "_cp),
       cp("Dołączenie zbioru dekretów do LEDGO-a              "_cp),
       cp("Przenosimy dok. mag. PZ wg pozycji z dnia "_cp), 46, cp("DOK.MAG. PZ WG POZYCJI"_cp), receiptsNothing},
      {cp("DOKUMENTY MAGAZYNOWE PZ - ki "_cp), cp("Doĺćczenie zbioru dekretów do LEDGO-a  "_cp),
       cp("Przenosimy dok. mag. PZ  z dnia "_cp), 46, cp("DOK. MAGAZYNOWE PZ"_cp), receiptsNothing},
      {cp("DOKUMENTY MAGAZYNOWE"_cp), other, cp("Przenosimy dok. mag. z dnia "_cp), 50, cp("DOK. MAGAZYNOWE"_cp),
       documentsNothing},
      {cp("DOKUMENTY MAGAZYNOWE"_cp), other, cp("Przenosimy dok. mag. z dnia "_cp), 50, cp("DOK. MAGAZYNOWE-"_cp),
       documentsNothing},
      {cp("DOKUMENTY MAGAZYNOWE "_cp), other, cp("Przenosimy dok. mag. z dnia "_cp), 50, cp("DOK. MAGAZYNOWE"_cp),
       documentsNothing},
  }};
  return texts[static_cast<std::size_t>(g)];
}

std::string undefinedKindMessage(char kind) {
  return cp("Przenoszenie dok. mag. - "_cp) + std::string(1, kind) + cp(" jest niezdefiniowane !"_cp);
}

}  // namespace transfer::generators
