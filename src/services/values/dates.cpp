/*
 * Converts between calendar dates and date numbers by way of a day count from 1970, to which
 * kOffset is added. dateNumber() first folds the month into 1..12, then counts days and checks
 * only the result; the part functions check the number first and run the count backwards. The
 * clock functions build on the same conversions unless a frozen pair replaces the system's
 * reading.
 */
#include "services/values/dates.h"

#include <chrono>
#include <ctime>
#include <optional>

namespace quarv {
namespace {

// Wide enough that no month, day and year of the long type overflow the
// sums below, so that only the result is checked.
using Wide = __int128;

// Days since 1 January 1970 of a date of the Gregorian calendar, for any
// year; the calendar agrees with the program's leap-year rule throughout
// 1801..2099, and going beyond lets rolled months and days cross the ends
// of the range before the range check.
Wide daysFromCivil(Wide y, Wide m, Wide d) {
  // Years start in March here, so a leap day falls at the end: January 1801 counts as month 10 of
  // year 1800. Five months from March have 153 days, hence the factor below.
  y -= m <= 2;
  const Wide era = (y >= 0 ? y : y - 399) / 400;
  const Wide yoe = y - era * 400;
  const Wide doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const Wide doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year, month, day;
};

// The inverse of daysFromCivil(). For z = 0, era is 4, yoe 369, doy 306 and mp 10, which gives 1
// January; the year is 1600 + 369, plus 1 because January belongs to the March year before.
Civil civilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Date number minus days since 1970.
const long long kOffset = kFirstDate - static_cast<long long>(daysFromCivil(1801, 1, 1));

// Rounds down where C++ division rounds towards zero. Month 0 gives floorDiv(-1, 12) = -1, so it
// becomes month 12 of the year before.
Wide floorDiv(Wide a, Wide b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

bool validDateNumber(long date) { return date >= kFirstDate && date <= kLastDate; }

std::optional<Civil> civilOf(long date) {
  if (!validDateNumber(date)) return std::nullopt;
  return civilFromDays(date - kOffset);
}

struct Frozen {
  long date, time;
};
std::optional<Frozen> frozen;

struct Now {
  long date, time;
};

Now readSystemClock() {
  using namespace std::chrono;
  // One reading supplies both date and time, so the two cannot fall on different sides of
  // midnight.
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const long hundredths =
      static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000) / 10;
  return {dateNumber(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900),
          timeNumber(local.tm_hour, local.tm_min, local.tm_sec, hundredths)};
}

}  // namespace

bool isLeapYear(long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(long month, long year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && isLeapYear(year));
}

long dateNumber(long month, long day, long year) {
  Wide y = year, m = month;
  // The century is added before months roll, so month 0 of year 0 is December 1899.
  if (y >= 0 && y < 100) y += 1900;
  const Wide years = floorDiv(m - 1, 12);
  y += years;
  m -= years * 12;
  const Wide n = daysFromCivil(y, m, 1) + kOffset + Wide{day} - 1;
  return n >= kFirstDate && n <= kLastDate ? static_cast<long>(n) : 0;
}

int dayOf(long date) {
  auto c = civilOf(date);
  return c ? c->day : 0;
}
int monthOf(long date) {
  auto c = civilOf(date);
  return c ? c->month : 0;
}
int yearOf(long date) {
  auto c = civilOf(date);
  return c ? c->year : 0;
}
// No range check here: 0, which stands for no date, gives the same answer as a Sunday.
int weekdayOf(long date) { return static_cast<int>(date % 7); }

long timeNumber(long hour, long minute, long second, long hundredths) {
  return hour * 360000 + minute * 6000 + second * 100 + hundredths + 1;
}

// Taking off the 1 first keeps 8640000 in hour 23. Hours are not wrapped, so 8640001 gives 24.
int hourOf(long time) { return time < 1 ? 0 : static_cast<int>((time - 1) / 360000); }
int minuteOf(long time) { return time < 1 ? 0 : static_cast<int>((time - 1) / 6000 % 60); }
int secondOf(long time) { return time < 1 ? 0 : static_cast<int>((time - 1) / 100 % 60); }
int hundredthsOf(long time) { return time < 1 ? 0 : static_cast<int>((time - 1) % 100); }

long today() { return frozen ? frozen->date : readSystemClock().date; }
long clock() { return frozen ? frozen->time : readSystemClock().time; }

void setClockForTests(long date, long time) { frozen = Frozen{date, time}; }
void useRealClock() { frozen.reset(); }

}  // namespace quarv
