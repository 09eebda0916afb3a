#include "report/pdf/flate.h"

#include <zlib.h>

namespace report::pdf {

std::optional<std::string> deflate(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  // The default level: the best levels cost far more time for a few
  // per cent on fonts and page text.
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace report::pdf
