/*
 * Checks where windows open on the 25 by 80 screen and what is left when they close. The first two
 * tests give the placement functions bare numbers; the others open screens and read characters and
 * colours back from the console. An OpenScreen draws when it is constructed and puts back what it
 * covered when it is destroyed, so the inner blocks decide when a window closes.
 */
#include "services/screen/placement.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace quarv {
namespace {

// The anchor is the row, column and width of the field that the window belongs to; want is the
// window's top left corner. Rows and columns count from 1.
struct PlaceCase {
  Anchor anchor;
  int rows, cols;
  Placement want;
};

TEST(Placement, NextToTheAnchor) {
  // Rows: below the anchor if the window fits, else above, else centred. From row 6 there are 19
  // rows below and 5 above, too few for 20, so (25 - 20) / 2 + 1 = 3. Columns: right of the
  // anchor, else ending at its column, else centred. With {10, 70, 5} the right side would need
  // columns 75 to 94, so the window starts at 70 - 20 + 1 = 51.
  const PlaceCase cases[] = {
      {{1, 1, 0}, 7, 80, {2, 1}},       // start of the program: below row 1
      {{1, 1, 0}, 25, 80, {1, 1}},      // a full screen is centred, which is row 1
      {{5, 2, 77}, 20, 60, {6, 11}},    // form below a bar on row 5 (25 - 5 >= 20)
      {{6, 2, 77}, 20, 60, {3, 11}},    // neither below nor above: centred at row 3
      {{20, 2, 77}, 20, 60, {3, 11}},   // 20 > 20 - 1: still centred
      {{21, 2, 77}, 20, 60, {1, 11}},   // above, ending at row 20
      {{25, 2, 77}, 20, 60, {5, 11}},   // above the last row
      {{10, 30, 10}, 5, 20, {11, 40}},  // right of the field
      {{10, 70, 5}, 5, 20, {11, 51}},   // no room right: ending at the anchor's column
      {{10, 10, 65}, 5, 20, {11, 31}},  // no room either side: centred
      {{10, 0, 0}, 5, 20, {11, 1}},     // column taken into 1 .. 80
      {{10, 120, 0}, 5, 20, {11, 61}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "anchor " << c.anchor.row << "," << c.anchor.col << ","
                                      << c.anchor.width << " window " << c.rows << "x" << c.cols);
    EXPECT_EQ(placeNextTo(c.anchor, c.rows, c.cols), c.want);
  }
}

TEST(Placement, GivenPositionKeptWhenItFits) {
  // Both windows that are moved leave one row free above the given row: 20 - 10 - 1 = 9 and 24 - 3
  // - 1 = 20. The column stays if the width fits; otherwise the window ends there, as in 70 - 20 +
  // 1 = 51.
  struct Case {
    int row, col, rows, cols;
    Placement want;
  } cases[] = {
      {4, 5, 22, 35, {4, 5}},                                // the file management menu
      {1, 1, 25, 80, {1, 1}},    {19, 16, 5, 50, {19, 16}},  // a notice at the bottom
      {20, 70, 10, 20, {9, 51}},                             // does not fit: moved above and left
      {24, 1, 3, 10, {20, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.col << " " << c.rows << "x" << c.cols);
    EXPECT_EQ(placeAt(c.row, c.col, c.rows, c.cols), c.want);
  }
}

class WindowTest : public ScreenTest {};

TEST_F(WindowTest, ClosingPutsBackWhatItCovered) {
  Screen base{.row = 1,
              .col = 1,
              .attr = 0x1F,
              .items = {Label{.row = 12, .col = 30, .text = "underneath"}}};
  OpenScreen below(base);
  // Taken with just the base screen open; the comparison at the end covers colours as well as
  // characters.
  Frame before = console().cells();
  {
    Screen w1{.rows = 5, .cols = 30, .row = 10, .col = 25, .attr = 0x4E, .items = {Box{}}};
    OpenScreen one(w1);
    EXPECT_EQ(row(12, 30, 10), "          ");
    {
      Screen w2{.rows = 3,
                .cols = 10,
                .row = 12,
                .col = 33,
                .attr = 0x70,
                .items = {Label{.row = 2, .col = 2, .text = "top"}}};
      OpenScreen two(w2);
      // Label positions count from the window's corner: 12 + 2 - 1 = 13 and 33 + 2 - 1 = 34.
      EXPECT_EQ(row(13, 34, 3), "top");
      EXPECT_EQ(attr(13, 34), 0x70);
    }
    // What comes back is the first window's blank inside in its own colour, not the base screen
    // below it.
    EXPECT_EQ(row(13, 34, 3), "   ");
    EXPECT_EQ(attr(13, 34), 0x4E);
  }
  EXPECT_EQ(console().cells(), before);
  EXPECT_EQ(row(12, 30, 10), "underneath");
}

TEST_F(WindowTest, WindowWithoutPositionOpensBelowTheFieldThatTookInput) {
  // A list bar on row 4 took input: a 20 by 60 window opens below it.
  Byte bar = 4;
  // The label puts text on row 4, which the list needs because its bar does not rest on blank
  // rows.
  Screen list{.row = 1,
              .col = 1,
              .items = {Label{.row = 4, .col = 2, .text = "record"},
                        List{.row = 1, .col = 2, .cols = 77, .count = 16, .index = bar}}};
  OpenScreen scr(list);
  term.key(key::Enter);
  scr.accept();
  Screen form{.rows = 20, .cols = 60, .attr = 0x1F};
  OpenScreen f(form);
  // The window goes below the bar's row, not the list's first row. It fills rows 5 to 24 and is
  // centred in the width, (80 - 60) / 2 + 1 = 11.
  EXPECT_EQ(f.top(), 5);
  EXPECT_EQ(f.left(), 11);
}

TEST_F(WindowTest, FramedWindowPicture) {
  // The skip character leaves what is already there, so the three ~ let the bottom line show
  // between the brackets.
  Screen s{.rows = 6,
           .cols = 20,
           .row = 2,
           .col = 3,
           .attr = 0x1F,
           .items = {Box{}, Label{.row = 2, .col = 4, .text = "MENU"}, Divider{.row = 3},
                     Label{.row = 5, .col = 3, .text = cp437("◄ back"), .attr = 0x1E},
                     Label{.row = 6, .col = 8, .text = "[~~~]", .skip = '~'}}};
  OpenScreen scr(s);
  EXPECT_EQ(picture(2, 7, 3, 20),
            "╔══════════════════╗\n"
            "║  MENU            ║\n"
            "╠══════════════════╣\n"
            "║                  ║\n"
            "║ ◄ back           ║\n"
            "╚══════[═══]═══════╝");
  EXPECT_EQ(attr(6, 5), 0x1E);
  EXPECT_EQ(attr(6, 4), 0x1F);
}

TEST_F(WindowTest, SingleLinesAndJoints) {
  // The label comes last and sets the joint at column 6, where the short line meets the upright
  // one.
  Screen s{
      .rows = 5,
      .cols = 12,
      .row = 1,
      .col = 1,
      .items = {
          Box{.line = Line::Single},
          Divider{.row = 1,
                  .col = 6,
                  .length = 5,
                  .vertical = true,
                  .line = Line::Single,
                  .frame = Line::Single},
          Divider{.row = 3, .col = 1, .length = 6, .line = Line::Single, .frame = Line::Single},
          Label{.row = 3, .col = 6, .text = cp437("┤")}}};
  OpenScreen scr(s);
  EXPECT_EQ(picture(1, 5, 1, 12),
            "┌────┬─────┐\n"
            "│    │     │\n"
            "├────┤     │\n"
            "│    │     │\n"
            "└────┴─────┘");
}

TEST_F(WindowTest, AWindowDrawsInItsColoursAndPutsBackColoursAndCursor) {
  setColors(7, 0);
  placeCursor(20, 5);
  {
    Screen w{.rows = 5, .cols = 20, .row = 3, .col = 3, .attr = 0x4F};
    OpenScreen scr(w);
    // Writing and blanking count from the open window's corner, so these land at row 4, column 4
    // and row 5, column 3, in the window's colour.
    write(2, 2, "in the window");
    blank(3, 1, 1, 5);
    EXPECT_EQ(attr(4, 4), 0x4F);
    EXPECT_EQ(attr(5, 3), 0x4F);
    placeCursor(1, 1);
  }
  // Closing brings back the colours and the cursor from before the window, so the cursor placed
  // inside it is forgotten.
  EXPECT_EQ(drawingAttr(), 0x07);
  present();
  EXPECT_EQ(term.cursor().row, 20);
  EXPECT_EQ(term.cursor().col, 5);
}

}  // namespace
}  // namespace quarv
