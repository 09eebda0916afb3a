// What each warehouse generator shows and writes: its screen texts, the
// journal document text and its failure messages, one value per generator.
#pragma once

#include <string>

#include "transfer/posting/generator_texts.h"

namespace transfer::generators {

enum class WarehouseGenerator { ReceiptsByGroup, Receipts, Transfers, Other, InternalIssues };

// Texts in code page 852. The title of RW_KI gets its kind list and the
// journal text of INNE_KI its run label; the refusal for a kind without
// rules names the kind letter.
posting::GeneratorTexts warehouseTexts(WarehouseGenerator g, char kind);

}  // namespace transfer::generators
