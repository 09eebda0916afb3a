// The pickers and the routines around them in the function table, under
// their own names, so that EDIT's SLOWNIK, WARUNEK and WEJSCIE texts and
// the conditions of forms can call them.
#pragma once

#include "browse/browse_context.h"

namespace browse {

// SL, SLGET, SLR, SLRGET, SLRX, SLRY, PODAJ_REK, DAJ_REKXY, ZERUJ,
// ADJUSTNAME, ZAPISZTAB, ADJUSTTAB, CZYTAJTAB, ADDFILTER.
void registerPickerFunctions(BrowseContext& ctx);

}  // namespace browse
