/*
 * Exercises the text helpers (cutting, trimming, capitals, centring, searching, wrapping) and the
 * number helpers (remainder, rounding, ranges, random numbers, thousands commas). Positions in a
 * text count from 1, and a search that finds nothing gives 0. Random numbers are the one place
 * with shared state: seedRandom fixes the sequence that later randomBetween calls draw from.
 */
#include "services/values/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace quarv {
namespace {

TEST(Text, Sub) {
  struct Case {
    const char* text;
    long start, length;
    const char* expected;
  };
  // A negative start counts from the end, -1 being the last character. Places before the text use
  // up length but give nothing: -10 on eight letters is place -1, so length 4 covers -1 to 2 and
  // yields "AB".
  const Case cases[] = {
      {"ABCDEFGH", 1, 3, "ABC"},      {"ABCDEFGH", -4, 4, "EFGH"}, {"ABCDEFGH", -1, 5, "H"},
      {"ABCDEFGH", 3, 100, "CDEFGH"}, {"ABCDEFGH", 8, 1, "H"},     {"ABCDEFGH", 9, 1, ""},
      {"ABCDEFGH", 0, 2, "A"},        {"ABCDEFGH", -10, 4, "AB"},  {"ABCDEFGH", -20, 3, ""},
      {"ABCDEFGH", 2, 0, ""},         {"ABCDEFGH", 2, -3, ""},     {"", 1, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sub(c.text, c.start, c.length), c.expected)
        << '"' << c.text << "\" " << c.start << " " << c.length;
}

TEST(Text, BlanksCapitalsAndCentre) {
  EXPECT_EQ(len("  ab  "), 6);
  EXPECT_EQ(clip("  ab  "), "  ab");
  EXPECT_EQ(left("  ab  "), "ab  ");
  EXPECT_EQ(clip("    "), "");
  EXPECT_EQ(left("    "), "");
  // The signs @ [ ` { are the direct neighbours of the two letter ranges, so a bound off by one
  // would change them.
  EXPECT_EQ(upper("abc xyz 123 @[`{"), "ABC XYZ 123 @[`{");
  // Code page 437: ä ö ü é to their capitals; ß and à have none and stay.
  EXPECT_EQ(upper("\x84\x94\x81\x82\xE1\x85"), "\x8E\x99\x9A\x90\xE1\x85");

  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  // The text's own outer blanks are dropped before centring, and an odd blank goes to the right:
  // "ABC" in 6 gets one before and two after. Text too wide is cut at its end.
  const Case cases[] = {
      {"AB", 6, "  AB  "},
      {"ABC", 6, " ABC  "},
      {"  AB  ", 4, " AB "},
      {"ABCDEFG", 4, "ABCD"},
      {"", 3, "   "},
      {"X", 0, ""},
      {"Opening File: DIRECT", 80,
       "                              Opening File: DIRECT                              "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(centre(c.text, c.width), c.expected) << '"' << c.text << "\" " << c.width;
}

TEST(Text, Instring) {
  struct Case {
    const char* needle;
    const char* text;
    int step, start, expected;
  };
  // start is the first place tried and step the distance to the next, backwards when negative. A
  // start outside the text is brought back: 0 works as 1, and 20 with step -1 still finds the
  // match at 7. A step of 0 or an empty needle finds nothing.
  const Case cases[] = {
      {"DEF", "ABCDEFDEF", 1, 1, 4},
      {"DEF", "ABCDEFDEF", 1, 5, 7},
      {"DEF", "ABCDEFDEF", 3, 1, 4},
      {"DEF", "ABCDEFDEF", 2, 1, 7},  // looks at 1 3 5 7
      {"DEF", "ABCDEFDEF", 2, 2, 4},
      {"DEF", "ABCDEFDEF", -1, 9, 7},
      {"DEF", "ABCDEFDEF", -1, 6, 4},
      {"DEF", "ABCDEFDEF", -1, 20, 7},
      {"DEF", "ABCDEFDEF", 1, 0, 4},
      {"DEF", "ABCDEFDEF", 1, 8, 0},
      {"def", "ABCDEFDEF", 1, 1, 0},
      {"", "ABC", 1, 1, 0},
      {"ABC", "ABC", 0, 1, 0},
      {"ABCD", "ABC", 1, 1, 0},
      {"A", "A", 1, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(instring(c.needle, c.text, c.step, c.start), c.expected)
        << c.needle << " in " << c.text << " step " << c.step << " start " << c.start;
}

TEST(Numbers, RemainderRoundAndRange) {
  struct Rem {
    double value;
    long long divisor;
    double expected;
  };
  // The remainder keeps the sign and the fraction of the value, and a divisor of 0 gives 0.
  for (const Rem& c : {Rem{10, 3, 1}, Rem{-10, 3, -1}, Rem{10.5, 4, 2.5}, Rem{7, 0, 0},
                       Rem{109211, 7, 109211 % 7}})
    EXPECT_DOUBLE_EQ(remainderOf(c.value, c.divisor), c.expected) << c.value << " % " << c.divisor;

  struct Round {
    double value, step, expected;
  };
  // Halves go away from zero, also for decimals such as 1.005 that a double holds slightly too
  // low. With step 5, 12.5 is 2.5 steps, rounded to 3, so 15. A step of 0 leaves the value as it
  // is.
  const Round rounds[] = {
      {2.5, 1, 3},         {-2.5, 1, -3},         {2.49, 1, 2},
      {2.675, 0.01, 2.68}, {1.005, 0.01, 1.01},   {1234.5678, 0.01, 1234.57},
      {12, 5, 10},         {12.5, 5, 15},         {7.4, 5, 5},
      {-0.4, 1, 0},        {3.14159, 0, 3.14159}, {0.15, 0.1, 0.2},
  };
  for (const Round& c : rounds)
    EXPECT_DOUBLE_EQ(roundTo(c.value, c.step), c.expected) << c.value << " step " << c.step;
  // The table cannot see this, because -0.0 and 0.0 compare equal; the sign bit tells them apart.
  EXPECT_FALSE(std::signbit(roundTo(-0.4, 1)));  // no "-0" to show

  EXPECT_TRUE(inRange(5, 1, 5));
  EXPECT_TRUE(inRange(1, 1, 5));
  EXPECT_FALSE(inRange(0.99, 1, 5));
  EXPECT_FALSE(inRange(5.01, 1, 5));
}

TEST(Numbers, RandomBetweenIncludesBothEnds) {
  seedRandom(7);
  std::set<long long> seen;
  for (int i = 0; i < 2000; ++i) {
    const long long r = randomBetween(1, 3);
    ASSERT_TRUE(r >= 1 && r <= 3) << r;
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(randomBetween(5, 5), 5);
  // Bounds given in the wrong order must still yield a number between them.
  const long long swapped = randomBetween(9, 7);
  EXPECT_TRUE(swapped >= 7 && swapped <= 9) << swapped;

  seedRandom(42);
  // The wide range matters: among 900000 values, two equal draws are hardly chance.
  const long long a = randomBetween(100000, 999999);
  seedRandom(42);
  EXPECT_EQ(randomBetween(100000, 999999), a);
}

TEST(Numbers, WithCommas) {
  struct Case {
    long long value;
    const char* expected;
  };
  // LLONG_MIN has no positive counterpart in long long, so negating it before grouping would
  // overflow.
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1250, "1,250"},
      {999999999, "999,999,999"},
      {-1234567, "-1,234,567"},
      {LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(withCommas(c.value), c.expected) << c.value;
}

TEST(WrapText, BreaksAtBlanksAndCutsAWordWiderThanALine) {
  // A run of blanks counts as one. An overlong word is cut at the width, and its last piece shares
  // a line with what follows: "me" and "b".
  const struct {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 10, {}},
      {"one two three", 7, {"one two", "three"}},
      {"  spaced   out  ", 20, {"spaced out"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"a /very/long/path/name b", 6, {"a", "/very/", "long/p", "ath/na", "me b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace quarv
