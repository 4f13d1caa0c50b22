// Pointing: the mouse's clicks and wheel as ACCEPT takes them, on menus,
// lists, grids, forms and repeated cells, and ASK passing over them.
#include "screen_fixture.h"
#include "services/screen/keyboard.h"

namespace quarv {
namespace {

using key::point;

class PointingTest : public ScreenTest {
 protected:
  Text<32> choice;
  // A menu bar over the whole width, and a pull-down window at row 8,
  // column 10 (its item rows count from there).
  Screen bar{.rows = 7,
             .cols = 80,
             .row = 1,
             .col = 1,
             .attr = 0x1F,
             .items = {Menu{.items = {{6, 3, "Operator scan"},
                                      {6, 20, "Management menu"},
                                      {6, 40, "Calendar"},
                                      {6, 70, "Quit-Exit"}},
                            .choice = choice}}};
  Screen pullDown{.rows = 14,
                  .cols = 33,
                  .row = 8,
                  .col = 10,
                  .attr = 0x1F,
                  .items = {Menu{.items = {{6, 8, "Phone directory by name"},
                                           {8, 8, "Misc other numbers"},
                                           {10, 8, "Return to main menu"}},
                                 .choice = choice}}};
};

TEST_F(PointingTest, AClickChoosesTheMenuItemItPointsAtAndNothingElseActs) {
  struct Case {
    const Screen* screen;
    std::vector<int> keys;
    int chosen;
  } cases[] = {
      {&bar, {point(6, 42)}, 3},                          // on "Calendar"
      {&bar, {point(6, 35), key::Enter}, 1},              // between items: nothing
      {&bar, {key::WheelDown, point(6, 71)}, 4},          // the wheel: nothing on a menu
      {&bar, {point(7, 42), key::Right, key::Enter}, 2},  // below the items: nothing
      {&pullDown, {point(15, 20)}, 2},                    // window row 8: "Misc other numbers"
      {&pullDown, {point(6, 42), key::Enter}, 1},         // outside the window: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    choice = "";
    OpenScreen scr(*c.screen);
    term.keys(c.keys);
    scr.accept();
    EXPECT_EQ(scr.choice(), c.chosen);
    EXPECT_EQ(lastKey(), key::Enter);
    EXPECT_EQ(term.keysLeft(), 0u);
  }
}

// A form: name, city, a choice of three and a pause.
class PointingFormTest : public ScreenTest {
 protected:
  Text<10> name, city;
  Text<7> where;
  Screen form(bool cityRequired) {
    return Screen{
        .rows = 8,
        .cols = 60,
        .row = 5,
        .col = 11,
        .attr = 0x17,
        .items = {Entry{.row = 2, .col = 10, .var = name},
                  Entry{.row = 3, .col = 10, .var = city, .required = cityRequired},
                  Choice{.row = 4,
                         .col = 10,
                         .var = where,
                         .texts = {{4, 20, "Printer"}, {4, 30, "Screen"}, {4, 40, "Disk"}}},
                  Pause{.row = 6, .col = 10, .text = "Press <Enter> to begin"}}};
  }
  // Display cells: the form's row r, column c.
  static int at(int r, int c) { return point(4 + r, 10 + c); }
};

TEST_F(PointingFormTest, AClickFurtherOnCompletesTheFieldsOnTheWayOneAcceptEach) {
  const Screen s = form(false);
  OpenScreen scr(s);
  term.type("Ann").keys({at(4, 41)});  // "Disk"
  scr.accept();
  EXPECT_EQ(scr.field(), 1);
  EXPECT_EQ(name, "Ann");
  scr.accept();
  EXPECT_EQ(scr.field(), 2);  // completed by the pass, without a key
  scr.accept();
  EXPECT_EQ(scr.field(), 3);
  EXPECT_EQ(lastKey(), key::Enter);
  EXPECT_EQ(where, "Disk");
  // Back to the name, the cursor where it points: typing goes in there.
  term.keys({at(2, 12)}).type("X").keys({key::Enter});
  scr.accept();
  EXPECT_EQ(scr.field(), 1);
  EXPECT_EQ(name, "AnXn");
  // Past the end of the text: at its end.
  term.keys({at(2, 18)}).type("!").keys({key::Enter});  // back from field 2
  scr.accept();
  EXPECT_EQ(name, "AnXn!");
  // A click at the pause acts as Enter there.
  term.keys({at(6, 15)});
  scr.accept();
  EXPECT_EQ(scr.field(), 2);
  scr.accept();
  EXPECT_EQ(scr.field(), 3);
  scr.accept();
  EXPECT_EQ(scr.field(), 4);
  EXPECT_EQ(lastKey(), key::Enter);
  EXPECT_TRUE(scr.changed());
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(PointingFormTest, AFieldThatRefusesKeepsInputAndTheProcedureKeepsItsSay) {
  const Screen s = form(true);
  {
    OpenScreen scr(s);
    const int beeps = term.beeps();
    term.keys({at(4, 31)});  // "Screen", past a required city left blank
    scr.accept();
    EXPECT_EQ(scr.field(), 1);
    term.type("Rome").keys({key::Enter});  // input waits at the city
    scr.accept();
    EXPECT_EQ(scr.field(), 2);
    EXPECT_EQ(term.beeps() - beeps, 1);
    EXPECT_EQ(city, "Rome");
    term.keys({key::Enter});  // the click is spent: the choice takes keys
    scr.accept();
    EXPECT_EQ(scr.field(), 3);
    EXPECT_EQ(where, "Printer");
  }
  {
    // The procedure sends input past the field pointed at: the pass ends
    // there and the click does not act.
    where = "";
    OpenScreen scr(s);
    term.keys({at(4, 41)});
    scr.accept();
    EXPECT_EQ(scr.field(), 1);
    scr.select(4);
    term.keys({key::Esc});
    scr.accept();
    EXPECT_EQ(scr.field(), 1);  // from the pause back to field 1, where ACCEPT ends
    EXPECT_EQ(where, "");
  }
  {
    // Back only to a field that has taken input.
    OpenScreen scr(s);
    scr.select(3);
    term.keys({at(2, 11), key::Enter});
    scr.accept();
    EXPECT_EQ(scr.field(), 3);
    EXPECT_EQ(where, "Printer");
  }
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(PointingTest, ListsAndGridsTakeClicksOnWhatTheyShowAndTheWheel) {
  int row = 1;
  Screen list{.row = 1,
              .col = 1,
              .items = {List{.row = 5, .col = 3, .cols = 20, .count = 5, .index = row}}};
  OpenScreen scr(list);
  for (int r : {5, 6, 7, 9}) write(r, 3, "entry " + std::to_string(r));  // row 4 blank
  struct Case {
    std::vector<int> keys;
    int ends;  // the key that ends the field
    int index;
  } cases[] = {
      {{point(7, 10)}, key::Enter, 3},
      {{point(8, 10), point(7, 40), point(3, 10), key::Enter},
       key::Enter,
       1},  // blank, beside, above
      {{key::WheelDown, key::WheelDown, key::Enter}, key::Enter, 3},
      {{key::WheelDown, key::WheelDown, key::WheelDown, key::WheelDown}, key::Down, 5},
      {{key::WheelUp}, key::Up, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    row = 1;
    term.keys(c.keys);
    scr.accept();
    EXPECT_EQ(lastKey(), c.ends);
    EXPECT_EQ(row, c.index);
  }

  // The month grid: 2 cells down, 2 across; the wheel turns the page.
  int cell = 1;
  Screen grid{.row = 1,
              .col = 1,
              .items = {Grid{.row = 12,
                             .col = 1,
                             .rows = 2,
                             .cols = 10,
                             .down = 2,
                             .across = 2,
                             .rowStep = 3,
                             .colStep = 11,
                             .index = cell}}};
  OpenScreen month(grid);
  for (auto [r, c] : {std::pair{12, 1}, {15, 1}, {12, 12}}) write(r, c, "day");  // cell 4 blank
  term.keys({point(13, 15)});  // cell 3, its second row
  month.accept();
  EXPECT_EQ(lastKey(), key::Enter);
  EXPECT_EQ(cell, 3);
  term.keys({point(16, 15), key::WheelUp});
  month.accept();
  EXPECT_EQ(lastKey(), key::PgUp);
  EXPECT_EQ(cell, 3);
  term.keys({key::WheelDown});
  month.accept();
  EXPECT_EQ(lastKey(), key::PgDn);
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(PointingTest, AClickInARepeatedFieldGoesToTheCellAndColumnForTyping) {
  std::array<Text<8>, 4> slots{};
  int at = 1;
  Screen day{.row = 1,
             .col = 1,
             .items = {Repeat{.row = 3, .col = 10, .var = slots, .down = 4, .index = at}}};
  OpenScreen scr(day);
  slots[2] = "lunch";
  at = 3;
  scr.show();  // the current cell
  at = 1;
  term.keys({point(5, 13)}).type("X").keys({key::Enter});  // slot 3, column 4
  scr.accept();
  EXPECT_EQ(slots[2], "lunXch");
  EXPECT_EQ(at, 4);  // Enter moved on by one
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(PointingTest, AskAndThePendingTestPassOverThePointer) {
  term.keys({point(3, 3), key::WheelDown, 'a', key::WheelUp, point(1, 1), 'b'});
  EXPECT_EQ(pendingKey(), 'a');
  EXPECT_EQ(ask(), 'a');
  EXPECT_EQ(askScrolling(), key::Up);
  EXPECT_EQ(askScrolling(), 'b');
  EXPECT_EQ(lastKey(), 'b');
  EXPECT_EQ(term.keysLeft(), 0u);
}

}  // namespace
}  // namespace quarv
