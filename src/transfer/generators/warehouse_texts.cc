/*
 * Builds the screen and journal texts for each warehouse generator from one static table, adding a
 * refusal message that names the kind.
 */
#include "transfer/generators/warehouse_texts.h"

#include <array>

#include "storage/codepage.h"

namespace transfer::generators {

using namespace storage::literals;

// The static strings are converted once, on first call, and each call returns a copy.
posting::GeneratorTexts warehouseTexts(WarehouseGenerator g, char kind) {
  static const std::string other = "Dołączenie zbioru dekretów do LEDGO-a  "_cp;
  static const std::string receiptsNothing = "Nie ma dokum. magaz. PZ w zadanym okresie !"_cp;
  static const std::string documentsNothing = "Nie ma dokum. magaz. w zadanym okresie !"_cp;
  static const std::string documentsDay = "Przenosimy dok. mag. z dnia "_cp;
  // Indexed by WarehouseGenerator. PZ_KI's row 7 is the installed program's
  // own spelling, letters differing from the others'.
  static const std::array<posting::GeneratorTexts, 5> texts = {{
      {.title = "DOKUMENTY MAGAZYNOWE PZ - ki wg pozycji "_cp,
       .action = "Dołączenie zbioru dekretów do LEDGO-a              "_cp,
       .dayHeading = "Przenosimy dok. mag. PZ wg pozycji z dnia "_cp,
       .stars = 46,
       .journal = "DOK.MAG. PZ WG POZYCJI"_cp,
       .nothing = receiptsNothing},
      {.title = "DOKUMENTY MAGAZYNOWE PZ - ki "_cp,
       .action = "Doĺćczenie zbioru dekretów do LEDGO-a  "_cp,
       .dayHeading = "Przenosimy dok. mag. PZ  z dnia "_cp,
       .stars = 46,
       .journal = "DOK. MAGAZYNOWE PZ"_cp,
       .nothing = receiptsNothing},
      {.title = "DOKUMENTY MAGAZYNOWE"_cp,
       .action = other,
       .dayHeading = documentsDay,
       .stars = 50,
       .journal = "DOK. MAGAZYNOWE"_cp,
       .nothing = documentsNothing},
      {.title = "DOKUMENTY MAGAZYNOWE"_cp,
       .action = other,
       .dayHeading = documentsDay,
       .stars = 50,
       .journal = "DOK. MAGAZYNOWE-"_cp,
       .nothing = documentsNothing},
      {.title = "DOKUMENTY MAGAZYNOWE "_cp,
       .action = other,
       .dayHeading = documentsDay,
       .stars = 50,
       .journal = "DOK. MAGAZYNOWE"_cp,
       .nothing = documentsNothing},
  }};
  // The cast relies on the array rows being in the enum's declaration order: ReceiptsByGroup,
  // Receipts, Transfers, Other, InternalIssues. Reordering either one breaks the mapping.
  posting::GeneratorTexts out = texts[static_cast<std::size_t>(g)];
  // The kind letter sits between the two fixed parts. For example, 'M' gives "...mag. - M jest
  // niezdefiniowane !".
  out.undefined = "Przenoszenie dok. mag. - "_cp + std::string(1, kind) + " jest niezdefiniowane !"_cp;
  return out;
}

}  // namespace transfer::generators
