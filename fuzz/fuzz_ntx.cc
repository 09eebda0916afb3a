// Indexes: open, structural check, walks both ways, seeks.
#include "fuzz_entries.h"
#include "fuzz_main.h"

POBRANIE_FUZZ_TARGET(storage_fuzz::walkWholeIndex)
