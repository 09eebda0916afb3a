/*
 * Checks storage::Date: reading day.month.year text with two-digit years resolved against a 1950
 * epoch, writing text with and without the century, and the eight-digit dtos form. It also checks
 * ordering with the empty date first, day of week counted from Sunday, and crossing months and
 * years through day numbers. Each impossible date or malformed string tried here yields the empty
 * date.
 */
#include "storage/date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using storage::Date;
using storage::DateSettings;

namespace {

struct TextCase {
  const char* text;
  bool century;
  // A year of 0 in a case marks the empty date as the expected result.
  int year, month, day;  // 0,0,0 = the empty date
};

TEST(Date, ReadsDayMonthYearTextWithEpoch1950) {
  // With the 1950 epoch, 49 reads as 2049 and 50 as 1950.
  const TextCase cases[] = {
      {"15.03.24", false, 2024, 3, 15},
      {"01.01.00", false, 2000, 1, 1},
      {"31.12.49", false, 2049, 12, 31},
      {"01.01.50", false, 1950, 1, 1},
      {"31.12.99", false, 1999, 12, 31},
      {"15.03.2024", true, 2024, 3, 15},
      {"15.03.1949", true, 1949, 3, 15},
      {"15.03.24", true, 2024, 3, 15},  // two digits typed with the century on still use the epoch
      {"29.02.24", false, 2024, 2, 29},
      {"29.02.2000", true, 2000, 2, 29},
      {"29.02.23", false, 0, 0, 0},   // not a leap year
      {"29.02.1900", true, 0, 0, 0},  // century year not divisible by 400
      {"31.02.24", false, 0, 0, 0},
      {"31.04.24", false, 0, 0, 0},
      {"00.01.24", false, 0, 0, 0},
      {"01.00.24", false, 0, 0, 0},
      {"01.13.24", false, 0, 0, 0},
      {"  .  .  ", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"ab.cd.ef", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    DateSettings settings;
    settings.century = c.century;
    Date d = Date::fromText(c.text, settings);
    SCOPED_TRACE(std::string("text '") + c.text + "' century " + (c.century ? "on" : "off"));
    if (c.year == 0) {
      EXPECT_TRUE(d.empty());
    } else {
      ASSERT_FALSE(d.empty());
      EXPECT_EQ(d.year(), c.year);
      EXPECT_EQ(d.month(), c.month);
      EXPECT_EQ(d.day(), c.day);
    }
  }
}

TEST(Date, WritesTextWithAndWithoutCentury) {
  DateSettings shortYears, century;
  century.century = true;
  Date d = Date::fromYmd(2004, 7, 9);
  EXPECT_EQ(d.toText(shortYears), "09.07.04");
  EXPECT_EQ(d.toText(century), "09.07.2004");
  // The empty date writes as blanks of the same width as a real one: 8 without the century, 10
  // with it.
  EXPECT_EQ(Date{}.toText(shortYears), "        ");
  EXPECT_EQ(Date{}.toText(century), "          ");
  // What is written reads back as the same day.
  for (auto settings : {shortYears, century}) EXPECT_EQ(Date::fromText(d.toText(settings), settings), d);
}

TEST(Date, DtosRoundTripAndImpossibleStrings) {
  struct Case {
    const char* dtos;
    bool valid;
  } cases[] = {{"20240229", true},  {"19991231", true},  {"00010101", true}, {"20230229", false}, {"20241301", false},
               {"20240100", false}, {"        ", false}, {"2024012", false}, {"2024-1-1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dtos);
    Date d = Date::fromDtos(c.dtos);
    EXPECT_EQ(!d.empty(), c.valid);
    // An invalid string gives back eight spaces, not the text that was read.
    EXPECT_EQ(d.dtos(), c.valid ? std::string(c.dtos) : std::string(8, ' '));
  }
}

TEST(Date, EmptyDateSortsFirst) {
  std::vector<Date> dates = {Date::fromYmd(2024, 1, 2), Date{}, Date::fromYmd(1, 1, 1), Date::fromYmd(1999, 12, 31)};
  std::sort(dates.begin(), dates.end());
  EXPECT_TRUE(dates[0].empty());
  EXPECT_EQ(dates[1].dtos(), "00010101");
  EXPECT_EQ(dates[2].dtos(), "19991231");
  EXPECT_EQ(dates[3].dtos(), "20240102");
  // Year 1 still sorts after the empty date.
  EXPECT_LT(Date{}, Date::fromYmd(1, 1, 1));
}

TEST(Date, DayOfWeekCountsFromSunday) {
  struct Case {
    int y, m, d, dow;
  } cases[] = {{2024, 3, 17, 1}, {2024, 3, 18, 2}, {2000, 1, 1, 7}, {1950, 1, 1, 1}, {2024, 2, 29, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Date::fromYmd(c.y, c.m, c.d).dtos());
    EXPECT_EQ(Date::fromYmd(c.y, c.m, c.d).dayOfWeek(), c.dow);
  }
  // The empty date has no weekday and gives 0.
  EXPECT_EQ(Date{}.dayOfWeek(), 0);
}

TEST(Date, ArithmeticOnDayNumbersCrossesMonthsAndYears) {
  Date d = Date::fromYmd(2023, 12, 31);
  // Adding one day to 2023-12-31 crosses into the next year.
  EXPECT_EQ(Date::fromJulian(d.julian() + 1).dtos(), "20240101");
  // Going back one day from 1 March 2024 lands on the leap day.
  EXPECT_EQ(Date::fromJulian(Date::fromYmd(2024, 3, 1).julian() - 1).dtos(), "20240229");
}

}  // namespace
