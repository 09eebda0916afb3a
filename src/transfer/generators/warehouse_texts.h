// What each warehouse generator shows and writes: its screen texts, the
// journal document text and its failure message, one row per generator.
#pragma once

#include <string>

namespace transfer::generators {

enum class WarehouseGenerator { ReceiptsByGroup, Receipts, Transfers, Other, InternalIssues };

struct WarehouseTexts {
  std::string row5;      // heading (RW_KI adds its kind list)
  std::string row7;
  std::string progress;  // row 18, followed by the day
  int stars = 0;         // asterisks on row 19
  std::string journal;   // TRESC_DOK (INNE_KI adds the run label)
  std::string nothing;   // no document in the period
};

// Texts in code page 852.
const WarehouseTexts& warehouseTexts(WarehouseGenerator g);

// Shown when POBDEK holds no rule of the kind letter.
std::string undefinedKindMessage(char kind);

}  // namespace transfer::generators
