// zlib (Flate) compression of PDF streams.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace report::pdf {

// The compressed bytes; nullopt when zlib fails (out of memory).
std::optional<std::string> deflate(std::string_view data);

}  // namespace report::pdf
