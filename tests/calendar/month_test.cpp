// The month calendar: the grid of each kind of month, moving through
// months and years, the purge at every start, the counts in the cells and
// the day screen opened from a cell.
#include "calendar/calendar_fixture.h"
#include "shell/menus.h"
#include "support/error_check_end.h"

namespace quarv::test {
namespace {

using key::CtrlHome;
using key::CtrlPgDn;
using key::CtrlPgUp;
using key::Enter;
using key::Esc;
using key::PgDn;
using key::PgUp;

using Month = CalendarTest;

const std::string kEmptyCell = "          |          |          ";

// The cell of a day that has no appointments.
std::string dayCell(int day) {
  std::string n = (day < 10 ? " " : "") + std::to_string(day);
  return "    " + n + "    |          |          ";
}

TEST_F(Month, EachKindOfMonthFillsItsCells) {
  struct Case {
    int month, year;
    std::string title;
    int firstWeekday;  // 0 Sunday
    int days;
  } cases[] = {
      {2, 2026, "FEBRUARY 2026 ", 0, 28},  // starts on a Sunday: exactly four weeks
      {8, 2026, "AUGUST 2026   ", 6, 31},  // starts on a Saturday: six week rows
      {5, 2026, "MAY 2026      ", 5, 31},  // 31 days from a Friday: six week rows
      {2, 2000, "FEBRUARY 2000 ", 2, 29},  // leap year
      {2, 2024, "FEBRUARY 2024 ", 4, 29},  // leap year
      {2, 1900, "FEBRUARY 1900 ", 4, 28},  // no leap year
      {9, 2026, "SEPTEMBER 2026", 2, 30},  // the longest title
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    freezeAt(dateNumber(c.month, 15, c.year));
    term.clearScript();
    step({Esc});
    SHOW_CALNDAR();
    EXPECT_EQ(title(), c.title);
    int first = c.firstWeekday + 1, last = c.firstWeekday + c.days;
    for (int p = 1; p <= 42; ++p) {
      EXPECT_EQ(cell(p), p < first || p > last ? kEmptyCell : dayCell(p - c.firstWeekday))
          << "position " << p;
    }
    bool sixWeeks = last > 35;
    EXPECT_EQ(term.row(22, 4, 76).find_first_not_of(" \xB3") != std::string::npos, sixWeeks);
  }
}

TEST_F(Month, TheScreenAndTodaysHighlight) {
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_EQ(term.picture(1, 6),
            "  ║  SUNDAY  │  MONDAY  │ TUESDAY  │ WEDNESDAY│ THURSDAY │  FRIDAY  │ SATURDAY ║\n"
            "  ║          │          │          │          │     1    │     2    │     3    ║\n"
            "  ║          │          │          │          │          │          │          ║\n"
            "  ║          │          │          │          │          │          │          ║\n"
            "  ╟──────────┼──────────┼──────────┼──────────┼──────────┼──────────┼──────────╢\n"
            "J ║     4    │     5    │     6    │     7    │     8    │     9    │    10    ║");
  EXPECT_EQ(term.row(25, 4, 11), "ESC to exit");
  EXPECT_EQ(term.row(25, 42, 20), "PgUp for Prior Month");
  EXPECT_EQ(term.row(25, 65, 15), "ENTER to Select");
  EXPECT_EQ(term.attr(1, 5), 0x0E);
  EXPECT_EQ(term.attr(3, 5), 0x70);
  // Thursday 15 January: week row 2, column 5; the bar covers its cell.
  EXPECT_EQ(cell(19), dayCell(15));
  EXPECT_EQ(term.attr(10, 48), 0x07);
  EXPECT_EQ(term.attr(10, 48), term.attr(12, 57));
  EXPECT_EQ(term.attr(10, 59), 0x70);
}

TEST_F(Month, MovingThroughMonthsAndYears) {
  freezeAt(dateNumber(12, 10, 2026));
  struct Case {
    std::string what;
    std::vector<int> keys;
    std::string title;
  } cases[] = {
      {"PgDn in December", {PgDn}, "JANUARY 2027  "},
      {"and PgUp back", {PgDn, PgUp}, "DECEMBER 2026 "},
      {"PgUp in January", {PgDn, PgDn, PgUp, PgUp, PgUp}, "NOVEMBER 2026 "},
      {"Ctrl-PgDn keeps the month", {CtrlPgDn}, "DECEMBER 2027 "},
      {"Ctrl-PgUp across a leap year",
       {PgDn, PgDn, CtrlPgUp, CtrlPgUp, CtrlPgUp},
       "FEBRUARY 2024 "},
      {"Ctrl-Home back to today", {CtrlPgUp, PgDn, PgDn, CtrlHome}, "DECEMBER 2026 "},
      {"Backspace stays", {key::Backspace}, "DECEMBER 2026 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    term.clearScript();
    for (int k : c.keys) step({k});
    step({Esc});
    SHOW_CALNDAR();
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(term.beeps(), 0);
  }
}

TEST_F(Month, AMonthChangeKeepsTheHighlightIndex) {
  // 10 December 2026 is a Thursday in week row 2: index 6 * 4 + 1 + 1 = 26.
  freezeAt(dateNumber(12, 10, 2026));
  step({PgDn});
  step({Enter});  // January 2027: index 26 is Thursday 7 January
  step({Esc});    // leaves the day screen
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_EQ(APP.DATE, dateNumber(1, 7, 2027));
}

TEST_F(Month, KeysBeyondTheDateRangeBeepAndStay) {
  struct Case {
    long date;
    int key;
    std::string title;
  } cases[] = {
      {dateNumber(1, 15, 1801), PgUp, "JANUARY 1801  "},
      {dateNumber(6, 15, 1801), CtrlPgUp, "JUNE 1801     "},
      {dateNumber(12, 15, 2099), PgDn, "DECEMBER 2099 "},
      {dateNumber(3, 15, 2099), CtrlPgDn, "MARCH 2099    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    freezeAt(c.date);
    term.clearScript();
    int beeps = term.beeps();
    step({c.key});
    step({Esc});
    SHOW_CALNDAR();
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(term.beeps(), beeps + 1);
  }
  // The first and the last day of the range are there.
  freezeAt(dateNumber(1, 15, 1801));
  term.clearScript();
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_EQ(cell(5), dayCell(1));  // 1 January 1801 was a Thursday
  freezeAt(dateNumber(12, 15, 2099));
  term.clearScript();
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_EQ(cell(33), dayCell(31));  // 1 December 2099 is a Tuesday
}

TEST_F(Month, ThePurgeKeepsTheDayAtTheLimitAndDeletesTheOneBefore) {
  long t = today();
  seedDay(0, {{1, "no date"}});
  seedDay(t - 400, {{1, "long ago"}});
  seedDay(t - 32, {{1, "one too old"}});
  seedDay(t - 31, {{1, "at the limit"}});
  seedDay(t, {{1, "today"}});
  seedDay(t + 90, {{1, "ahead"}});
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_FALSE(onFile(0));
  EXPECT_FALSE(onFile(t - 400));
  EXPECT_FALSE(onFile(t - 32));
  EXPECT_TRUE(onFile(t - 31));
  EXPECT_TRUE(onFile(t));
  EXPECT_TRUE(onFile(t + 90));
  EXPECT_EQ(records(), 3);
}

// A read that fails during the purge is no end of the old days: the
// error check ends the program, and no day is deleted.
TEST_F(Month, AReadThatFailsInThePurgeEndsInTheErrorCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  seedDay(today() - 400, {{1, "long ago"}});
  seedDay(today() - 32, {{1, "one too old"}});
  EXPECT_EXIT(
      {
        showErrorLogAtEnd();
        APPTS.injectReadFault(err::RecordHeld);  // the look for the first day
        step({Esc});
        SHOW_CALNDAR();
      },
      ::testing::ExitedWithCode(1), errorLogLineOf(err::RecordHeld, ""));
  EXPECT_EQ(records(), 2);
}

TEST_F(Month, CellsShowTheCounts) {
  // January 2026 starts on a Thursday: day n is at position n + 4.
  seedDay(dateNumber(1, 5, 2026), {{slotAt(9, 0), "a"}, {slotAt(10, 0), "b"}});
  seedDay(dateNumber(1, 6, 2026), {{slotAt(14, 0), "c"}});
  seedDay(dateNumber(1, 7, 2026), {}, "", 12, 10);
  seedDay(dateNumber(1, 8, 2026), {}, "notes only");
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_EQ(cell(9), "     5    |2 APPT AM |          ");
  EXPECT_EQ(cell(10), "     6    |          |1 APPT PM ");
  EXPECT_EQ(cell(11), "     7    |12 APPT AM|10 APPT PM");
  EXPECT_EQ(cell(12), dayCell(8));
}

TEST_F(Month, EnterOpensTheDayAndRefreshesOnlyItsCell) {
  // The highlight is on today, Thursday 15 January (position 19).
  step({Enter});
  typeStep("Dentist").key(Enter);
  typeStep("Lunch").then([&] {
    // Meanwhile another day gets a record behind the calendar's back.
    seedDay(dateNumber(1, 16, 2026), {{1, "x"}});
  });
  term.key(key::CtrlEnter);
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_EQ(cell(19), "    15    |2 APPT AM |          ");
  EXPECT_EQ(cell(20), dayCell(16));  // not rebuilt
  auto r = onFile(today());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->APPOINTMENT[0].str(), "Dentist");
}

TEST_F(Month, TheCalendarMenuChecksTheLevelBeforeThePurge) {
  seedDay(today() - 40, {{1, "old"}});
  GLO.USERLEVEL = 7;
  term.idle().key(Enter);  // the denial notice
  CALENDAR();
  EXPECT_TRUE(onFile(today() - 40));
  EXPECT_EQ(LOG.DENIED.str(), "DENIED");

  GLO.USERLEVEL = 6;
  term.clearScript();
  term.keys({Enter});  // "Add/Change Appointments"
  step({Esc});         // the month
  term.keys({Esc});    // the menu
  CALENDAR();
  EXPECT_FALSE(onFile(today() - 40));
}

}  // namespace
}  // namespace quarv::test
