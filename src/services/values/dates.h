// Date numbers and time numbers, and the clock that gives today's date and
// the time of day.
//
// Date number: a day count in which 1 January 1801 is 4 and 31 December
// 2099 is 109211; 0 stands for no date, and every other number outside
// that range is no valid date either. Date number modulo 7 is the weekday
// (0 Sunday .. 6 Saturday). A leap year is a year divisible by 4 other than
// 1900; in 1801..2099 that is the calendar's own rule.
//
// Time number: hundredths of a second since midnight, plus 1, so midnight
// is 1, 23:59:59.99 is 8640000 and 0 stands for no time.
#pragma once

namespace quarv {

inline constexpr long kFirstDate = 4;       // 1 January 1801
inline constexpr long kLastDate = 109211;   // 31 December 2099
inline constexpr long kLastTime = 8640000;  // 23:59:59.99

bool isLeapYear(long year);
// Days of a month of a year (month 1..12), 0 for another month.
int daysInMonth(long month, long year);

// The date number of month, day and year, lenient as the program's date
// arithmetic needs it:
//   - a year 0..99 means 1900 + year;
//   - a month above 12 rolls into the following years (13 is January of
//     the next year), a month below 1 back into the years before (0 is
//     December of the year before);
//   - the day counts from the 1st of that month, whatever it is: day 0 is
//     the last day of the month before, day 32 of January is 1 February;
//   - a result outside 1 January 1801 .. 31 December 2099 gives 0.
long dateNumber(long month, long day, long year);

// The parts of a date number; all 0 for a number that is no valid date.
int dayOf(long date);
int monthOf(long date);
int yearOf(long date);
// 0 Sunday, 1 Monday .. 6 Saturday: the date number modulo 7.
int weekdayOf(long date);

// h * 360000 + m * 6000 + s * 100 + hundredths + 1, the parts unchecked.
long timeNumber(long hour, long minute, long second = 0, long hundredths = 0);
// The parts of a time number; all 0 for a number below 1.
int hourOf(long time);
int minuteOf(long time);
int secondOf(long time);
int hundredthsOf(long time);

// Today's date number and the time number of now, from the system's local
// clock, unless a test has frozen them.
long today();
long clock();

// Freeze today() and clock() at a date number and a time number, for tests;
// useRealClock() goes back to the system clock.
void setClockForTests(long date, long time);
void useRealClock();

}  // namespace quarv
