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

// Exactly format.width characters.
std::string formatText(const Format& f, std::string_view text);
// Numbers, and date and time numbers for the date and time kinds. A value
// that does not fit the width shows as that many '#'.
std::string formatNumber(const Format& f, double value);

// Typed text read back through a format: a number, a date number or a time
// number; nullopt when the text cannot be read in that format (blank text
// reads as 0).
std::optional<double> deformat(const Format& f, std::string_view typed);

}  // namespace quarv
