// Page-description printing is not available in this build: every "WIN"
// and "PDF" destination ends as it does where the printing library cannot
// be initialised.
#include "console/boxes.h"
#include "report/page_delivery.h"
#include "storage/codepage.h"

namespace report {

using namespace storage::literals;

bool deliverPageDescription(const DeliveryContext& ctx, const std::string&) {
  console::QKE(ctx.c, "Błąd wydruku - PScript !"_cp);
  return false;
}

}  // namespace report
