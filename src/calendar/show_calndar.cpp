// SHOW_CALNDAR: one month as a grid of 6 weeks by 7 days, each day with
// the counts of its morning and afternoon appointments; PgUp and PgDn move
// a month, Ctrl-PgUp and Ctrl-PgDn a year, Ctrl-Home back to today, Enter
// opens the day screen. Every start first removes the days older than 31
// days from APPTS, in one transaction.
//
// Grid positions count row by row (week w, weekday d: p = 7w + d + 1); the
// grid field numbers its cells column by column (6d + w + 1). The months
// run from January 1801 to December 2099, the years that date numbers
// hold; the keys that would leave them beep.
#include <string>

#include "calendar/calendar.h"
#include "data/appts.h"
#include "data/files.h"
#include "errors/chkerr.h"
#include "services/screen/open_screen.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

constexpr long kKeepDays = 31;  // a day exactly this many days ago stays
constexpr long kFirstYear = 1801, kLastYear = 2099;
constexpr int kWeeks = 6, kWeekdays = 7, kCells = kWeeks * kWeekdays;
constexpr int kTextWidth = 10;
const char kMonthNames[] =
    "JANUARY  FEBRUARY MARCH    APRIL    MAY      JUNE     JULY     AUGUST   SEPTEMBER"
    "OCTOBER  NOVEMBER DECEMBER ";

// Grid index and calendar position of the same cell.
int indexOfPosition(int p) { return kWeeks * ((p - 1) % kWeekdays) + (p - 1) / kWeekdays + 1; }
int positionOfIndex(int index) {
  return kWeekdays * ((index - 1) % kWeeks) + (index - 1) / kWeeks + 1;
}

Byte highlight = 1;  // grid index of the highlighted cell

int dayRow(int week) { return 2 + 4 * week; }
int cellCol(int weekday) { return 4 + 11 * weekday; }

// The lines of the grid on one row: double at the sides, single between
// the days; on a separator row the joints of a single horizontal line.
std::string gridLine(bool separator) {
  std::string s(78, separator ? '\xC4' : ' ');
  s.front() = separator ? '\xC7' : '\xBA';
  s.back() = separator ? '\xB6' : '\xBA';
  for (int d = 1; d < kWeekdays; ++d) s[11 * d] = separator ? '\xC5' : '\xB3';
  return s;
}

Screen monthScreen() {
  Screen s{.attr = 0x0E};
  auto& it = s.items;
  it.push_back(Paint{.row = 2, .col = 4, .rows = 23, .cols = 76, .attr = 0x70});
  for (int r = 1; r <= 24; ++r) {
    bool separator = r > 1 && r < 22 && (r - 1) % 4 == 0;
    it.push_back(Label{.row = r, .col = 3, .text = gridLine(separator), .skip = ' '});
  }
  const char* names[] = {"  SUNDAY  ", "  MONDAY  ", " TUESDAY  ", " WEDNESDAY",
                         " THURSDAY ", "  FRIDAY  ", " SATURDAY "};
  for (int d = 0; d < kWeekdays; ++d)
    it.push_back(Label{.row = 1, .col = cellCol(d), .text = names[d]});
  it.push_back(Grid{.row = 2,
                    .col = 4,
                    .rows = 3,
                    .cols = kTextWidth,
                    .down = kWeeks,
                    .across = kWeekdays,
                    .rowStep = 4,
                    .colStep = 11,
                    .index = highlight,
                    .barAttr = 0x07});  // field 1: light grey on black over the grid
  it.push_back(Label{.row = 25, .col = 4, .text = "ESC to exit"});
  it.push_back(Label{.row = 25, .col = 42, .text = "PgUp for Prior Month"});
  it.push_back(Label{.row = 25, .col = 65, .text = "ENTER to Select"});
  return s;
}

const Screen kMonth = monthScreen();

// The working month.
struct Month {
  long month, year;
  long first() const { return dateNumber(month, 1, year) - 1; }  // the day before the 1st
  int offset() const { return static_cast<int>((first() + 1) % 7); }
  int days() const { return daysInMonth(month, year); }
};

Month monthOfDate(long date) { return {monthOf(date), yearOf(date)}; }

int todaysCell() {
  long t = today();
  return indexOfPosition(monthOfDate(t).offset() + dayOf(t));
}

std::string countText(int count, const char* half) {
  return count > 0 ? centre(std::to_string(count) + half, kTextWidth)
                   : std::string(kTextWidth, ' ');
}

// A cell's three fields: day number and the two counts.
void showCell(int position, const std::string& day, int am, int pm) {
  int week = (position - 1) / kWeekdays, weekday = (position - 1) % kWeekdays;
  write(dayRow(week), cellCol(weekday), "    " + day + "    ", 0x70);
  write(dayRow(week) + 1, cellCol(weekday), countText(am, " APPT AM"), 0x70);
  write(dayRow(week) + 2, cellCol(weekday), countText(pm, " APPT PM"), 0x70);
}

// The cell of day n of the month with its counts.
void showDayCell(const Month& m, int n, int am, int pm) {
  showCell(m.offset() + n, (n < 10 ? " " : "") + std::to_string(n), am, pm);
}

// The cell of day n from the record of its date, when there is one.
void showDay(const Month& m, int n) {
  APPTS.clearBuffer();
  APP.DATE = static_cast<std::int32_t>(m.first() + n);
  const Status read = APPTS.GET(APPTS.DATE_KEY);
  bool found = read.ok();
  if (!found && !read.is(err::RecordNotFound)) CHKERR(read);
  showDayCell(m, n, found ? APP.AM : 0, found ? APP.PM : 0);
}

void buildMonth(const Month& m) {
  std::string name = clip(std::string_view(kMonthNames).substr(9 * (m.month - 1), 9));
  std::string title = name + " " + std::to_string(m.year);
  title.resize(14, ' ');
  for (int i = 0; i < 14; ++i) write(6 + i, 1, title.substr(i, 1));
  for (int p = 1; p <= kCells; ++p) {
    if (p <= m.offset() || p > m.offset() + m.days()) showCell(p, "  ", 0, 0);
  }
  for (int n = 1; n <= m.days(); ++n) showDay(m, n);
}

// Removes the days before the limit, all of them or none.
void purge() {
  const long limit = today() - kKeepDays;
  CHKERR(APPTS.beginBatch());
  CHKERR(APPTS.SET(APPTS.DATE_KEY));
  // Key order is date order: the first day at the limit ends the purge.
  while (!CHKEOF(APPTS)) {
    CHKERR(APPTS.NEXT());
    if (APP.DATE >= limit) break;
    CHKERR(APPTS.DELETE());
  }
  CHKERR(APPTS.endBatch());
}

}  // namespace

void SHOW_CALNDAR() {
  if (!APPTS.isOpen()) {
    CHKERR(openDataFile(APPTS));
  }
  purge();
  Month m = monthOfDate(today());
  highlight = static_cast<Byte>(todaysCell());

  OpenScreen scr(kMonth);
  hideCursor();
  buildMonth(m);
  for (;;) {
    clearAlerts();
    alert(key::CtrlHome);
    alert(key::Esc);
    while (pendingKey() != 0) ask();
    scr.accept();
    Month next = m;
    switch (lastKey()) {
      case key::Enter: {
        int day = positionOfIndex(highlight) - m.offset();
        GET_APPTS(dateNumber(m.month, day, m.year));
        showDayCell(m, day, APP.AM, APP.PM);
        continue;
      }
      case key::Esc:
        return;
      case key::PgUp:
        --next.month;
        break;
      case key::PgDn:
        ++next.month;
        break;
      case key::CtrlPgUp:
        --next.year;
        break;
      case key::CtrlPgDn:
        ++next.year;
        break;
      case key::CtrlHome:
        next = monthOfDate(today());
        highlight = static_cast<Byte>(todaysCell());
        break;
      default:
        break;
    }
    if (next.month < 1) next = {12, next.year - 1};
    if (next.month > 12) next = {1, next.year + 1};
    if (next.year < kFirstYear || next.year > kLastYear) {
      beep();  // before January 1801 or after December 2099
    } else {
      m = next;
    }
    buildMonth(m);
  }
}

}  // namespace quarv
