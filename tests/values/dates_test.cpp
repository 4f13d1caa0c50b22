#include "services/values/dates.h"

#include <gtest/gtest.h>

#include <climits>

#include "services/values/format.h"

namespace quarv {
namespace {

// The date number as the definition states it, written independently of
// the library: floor((y - 1801) * 1461 / 4) + c(m) + d + 3, less 1 after
// 1900, plus 1 after February of a leap year (divisible by 4, not 1900).
long definedDateNumber(int m, int d, int y) {
  static constexpr int c[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = y % 4 == 0 && y != 1900;
  return (y - 1801) * 1461 / 4 + c[m - 1] + d + 3 - (y > 1900) + (m > 2 && leap);
}

TEST(DateNumber, FollowsTheDefinitionOverTheWholeRange) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long previous = kFirstDate - 1;
  for (int y = 1801; y <= 2099; ++y) {
    for (int m = 1; m <= 12; ++m) {
      const int days = kDays[m - 1] + (m == 2 && y % 4 == 0 && y != 1900);
      for (int d = 1; d <= days; ++d) {
        const long n = dateNumber(m, d, y);
        ASSERT_EQ(n, definedDateNumber(m, d, y)) << m << "/" << d << "/" << y;
        ASSERT_EQ(n, previous + 1) << m << "/" << d << "/" << y;
        ASSERT_EQ(dayOf(n), d);
        ASSERT_EQ(monthOf(n), m);
        ASSERT_EQ(yearOf(n), y);
        previous = n;
      }
    }
  }
  EXPECT_EQ(previous, kLastDate);
}

TEST(DateNumber, EveryDateNumberMapsBackToItself) {
  for (long n = kFirstDate; n <= kLastDate; ++n)
    ASSERT_EQ(dateNumber(monthOf(n), dayOf(n), yearOf(n)), n) << n;
}

TEST(DateNumber, Rules) {
  struct Case {
    long month, day, year, expected;
  };
  const long jan1_2026 = definedDateNumber(1, 1, 2026);
  const Case cases[] = {
      {1, 1, 1801, 4},
      {12, 31, 2099, 109211},
      {2, 28, 1900, definedDateNumber(3, 1, 1900) - 1},  // 1900 is no leap year
      {2, 29, 1900, definedDateNumber(3, 1, 1900)},      // impossible day rolls on
      {2, 29, 2000, definedDateNumber(3, 1, 2000) - 1},  // 2000 is one
      {13, 1, 2025, jan1_2026},                          // month 13: January next year
      {25, 1, 2024, jan1_2026},
      {14, 1, 99, definedDateNumber(2, 1, 2000)},    // 99 is 1999, then rolls
      {0, 1, 2026, definedDateNumber(12, 1, 2025)},  // month 0: December before
      {-11, 1, 2027, jan1_2026},
      {3, 0, 2024, definedDateNumber(2, 29, 2024)},  // day 0: last day before
      {1, 0, 2026, definedDateNumber(12, 31, 2025)},
      {1, -1, 2026, definedDateNumber(12, 30, 2025)},
      {1, 32, 2026, definedDateNumber(2, 1, 2026)},
      {1, 366, 2025, jan1_2026},
      {5, 1, 26, definedDateNumber(5, 1, 1926)},  // year below 100
      {1, 1, 0, definedDateNumber(1, 1, 1900)},
      {13, 1, 1800, 4},  // rolls into the range
      {1, 0, 2100, 109211},
      {1, 0, 1801, 0},  // out of range
      {12, 32, 2099, 0},
      {1, 1, 1800, 0},
      {1, 1, 2100, 0},
      {1, 1, 100, 0},
      {1, 1, -5, 0},
      {1, 2000000000, 2000, 0},
      {2000000000, 1, 2000, 0},
      {LONG_MAX, LONG_MAX, LONG_MAX, 0},
      {LONG_MIN, LONG_MIN, LONG_MIN, 0},
      {LONG_MAX, LONG_MIN, 1801, 0},
      // Far offsets that name a date in the range: the result counts.
      {1, 100001, 1801, 100004},
      {3, -100000, 2099, definedDateNumber(5, 16, 1825)},
      {1, 73415, 1600, 4},
      {1, -182255, 2300, 4},
      {1201, 1, 1801, definedDateNumber(1, 1, 1901)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dateNumber(c.month, c.day, c.year), c.expected)
        << c.month << "/" << c.day << "/" << c.year;
}

TEST(DateNumber, PartsAndWeekdays) {
  struct Case {
    long date;
    int day, month, year, weekday;
  };
  const Case cases[] = {
      {4, 1, 1, 1801, 4},                       // a Thursday
      {dateNumber(1, 5, 2026), 5, 1, 2026, 1},  // a Monday
      {dateNumber(1, 1, 2000), 1, 1, 2000, 6},  // a Saturday
      {dateNumber(2, 29, 2024), 29, 2, 2024, 4},
      {109211, 31, 12, 2099, 109211 % 7},
      {0, 0, 0, 0, 0},  // no date
      {3, 0, 0, 0, 3},
      {109212, 0, 0, 0, 109212 % 7},
      {-7, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dayOf(c.date), c.day) << c.date;
    EXPECT_EQ(monthOf(c.date), c.month) << c.date;
    EXPECT_EQ(yearOf(c.date), c.year) << c.date;
    EXPECT_EQ(weekdayOf(c.date), c.weekday) << c.date;
  }
}

TEST(TimeNumber, NumbersAndParts) {
  struct Case {
    int h, m, s, hundredths;
    long expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1},  // midnight
      {0, 0, 0, 1, 2},  // a hundredth after
      {0, 0, 1, 0, 101},      {0, 1, 0, 0, 6001},          {9, 5, 0, 0, 3270001},
      {12, 0, 0, 0, 4320001}, {23, 59, 59, 99, kLastTime},
  };
  for (const Case& c : cases) {
    const long t = timeNumber(c.h, c.m, c.s, c.hundredths);
    EXPECT_EQ(t, c.expected) << c.h << ":" << c.m << ":" << c.s << "." << c.hundredths;
    EXPECT_EQ(hourOf(t), c.h) << t;
    EXPECT_EQ(minuteOf(t), c.m) << t;
    EXPECT_EQ(secondOf(t), c.s) << t;
    EXPECT_EQ(hundredthsOf(t), c.hundredths) << t;
  }
  EXPECT_EQ(hourOf(0) + minuteOf(0) + secondOf(0) + hundredthsOf(0), 0);  // no time
}

TEST(Clock, FrozenForTestsThenReal) {
  setClockForTests(dateNumber(1, 5, 2026), timeNumber(9, 5, 30, 12));
  EXPECT_EQ(today(), dateNumber(1, 5, 2026));
  EXPECT_EQ(clock(), timeNumber(9, 5, 30, 12));
  // The error log's date and time fields for that moment.
  EXPECT_EQ(formatNumber(Format::dateYMD(), today()), "26/01/05");
  EXPECT_EQ(formatNumber(Format::timeHM(), clock()), " 9:05");

  useRealClock();
  EXPECT_GE(today(), dateNumber(1, 1, 2025));
  EXPECT_LE(today(), kLastDate);
  EXPECT_GE(clock(), 1);
  EXPECT_LE(clock(), kLastTime);
}

}  // namespace
}  // namespace quarv
