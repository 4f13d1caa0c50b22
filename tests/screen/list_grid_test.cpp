// List and grid fields.
#include "screen_fixture.h"

namespace quarv {
namespace {

class ListTest : public ScreenTest {
 protected:
  Byte bar = 1;
  Screen browse{.row = 1,
                .col = 1,
                .items = {Pass{.row = 4}, Pass{.row = 4},
                          List{.row = 7, .col = 2, .cols = 77, .count = 16, .index = bar}}};
  // Rows 7 .. 6 + n show records; the rest of the list is blank.
  void records(int n) {
    for (int i = 1; i <= n; ++i) write(6 + i, 3, "record " + std::to_string(i));
  }
};

TEST_F(ListTest, AllBlankRowsEndAtOnceWithoutReadingAKey) {
  OpenScreen scr(browse);
  scr.select(3);
  setLastKey(key::Tab);
  scr.accept();  // the script is empty: reading a key would throw
  EXPECT_EQ(scr.field(), 3);
  EXPECT_EQ(lastKey(), key::Tab);
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(ListTest, Keys) {
  using namespace key;
  struct Case {
    int start;
    std::vector<int> keys;
    int bar;   // afterwards
    int last;  // the key that ended it
    int field = 3;
  } cases[] = {
      {1, {Down, Down, Enter}, 3, Enter},
      {0, {Enter}, 1, Enter},   // 0 becomes 1
      {20, {Enter}, 1, Enter},  // above 16 becomes 1
      {9, {Enter}, 1, Enter},   // a blank row: the first non-blank one
      {5, {Down}, 16, Down},    // through the blank rows: row 16, ends
      {1, {Up}, 1, Up},         // row 1: ends
      {3, {End, Enter}, 5, Enter},
      {3, {End, Home, Enter}, 1, Enter},
      {2, {Tab, F(3), Enter}, 2, Enter},  // other keys are ignored
      {2, {Backspace}, 2, Backspace},
      {2, {PgUp}, 2, PgUp},
      {2, {PgDn}, 2, PgDn},
      {2, {Ins}, 2, Ins},
      {2, {Del}, 2, Del},
      {2, {CtrlPgUp}, 2, CtrlPgUp},
      {2, {CtrlPgDn}, 2, CtrlPgDn},
      {2, {'S'}, 2, 'S'},
      {2, {Esc}, 2, Esc, 2},  // moves back to the pass-through before it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from row " << c.start << ", ending with " << c.last);
    attachTerminal(&term);
    bar = static_cast<Byte>(c.start);
    OpenScreen scr(browse);
    records(5);
    scr.accept(), scr.accept();
    term.keys(c.keys);
    scr.accept();
    EXPECT_EQ(bar, c.bar);
    EXPECT_EQ(lastKey(), c.last);
    EXPECT_EQ(scr.field(), c.field);
  }
}

TEST_F(ListTest, BarSkipsBlankRowsInTheMiddle) {
  OpenScreen scr(browse);
  write(7, 3, "one");
  write(8, 3, "two");
  write(10, 3, "four");
  scr.select(3);
  term.keys({key::Down, key::Down, key::Enter});
  scr.accept();
  EXPECT_EQ(bar, 4);
  term.keys({key::Up, key::Enter});
  scr.accept();
  EXPECT_EQ(bar, 2);
}

TEST_F(ListTest, BarIsLaidOverTheRowWithoutChangingIt) {
  OpenScreen scr(browse);
  records(3);
  scr.select(3);
  term.keys({key::Down, key::Enter});
  scr.accept();
  EXPECT_EQ(attr(8, 2), 0x70);
  EXPECT_EQ(attr(8, 78), 0x70);
  EXPECT_EQ(attr(8, 79), 0x07);
  EXPECT_EQ(attr(7, 2), 0x07);
  EXPECT_EQ(console().cell(8, 2).attr, 0x07);  // the cell itself keeps its colour
  scroll(7, 2, 16, 77, 1);  // the procedure scrolls the list: the bar stays on its row
  EXPECT_EQ(attr(8, 2), 0x70);
  EXPECT_EQ(attr(7, 2), 0x07);
  // a window opened over the list hides the bar where it covers it
  Screen w{.rows = 3, .cols = 10, .row = 7, .col = 1, .attr = 0x1F};
  OpenScreen over(w);
  EXPECT_EQ(attr(8, 5), 0x1F);
  EXPECT_EQ(attr(8, 20), 0x70);
  EXPECT_EQ(scr.row(3), 8);
  EXPECT_EQ(scr.rows(3), 1);
  EXPECT_EQ(scr.cols(3), 77);
}

class GridTest : public ScreenTest {
 protected:
  // A month of 30 days whose 1st is a Wednesday, laid out as the calendar
  // lays it: week w, weekday d at row 2 + 4w, column 4 + 11d; cells are
  // numbered column by column.
  Byte cell = 0;
  Screen month{.row = 1,
               .col = 1,
               .items = {Grid{.row = 2,
                              .col = 4,
                              .rows = 3,
                              .cols = 10,
                              .down = 6,
                              .across = 7,
                              .rowStep = 4,
                              .colStep = 11,
                              .index = cell}}};
  static constexpr int kOffset = 3, kDays = 30;
  static int cellOfDay(int day) {
    int p = kOffset + day - 1;
    return 6 * (p % 7) + p / 7 + 1;
  }
  static int dayOfCell(int c) {
    int w = (c - 1) % 6, d = (c - 1) / 6;
    int day = 7 * w + d + 1 - kOffset;
    return day >= 1 && day <= kDays ? day : 0;
  }
  void fill() {
    for (int day = 1; day <= kDays; ++day) {
      int p = kOffset + day - 1;
      write(2 + 4 * (p / 7), 8 + 11 * (p % 7), std::to_string(day));
    }
  }
};

TEST_F(GridTest, MovesWrapAndPassOverEmptyCells) {
  using namespace key;
  struct Case {
    int fromDay;
    int key;
    int toDay;
  } cases[] = {
      {1, Right, 2},
      {1, Left, 4},  // Sunday to Tuesday of week 1 are empty: wraps to Saturday
      {5, Left, 11},
      {11, Right, 5},
      {1, Down, 8},
      {29, Down, 1},  // week 5 is empty in that
                      // column: wraps to the top
      {1, Up, 29},
      {30, Down, 2},
      {1, Tab, 8},
      {1, ShiftTab, 28},
      {1, Home, 5},
      {1, End, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "day " << c.fromDay << " key " << c.key);
    attachTerminal(&term);
    OpenScreen scr(month);
    fill();
    cell = static_cast<Byte>(cellOfDay(c.fromDay));
    term.keys({c.key, Enter});
    scr.accept();
    EXPECT_EQ(dayOfCell(cell), c.toDay);
    EXPECT_EQ(lastKey(), Enter);
  }
}

TEST_F(GridTest, EndingKeysAndEntry) {
  using namespace key;
  for (int k : {Enter, Backspace, PgUp, PgDn, Ins, Del, CtrlPgUp, CtrlPgDn}) {
    attachTerminal(&term);
    OpenScreen scr(month);
    fill();
    cell = 0;  // becomes 1, which is empty: the first cell that shows a day
    term.keys({k});
    scr.accept();
    EXPECT_EQ(lastKey(), k);
    EXPECT_EQ(dayOfCell(cell), 5);
  }
  attachTerminal(&term);
  OpenScreen scr(month);
  fill();
  cell = static_cast<Byte>(cellOfDay(15));
  term.keys({'x', Esc});  // a character does nothing; Esc moves back (to field 1 itself)
  scr.accept();
  EXPECT_EQ(lastKey(), Esc);
  EXPECT_EQ(dayOfCell(cell), 15);
  // the bar covers the whole cell
  EXPECT_EQ(attr(2 + 4 * 2, 4 + 11 * 3), 0x70);
  EXPECT_EQ(attr(4 + 4 * 2, 13 + 11 * 3), 0x70);
  EXPECT_EQ(attr(5 + 4 * 2, 4 + 11 * 3), 0x07);
}

}  // namespace
}  // namespace quarv
