// Big-endian fields of font tables; zero past the end, so that a truncated
// table reads as empty rather than out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace report::pdf::big_endian {

inline std::uint32_t u8at(std::string_view t, std::size_t at) {
  return at < t.size() ? static_cast<unsigned char>(t[at]) : 0u;
}
inline std::uint16_t u16(std::string_view t, std::size_t at) {
  return static_cast<std::uint16_t>(u8at(t, at) << 8 | u8at(t, at + 1));
}
inline std::int16_t s16(std::string_view t, std::size_t at) { return static_cast<std::int16_t>(u16(t, at)); }
inline std::uint32_t u32(std::string_view t, std::size_t at) {
  return static_cast<std::uint32_t>(u16(t, at)) << 16 | u16(t, at + 2);
}

}  // namespace report::pdf::big_endian
