// Display formats: how a value becomes text for a display field, an entry
// field or a report, and how typed text becomes a value again.
//
//   kind      width  shows
//   Text      n      the text, cut or blank-padded to n
//   Number    n      right-aligned digits (decimals, thousands commas,
//                    blank for zero, leading zeros as the format asks)
//   DateMDY   8      " 1/05/26": month without leading zero, day, year
//   DateYMD   8      "26/01/05": two digits each
//   TimeHM    5      " 9:05", hour 0 minute 0 is "24:00"
//   Time12    7      " 9:05AM", "12:30PM"
//
// Showing a value:
//   - Number: rounded to the decimals (a half goes up in size), "-" before
//     the digits of a negative value, commas between thousands of the whole
//     part; zeroFill puts zeros between the sign and the digits up to the
//     width (the zeros get no commas); right-aligned unless leftAlign;
//     blankZero shows a value that rounds to 0 as blanks.
//   - Dates and times: 0 (no date, no time) shows as blanks whatever
//     blankZero says; any other number that is no valid date (outside
//     4 .. 109211) or time (outside 1 .. 8640000) shows as '#'. The time
//     formats truncate to the minute. A width other than the kind's own
//     cuts or blank-pads its text (the 12-hour time at width 6 ends in the
//     A or P).
//   - Text with a number: the number's shortest decimal form.
//   - Width 0 or less: as wide as the value needs, nothing cut or padded.
//   - A text through a number, date or time format is read with deformat
//     and shown again, so " 1/05/26" stored as text shows as a date; text
//     that cannot be read is shown cut or padded as it stands.
//
// Reading typed text back (leading, trailing and inner blanks between the
// parts are allowed; blank text reads as 0):
//   - Number and Text: an optional sign, digits with optional thousands
//     commas, an optional point and decimals; Number rounds to its
//     decimals. Anything else is no number.
//   - DateMDY: month/day/year, DateYMD: year/month/day, parts of one or two
//     digits; the year of one or two digits means 2000..2049 for 00..49
//     and 1950..1999 for 50..99, a four-digit year is itself. A date that
//     does not exist (2/30/26, 13/01/26) or lies outside 1801..2099 is
//     rejected, not rolled over as dateNumber() would.
//   - TimeHM: hour or hour:minutes, 0:00 to 23:59 and 24:00 (midnight,
//     time number 1, as 24:00 is how midnight shows).
//   - Time12: the same followed by AM or PM (or A or P, any case), hour 1
//     to 12; 12AM is midnight, 12PM noon. Without AM or PM the time is read
//     as a 24-hour time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarv {

struct Format {
  enum class Kind { Text, Number, DateMDY, DateYMD, TimeHM, Time12 };
  Kind kind = Kind::Text;
  int width = 0;
  int decimals = 0;        // Number: digits after the point
  bool commas = false;     // Number: thousands separated by ","
  bool blankZero = false;  // Number, dates, times: 0 shows as blanks
  bool zeroFill = false;   // Number: leading zeros instead of blanks
  bool leftAlign = false;  // Number: aligned left in the width

  static Format text(int width) { return {Kind::Text, width}; }
  static Format number(int width, int decimals = 0) { return {Kind::Number, width, decimals}; }
  static Format dateMDY() { return {Kind::DateMDY, 8}; }
  static Format dateYMD() { return {Kind::DateYMD, 8}; }
  static Format timeHM() { return {Kind::TimeHM, 5}; }
  static Format time12() { return {Kind::Time12, 7}; }
};

// Exactly format.width characters (see above for width 0).
std::string formatText(const Format& f, std::string_view text);
// Numbers, and date and time numbers for the date and time kinds. A value
// that does not fit the width shows as that many '#'.
std::string formatNumber(const Format& f, double value);

// Typed text read back through a format: a number, a date number or a time
// number; nullopt when the text cannot be read in that format (blank text
// reads as 0).
std::optional<double> deformat(const Format& f, std::string_view typed);

}  // namespace quarv
