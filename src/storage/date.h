// Dates as Julian day numbers; 0 is the empty date, which sorts before every
// real day. Text forms follow the runtime settings (dd.mm.yy, century, epoch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace storage {

struct DateSettings {
  bool century = false;  // four-digit years in dd.mm.yyyy
  int epoch = 1950;      // two-digit years map into [epoch, epoch + 99]
};

class Date {
 public:
  constexpr Date() = default;
  static constexpr Date fromJulian(std::int32_t jd) {
    Date d;
    d.jd_ = jd < 0 ? 0 : jd;
    return d;
  }
  // The empty date when the day does not exist.
  static Date fromYmd(int year, int month, int day);
  // "YYYYMMDD"; blanks or an impossible date give the empty date.
  static Date fromDtos(std::string_view text);
  // "dd.mm.yy" / "dd.mm.yyyy" with the given settings; an impossible or
  // malformed date gives the empty date.
  static Date fromText(std::string_view text, const DateSettings& settings);
  static Date today();  // honours POBRANIE_NOW (YYYY-MM-DD[THH:MM]) for tests

  constexpr bool empty() const { return jd_ == 0; }
  constexpr std::int32_t julian() const { return jd_; }
  int year() const;
  int month() const;
  int day() const;
  int dayOfWeek() const;  // 1 = Sunday ... 7 = Saturday; 0 for the empty date

  std::string dtos() const;                                // "YYYYMMDD", eight blanks when empty
  std::string toText(const DateSettings& settings) const;  // blank-filled when empty

  constexpr auto operator<=>(const Date&) const = default;

  static bool isLeapYear(int year);
  static int daysInMonth(int year, int month);

 private:
  void ymd(int& y, int& m, int& d) const;
  std::int32_t jd_ = 0;
};

}  // namespace storage
