/*
 * Checks both directions between stored numbers and fixed-width text: formatNumber and formatText
 * lay a value out under a Format, and deformat reads typed text back or gives nullopt. Dates and
 * times are plain numbers in which 0 means none and shows as blanks. The first tests take each
 * direction alone, from tables of cases. The later ones feed what one direction gives into the
 * other and demand the same text or number again.
 */
#include "services/values/format.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "services/values/dates.h"

namespace quarv {
namespace {

// Takes the Format by value, so a case can alter one field of a factory's result inside the table
// itself. The lambdas capture nothing, which is what lets them convert to the plain function
// pointer.
Format with(Format f, void (*change)(Format&)) {
  change(f);
  return f;
}

TEST(Format, Shows) {
  struct Case {
    Format format;
    double value;
    const char* expected;
  };
  const Format mdy = Format::dateMDY(), ymd = Format::dateYMD();
  const Format hm = Format::timeHM(), h12 = Format::time12();
  // Time numbers count hundredths of a second from 1 at midnight, so half an hour is 180000.
  // slot(25) is 1 + 24 * 180000 = 4320001, which is noon.
  auto slot = [](int k) { return 1.0 + (k - 1) * 180000; };  // half-hour slots of a day
  // A number too wide for its field fills it with #, as -12345 does in 5 places, while width 0
  // takes the places it needs. Rounding comes before the other choices: at two decimals 0.004
  // counts as zero and blankZero hides it, but 0.005 shows as 0.01, and -0.4 without decimals
  // shows as 0 with no minus.
  const Case cases[] = {
      {mdy, double(dateNumber(1, 5, 2026)), " 1/05/26"},
      {mdy, double(dateNumber(12, 31, 2099)), "12/31/99"},
      {mdy, 4, " 1/01/01"},
      {mdy, 0, "        "},
      {mdy, 200000, "########"},
      {ymd, double(dateNumber(1, 5, 2026)), "26/01/05"},
      {ymd, double(dateNumber(10, 9, 2000)), "00/10/09"},
      {ymd, 0, "        "},
      {hm, 1, "24:00"},                                 // midnight
      {hm, double(timeNumber(0, 0, 59, 99)), "24:00"},  // the whole first minute
      {hm, double(timeNumber(0, 1)), " 0:01"},
      {hm, double(timeNumber(9, 5, 59)), " 9:05"},
      {hm, double(kLastTime), "23:59"},
      {hm, 0, "     "},
      {hm, kLastTime + 1.0, "#####"},
      {h12, slot(1), "12:00AM"},
      {h12, slot(2), "12:30AM"},
      {h12, slot(3), " 1:00AM"},
      {h12, double(timeNumber(11, 59)), "11:59AM"},
      {h12, slot(25), "12:00PM"},
      {h12, double(timeNumber(13, 5)), " 1:05PM"},
      {h12, slot(48), "11:30PM"},
      {with(h12, [](Format& f) { f.width = 6; }), slot(25), "12:00P"},  // the slot label
      {Format::number(6), 1234, "  1234"},
      {Format::number(8, 2), -3.14159, "   -3.14"},
      {Format::number(6, 2), 2.675, "  2.68"},
      {Format::number(6, 1), 0.05, "   0.1"},
      {Format::number(4), -0.4, "   0"},
      {Format::number(3), 0, "  0"},
      {Format::number(5), 123456, "#####"},
      {Format::number(5), -1234, "-1234"},
      {Format::number(5), -12345, "#####"},
      {with(Format::number(12, 2), [](Format& f) { f.commas = true; }), 1234567.891,
       "1,234,567.89"},
      {with(Format::number(11, 2), [](Format& f) { f.commas = true; }), 1234567.891, "###########"},
      {with(Format::number(8), [](Format& f) { f.commas = true; }), -1000, "  -1,000"},
      {with(Format::number(0), [](Format& f) { f.commas = true; }), 1250, "1,250"},
      {with(Format::number(5), [](Format& f) { f.blankZero = true; }), 0, "     "},
      {with(Format::number(5, 2), [](Format& f) { f.blankZero = true; }), 0.004, "     "},
      {with(Format::number(5, 2), [](Format& f) { f.blankZero = true; }), 0.005, " 0.01"},
      {with(Format::number(6), [](Format& f) { f.zeroFill = true; }), 42, "000042"},
      {with(Format::number(6), [](Format& f) { f.zeroFill = true; }), -42, "-00042"},
      {with(Format::number(6), [](Format& f) { f.leftAlign = true; }), 42, "42    "},
      {Format::text(6), 12.5, "12.5  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatNumber(c.format, c.value), c.expected)
        << "kind " << int(c.format.kind) << " width " << c.format.width << " value " << c.value;
}

TEST(Format, ShowsTexts) {
  // Text too long for the field loses its right end, with no # to mark it as a number would have.
  EXPECT_EQ(formatText(Format::text(5), "ABCDEFG"), "ABCDE");
  EXPECT_EQ(formatText(Format::text(5), "AB"), "AB   ");
  // A date kept as text shows as a date; text that is no date as it stands.
  EXPECT_EQ(formatText(Format::dateMDY(), "1/5/26"), " 1/05/26");
  EXPECT_EQ(formatText(Format::dateMDY(), ""), "        ");
  EXPECT_EQ(formatText(Format::dateMDY(), "soon"), "soon    ");
  // Text that reads as a number takes the number's layout: two decimals, set to the right in six
  // places.
  EXPECT_EQ(formatText(Format::number(6, 2), "3.5"), "  3.50");
}

TEST(Deformat, ReadsGoodAndRejectsBadInput) {
  struct Case {
    Format format;
    const char* typed;
    // nullopt means the text must be refused; 0.0 is the accepted reading of a blank field.
    std::optional<double> expected;
  };
  const Format mdy = Format::dateMDY(), ymd = Format::dateYMD();
  const Format hm = Format::timeHM(), h12 = Format::time12();
  const double jan5 = dateNumber(1, 5, 2026);
  const auto no = std::nullopt;
  // Two-digit years fall in 1950 to 2049, so 50 is 1950 and 49 is 2049. 24:00 and 0:00 are both
  // midnight, number 1, yet 24:01 is refused. With AM or PM the hour must be 1 to 12; without it
  // 14:30 is read as 24-hour time. Commas may stand only between digits before the point, and a
  // number is rounded to the format's decimals, so 12.7 with none becomes 13.
  const Case cases[] = {
      {mdy, " 1/05/26", jan5},
      {mdy, "1/5/26", jan5},
      {mdy, " 1 / 5 / 26 ", jan5},
      {mdy, "01/05/2026", jan5},
      {mdy, "12/31/99", double(dateNumber(12, 31, 1999))},
      {mdy, "6/15/50", double(dateNumber(6, 15, 1950))},
      {mdy, "6/15/49", double(dateNumber(6, 15, 2049))},
      {mdy, "2/29/00", double(dateNumber(2, 29, 2000))},
      {mdy, "", 0.0},
      {mdy, "        ", 0.0},
      {mdy, "2/29/01", no},
      {mdy, "13/01/26", no},
      {mdy, "0/10/26", no},
      {mdy, "1/32/26", no},
      {mdy, "1/0/26", no},
      {mdy, "1/5", no},
      {mdy, "1/5/26x", no},
      {mdy, "1-5-26", no},
      {mdy, "a/b/c", no},
      {mdy, "1/5/1800", no},
      {mdy, "1/5/126", no},
      {mdy, "123/5/26", no},
      {ymd, "26/01/05", jan5},
      {ymd, "2026/1/5", jan5},
      {ymd, "26/13/05", no},
      {hm, "24:00", 1.0},
      {hm, "0:00", 1.0},
      {hm, " 9:05", double(timeNumber(9, 5))},
      {hm, "9", double(timeNumber(9, 0))},
      {hm, "23:59", double(timeNumber(23, 59))},
      {hm, "", 0.0},
      {hm, "24:01", no},
      {hm, "25:00", no},
      {hm, "9:60", no},
      {hm, "9:05PM", no},
      {hm, ":30", no},
      {h12, "12:00AM", 1.0},
      {h12, "12:30PM", double(timeNumber(12, 30))},
      {h12, " 1:05PM", double(timeNumber(13, 5))},
      {h12, "1:05 pm", double(timeNumber(13, 5))},
      {h12, "11:30P", double(timeNumber(23, 30))},
      {h12, "9am", double(timeNumber(9, 0))},
      {h12, "14:30", double(timeNumber(14, 30))},
      {h12, "13:00PM", no},
      {h12, "0:30AM", no},
      {h12, "9:05XM", no},
      {h12, "9:05AMX", no},
      {Format::number(8, 2), "1,234.56", 1234.56},
      {Format::number(8, 2), " -12.5 ", -12.5},
      {Format::number(8, 2), "+7", 7.0},
      {Format::number(8, 2), ".5", 0.5},
      {Format::number(8, 2), "2.675", 2.68},
      {Format::number(5), "12.7", 13.0},
      {Format::number(5), "", 0.0},
      {Format::number(8, 2), "1.2.3", no},
      {Format::number(8, 2), "12a", no},
      {Format::number(8, 2), "-", no},
      {Format::number(8, 2), ",5", no},
      {Format::number(8, 2), "1.5,0", no},
      {Format::number(8, 2), "1 2", no},
      {Format::number(8, 2), "--1", no},
      {Format::text(5), "42", 42.0},
  };
  for (const Case& c : cases) {
    auto got = deformat(c.format, c.typed);
    EXPECT_EQ(got.has_value(), c.expected.has_value())
        << "kind " << int(c.format.kind) << " \"" << c.typed << '"';
    // EXPECT_EQ lets the loop go on after a mismatch, so both sides must hold a value before
    // either is dereferenced.
    if (got && c.expected) {
      EXPECT_DOUBLE_EQ(*got, *c.expected)
          << "kind " << int(c.format.kind) << " \"" << c.typed << '"';
    }
  }
}

// Large numbers keep their digits: the nudge that rounds 2.675 up to
// 2.68 must not move a whole number by a visible amount.
TEST(Deformat, LargeNumbersKeepTheirDigits) {
  // Seven decimals on a nine-digit number bring out an error of 0.0000001 that two decimals would
  // hide.
  const Format money = Format::number(20, 2), fine = Format::number(20, 7);
  struct Case {
    Format format;
    const char* typed;
    const char* shown;
  } cases[] = {
      {money, "9000000000000", "    9000000000000.00"},
      {fine, "339134678", "   339134678.0000000"},
      {money, "2.675", "                2.68"},
  };
  for (const Case& c : cases) {
    auto v = deformat(c.format, c.typed);
    ASSERT_TRUE(v) << c.typed;
    EXPECT_EQ(formatNumber(c.format, *v), c.shown) << c.typed;
  }
  // 400 nines lie beyond the largest double, about 1.8e308, so the reading must refuse them and
  // not return infinity.
  EXPECT_FALSE(deformat(Format::number(0), std::string(400, '9'))) << "too large for a number";
}

TEST(Deformat, ANumberReadsBackAsTheNumberItsTextShows) {
  struct Case {
    int decimals;
    double value;
    const char* shown;
  } cases[] = {
      {6, 2252025205.3000002, "2252025205.300000"},
      {5, 42750370283.299995, "42750370283.30000"},
      {7, 225835802.64700001, "225835802.6470000"},
      {8, 33566445.770899996, "33566445.77090000"},
      {6, -1234567.0000005, "-1234567.000001"},
      {2, 2.675, "2.68"},
      {2, 0.125, "0.13"},
      {6, 1e-7, "0.000000"},
      {0, 0.5, "1"},
      {3, 999.9995, "1000.000"},
  };
  for (const Case& c : cases) {
    // Width 0 adds no padding and cannot overflow, so the text holds just the digits that are
    // compared.
    const Format f = Format::number(0, c.decimals);
    const std::string text = formatNumber(f, c.value);
    EXPECT_EQ(text, c.shown) << c.value;
    auto back = deformat(f, text);
    ASSERT_TRUE(back) << text;
    // Exact equality on purpose: the reading must give the very double that strtod makes of these
    // digits, not a close neighbour.
    EXPECT_EQ(*back, std::strtod(c.shown, nullptr)) << text;
    EXPECT_EQ(formatNumber(f, *back), text);
  }
}

TEST(Deformat, ReadsBackWhatItShowsOverTheWholeRange) {
  for (Format f : {Format::dateMDY(), Format::dateYMD()}) {
    for (long n = kFirstDate; n <= kLastDate; ++n) {
      const std::string shown = formatNumber(f, n);
      auto back = deformat(f, shown);
      ASSERT_TRUE(back) << shown;
      // Two digits of year keep the day; the century is the reading's own.
      ASSERT_EQ(formatNumber(f, *back), shown);
      // Outside these hundred years the number itself changes: 12/31/2099 shows as 12/31/99, which
      // reads as 1999.
      if (yearOf(n) >= 1950 && yearOf(n) <= 2049) {
        ASSERT_EQ(*back, n) << shown;
      }
    }
  }
  for (Format f : {Format::timeHM(), Format::time12()}) {
    // A minute is 6000 hundredths. Starting from 1, each t is the first hundredth of its minute,
    // the one a reading without seconds gives back.
    for (long t = 1; t <= kLastTime; t += 6000) {  // every minute of the day
      auto back = deformat(f, formatNumber(f, t));
      ASSERT_TRUE(back) << formatNumber(f, t);
      ASSERT_EQ(*back, t) << formatNumber(f, t);
    }
  }
}

}  // namespace
}  // namespace quarv
