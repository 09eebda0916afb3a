#include "console/text_convert.h"

#include <array>
#include <cstdint>

namespace console {

namespace {

// Mazovia byte, code page 852 byte: ą ć ę ł ń ó ś ź ż Ą Ć Ę Ł Ń Ó Ś Ź Ż.
constexpr std::pair<std::uint8_t, std::uint8_t> kLetters[] = {
    {134, 165}, {141, 134}, {145, 169}, {146, 136}, {164, 228}, {162, 162}, {158, 152}, {166, 171}, {167, 190},
    {143, 164}, {149, 143}, {144, 168}, {156, 157}, {165, 227}, {163, 224}, {152, 151}, {160, 141}, {161, 189}};

using Table = std::array<std::uint8_t, 256>;

constexpr Table makeTable(bool toCp852) {
  Table t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (const auto& [maz, cp] : kLetters) {
    if (toCp852)
      t[maz] = cp;
    else
      t[cp] = maz;
  }
  return t;
}

constexpr Table kToCp852 = makeTable(true);
constexpr Table kToMazovia = makeTable(false);

std::string convert(std::string_view in, const Table& table) {
  std::string out(in);
  for (char& ch : out) ch = static_cast<char>(table[static_cast<unsigned char>(ch)]);
  return out;
}

}  // namespace

std::string MAZ_LAT(std::string_view mazovia) { return convert(mazovia, kToCp852); }
std::string LAT_MAZ(std::string_view cp852) { return convert(cp852, kToMazovia); }

}  // namespace console
