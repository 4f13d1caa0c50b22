// Functions on texts and numbers that procedures use on their fields and
// variables. Texts are code page 437 bytes; positions count from 1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarv {

// The characters at positions start .. start + length - 1 that exist. A
// negative start counts from the end: -1 is the last character, so start -4
// with length 4 gives the last 4. A window that reaches past either end is
// cut to the text (so start 0, length 2 gives the first character); length
// 0 or less gives "".
std::string sub(std::string_view text, long start, long length);
// Every character counts, blanks too.
int len(std::string_view text);
// Without trailing blanks.
std::string clip(std::string_view text);
// Without leading blanks.
std::string left(std::string_view text);
// Capitals: a-z, and the small letters of code page 437 that have a capital
// there (ç ü é ä å æ ö ñ). Every other byte stays.
std::string upper(std::string_view text);
// The text without leading and trailing blanks, centred in exactly width
// characters: (width - length) / 2 blanks before it, the odd blank after.
// A text longer than the width keeps its first width characters.
std::string centre(std::string_view text, int width);
// The position where needle begins in text, looked for at positions start,
// start + step, start + 2 * step ..; a negative step looks backwards from
// start. 0 when not found, for an empty needle and for step 0. Positions
// outside the text are stepped over, not searched.
int instring(std::string_view needle, std::string_view text, int step = 1, int start = 1);

// The text broken into lines of at most `width` characters at its blanks
// (runs of blanks count as one, and none begins or ends a line); a word
// wider than a line is cut where the line ends. No lines for a blank text.
std::vector<std::string> wrapText(std::string_view text, std::size_t width);

// value - divisor * trunc(value / divisor): the sign follows the value, as
// in integer division. 0 for divisor 0.
double remainderOf(double value, long long divisor);
// The nearest multiple of step. A half goes up in size (2.5 to 3, -2.5 to
// -3), so rounding is the same on both sides of zero; values within a few
// units of the last binary place of a half count as the half, so that
// 2.675 rounds to 2.68 at step 0.01. A step of 0 or less changes nothing.
double roundTo(double value, double step);
// low <= value <= high.
bool inRange(double value, double low, double high);
// A whole number from low to high, both included (the two are swapped when
// low is the larger).
long long randomBetween(long long low, long long high);
// Makes randomBetween repeat the same sequence, for tests.
void seedRandom(unsigned seed);
// The whole number with its thousands separated by commas: 1250 is "1,250",
// -1234567 is "-1,234,567".
std::string withCommas(long long value);

}  // namespace quarv
