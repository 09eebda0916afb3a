// Expressions: compile, evaluate now, as a block and through TYPE().
#include "fuzz_entries.h"
#include "fuzz_main.h"

POBRANIE_FUZZ_TARGET(storage_fuzz::evaluateText)
