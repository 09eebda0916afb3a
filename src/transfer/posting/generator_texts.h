// What a generator shows and writes besides its postings, one value per
// generator call: the heading rows, the rows of the day being posted, the
// journal document text and its refusal messages. Texts in code page 852.
#pragma once

#include <string>

namespace transfer::posting {

struct GeneratorTexts {
  std::string title{};        // row 5
  std::string action{};       // row 7
  std::string dayHeading{};   // row 18, followed by the day's date
  int stars = 0;              // asterisks on row 19
  std::string numberLabel{};  // row 20, followed by the journal document number
  std::string journal{};      // TRESC_DOK of the journal documents
  std::string undefined{};    // the kind has no rule
  std::string nothing{};      // no source document in the period
  // The refusal when a day's journal number is already taken (kinds with a
  // journal document every day); null: the engine's own wording.
  std::string (*numberTaken)(const std::string& day, const std::string& number) = nullptr;
};

// The second line of every refusal that ends a generator.
inline constexpr const char* kTransferStopped = "PRZERYWAMY PRZENOSZENIE DANYCH !";

}  // namespace transfer::posting
