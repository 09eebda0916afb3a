// Tables: open, header, every record and field, memos.
#include "fuzz_entries.h"
#include "fuzz_main.h"

POBRANIE_FUZZ_TARGET(storage_fuzz::readWholeTable)
