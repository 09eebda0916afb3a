// Polish letters between the Mazovia encoding (source-system data) and code
// page 852. Every other byte passes unchanged; a converted byte is never
// converted twice.
#pragma once

#include <string>
#include <string_view>

namespace console {

std::string MAZ_LAT(std::string_view mazovia);
std::string LAT_MAZ(std::string_view cp852);

}  // namespace console
