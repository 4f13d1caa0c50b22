/*
 * Converts numbers to display text and typed text back to numbers. formatNumber picks a routine by
 * kind, which builds the text; deformat picks a reader, which moves a Reader cursor through the
 * typed text and gives nullopt once a part does not fit. formatText joins the two: it reads the
 * text, then shows the number it got. Number formats round through scaledDigits both when showing
 * and when reading, so a typed number and its display agree on halves. Nothing is kept between
 * calls.
 */
#include "services/values/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "services/values/dates.h"
#include "services/values/text.h"

namespace quarv {
namespace {

using Kind = Format::Kind;

// The width a date or time kind takes by itself; 0 for the others, which fit() treats as no
// cutting or padding.
int naturalWidth(Kind kind) {
  switch (kind) {
    case Kind::DateMDY:
    case Kind::DateYMD:
      return 8;
    case Kind::TimeHM:
      return 5;
    case Kind::Time12:
      return 7;
    default:
      return 0;
  }
}

// Cut or blank-pad to width; width 0 or less leaves the text as it is.
std::string fit(std::string s, int width, bool alignLeft = true) {
  if (width <= 0) return s;
  if (static_cast<int>(s.size()) >= width) return s.substr(0, width);
  return alignLeft ? s + std::string(width - s.size(), ' ')
                   : std::string(width - s.size(), ' ') + s;
}

std::string hashes(int width) { return std::string(width > 0 ? width : 1, '#'); }

// The digits of magnitude (not negative) times 10^decimals, rounded half
// up, taken from the shortest decimal text that reads back as magnitude.
// So a half that binary cannot hold (2.675 is 2.67499...) still rounds
// up, and the text shown reads back as the value it shows: scaling by a
// power of ten in binary first would add an error of its own.
std::string scaledDigits(double magnitude, int decimals) {
  char buf[64];
  // One byte is held back for the terminating zero that strtol needs below.
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific);
  if (ec != std::errc()) return "0";
  *end = 0;
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  // Both callers have ruled out infinity and NaN by now; their text holds no exponent to find.
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  // The digits before the point once multiplied by 10^decimals.
  const long whole = std::strtol(buf + e + 1, nullptr, 10) + 1 + decimals;
  // 0.001 at 1 decimal gives -1: its first digit lies beyond the place that decides the rounding,
  // so nothing can round up.
  if (whole < 0) return "0";
  const std::size_t n = static_cast<std::size_t>(whole);
  // 2.675 at 2 decimals has digits 2675 and n 3; the digit at index 3 is 5, so 267 becomes 268.
  // With n 0, as for 0.06 at 1 decimal, the first digit decides and the empty text becomes 1.
  const bool up = n < digits.size() && digits[n] >= '5';
  digits.resize(n, '0');
  if (up) {
    // The carry runs left through nines: 9.99 at 1 decimal turns 99 into 00, then gains a leading
    // 1, giving 100 for 10.0.
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// value rounded half up to `decimals` places: the double nearest to the
// decimal that shows it.
double roundedToDecimals(double value, int decimals) {
  std::string digits = scaledDigits(std::fabs(value), decimals);
  if (decimals > 0) {
    // 0.05 at 2 decimals arrives as 5 and is padded to 005, so that a digit stands before the
    // point.
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  double v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // A small negative that rounds to nothing comes back as plain 0, not -0.
  return value < 0 && v != 0 ? -v : v;
}

std::string insertCommas(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string showNumber(const Format& f, double value) {
  const int decimals = std::clamp(f.decimals, 0, 15);
  if (!std::isfinite(value)) return hashes(f.width);
  std::string digits = scaledDigits(std::fabs(value), decimals);
  // Tested after rounding: -0.4 at 0 decimals counts as zero and so shows without a minus.
  const bool zero = digits == "0";
  if (zero && f.blankZero) return std::string(std::max(f.width, 0), ' ');
  if (static_cast<int>(digits.size()) <= decimals)
    digits.insert(0, decimals + 1 - digits.size(), '0');
  const std::string whole = digits.substr(0, digits.size() - decimals);
  const std::string fraction = decimals > 0 ? "." + digits.substr(whole.size()) : "";
  std::string body = (f.commas ? insertCommas(whole) : whole) + fraction;
  const std::string sign = !zero && value < 0 ? "-" : "";
  const int room = f.width - static_cast<int>(sign.size() + body.size());
  if (f.width > 0 && room < 0) return hashes(f.width);
  // -5 at width 4 leaves room 2: the body becomes 005 and the sign goes in front, giving -005.
  if (f.zeroFill && room > 0) body.insert(0, room, '0');
  return fit(sign + body, f.width, f.leftAlign);
}

std::string showDate(const Format& f, long date) {
  if (date == 0) return std::string(naturalWidth(f.kind), ' ');
  if (date < kFirstDate || date > kLastDate) return hashes(naturalWidth(f.kind));
  char buf[16];
  const int y = yearOf(date) % 100, m = monthOf(date), d = dayOf(date);
  if (f.kind == Kind::DateMDY)
    std::snprintf(buf, sizeof buf, "%2d/%02d/%02d", m, d, y);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", y, m, d);
  return buf;
}

std::string showTime(const Format& f, long time) {
  if (time == 0) return std::string(naturalWidth(f.kind), ' ');
  if (time < 1 || time > kLastTime) return hashes(naturalWidth(f.kind));
  const int h = hourOf(time), m = minuteOf(time);
  char buf[16];
  if (f.kind == Kind::TimeHM)
    std::snprintf(buf, sizeof buf, "%2d:%02d", h == 0 && m == 0 ? 24 : h, m);
  else
    std::snprintf(buf, sizeof buf, "%2d:%02d%s", h % 12 == 0 ? 12 : h % 12, m,
                  h < 12 ? "AM" : "PM");
  return buf;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A reader over typed text: whole numbers, single characters, blanks.
struct Reader {
  std::string_view s;
  std::size_t i = 0;

  void blanks() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool done() {
    blanks();
    return i == s.size();
  }
  // Skips blanks even when the character is not there. On a match the cursor stands just past it,
  // which readTime relies on to look back at the A or P.
  bool take(char c) {
    blanks();
    if (i < s.size() && lower(s[i]) == lower(c)) return ++i, true;
    return false;
  }
  // 1 to maxDigits digits; nullopt when there are none or too many.
  std::optional<long> whole(int maxDigits, int* count = nullptr) {
    blanks();
    long v = 0;
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // The limit also keeps v from overflowing, as callers ask for 4 digits at most. count is
      // left unset on this path.
      if (++n > maxDigits) return std::nullopt;
      v = v * 10 + (s[i++] - '0');
    }
    if (count) *count = n;
    return n == 0 ? std::nullopt : std::optional<long>(v);
  }
};

// A typed year: two digits or fewer read as 2000..2049 or 1950..1999,
// four digits as themselves; three digits are no year.
std::optional<long> readYear(Reader& r) {
  int digits = 0;
  auto y = r.whole(4, &digits);
  if (!y || digits == 3) return std::nullopt;
  if (digits <= 2) return *y < 50 ? 2000 + *y : 1900 + *y;
  return y;
}

std::optional<double> readDate(const Format& f, std::string_view typed) {
  Reader r{typed};
  std::optional<long> y, m, d;
  if (f.kind == Kind::DateMDY) {
    if (!(m = r.whole(2)) || !r.take('/') || !(d = r.whole(2)) || !r.take('/') ||
        !(y = readYear(r)))
      return std::nullopt;
  } else {
    if (!(y = readYear(r)) || !r.take('/') || !(m = r.whole(2)) || !r.take('/') ||
        !(d = r.whole(2)))
      return std::nullopt;
  }
  // The day must be checked before dateNumber is called, which would roll 2/30 over into March
  // instead of refusing it.
  if (!r.done() || *d < 1 || *d > daysInMonth(*m, *y)) return std::nullopt;
  const long n = dateNumber(*m, *d, *y);
  if (n == 0) return std::nullopt;
  return n;
}

std::optional<double> readTime(const Format& f, std::string_view typed) {
  Reader r{typed};
  auto h = r.whole(2);
  if (!h) return std::nullopt;
  long m = 0;
  if (r.take(':')) {
    auto mm = r.whole(2);
    if (!mm) return std::nullopt;
    m = *mm;
  }
  if (m > 59) return std::nullopt;
  // TimeHM does not take the letter, so 9:05AM fails there at the later done() check.
  if (f.kind == Kind::Time12 && (r.take('A') || r.take('P'))) {
    const bool pm = lower(r.s[r.i - 1]) == 'p';
    r.take('M');
    if (!r.done() || *h < 1 || *h > 12) return std::nullopt;
    // 12 % 12 is 0, so 12AM becomes hour 0 and 12PM hour 12, while 3PM becomes 15.
    return timeNumber(*h % 12 + (pm ? 12 : 0), m);
  }
  if (!r.done()) return std::nullopt;
  if (*h == 24 && m == 0) return timeNumber(0, 0);
  if (*h > 23) return std::nullopt;
  return timeNumber(*h, m);
}

std::optional<double> readNumber(std::string_view typed) {
  Reader r{typed};
  r.blanks();
  bool negative = false;
  // The sign is taken here because from_chars accepts no plus. Blanks may follow it, so "- 5"
  // reads as -5.
  if (r.take('-'))
    negative = true;
  else
    r.take('+');
  r.blanks();
  std::string clean;
  bool digit = false, point = false;
  for (; r.i < r.s.size() && r.s[r.i] != ' '; ++r.i) {
    const char c = r.s[r.i];
    if (c >= '0' && c <= '9') {
      clean += c;
      digit = true;
    } else if (c == ',' && digit && !point) {
      // thousands separators are read over
    } else if (c == '.' && !point) {
      clean += c;
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // done() fails when more text follows a blank, so "12 34" is refused; a lone sign or point fails
  // for want of a digit.
  if (!digit || !r.done()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(v))
    return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

std::string formatText(const Format& f, std::string_view text) {
  if (f.kind == Kind::Text) return fit(std::string(text), f.width);
  // Blank text reads as 0, so a Number format without blankZero shows it as a zero, not as blanks.
  if (auto v = deformat(f, text)) return formatNumber(f, *v);
  const int width = f.width > 0 ? f.width : naturalWidth(f.kind);
  return fit(std::string(text), width);
}

std::string formatNumber(const Format& f, double value) {
  switch (f.kind) {
    case Kind::Text: {
      // Fixed notation of the largest and smallest doubles runs past 300 characters, which this
      // buffer holds.
      char buf[400];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
      return fit(ec == std::errc() ? std::string(buf, end) : std::string(), f.width);
    }
    case Kind::Number:
      return showNumber(f, value);
    case Kind::DateMDY:
    case Kind::DateYMD:
    case Kind::TimeHM:
    case Kind::Time12: {
      // lround has no defined result for values beyond long, so huge values, infinity and NaN
      // become -1, which showDate and showTime both turn into '#'.
      const long n = std::isfinite(value) && std::fabs(value) < 1e9 ? std::lround(value) : -1;
      const bool isDate = f.kind == Kind::DateMDY || f.kind == Kind::DateYMD;
      std::string s = isDate ? showDate(f, n) : showTime(f, n);
      return f.width > 0 ? fit(s, f.width) : s;
    }
  }
  return {};
}

std::optional<double> deformat(const Format& f, std::string_view typed) {
  if (clip(typed).empty()) return 0.0;
  switch (f.kind) {
    case Kind::Text:
      return readNumber(typed);
    case Kind::Number: {
      auto v = readNumber(typed);
      // The same clamp as in showNumber, so the value returned has no more decimals than the
      // display shows.
      if (v) *v = roundedToDecimals(*v, std::clamp(f.decimals, 0, 15));
      return v;
    }
    case Kind::DateMDY:
    case Kind::DateYMD:
      return readDate(f, typed);
    case Kind::TimeHM:
    case Kind::Time12:
      return readTime(f, typed);
  }
  return std::nullopt;
}

}  // namespace quarv
