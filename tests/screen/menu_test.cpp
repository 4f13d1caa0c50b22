// Menu fields.
#include "screen_fixture.h"

namespace quarv {
namespace {

// Both screens put two pass-through fields before the menu, so the menu is field 3 and moving back
// from it ends on field 2. They share one choice variable.
class MenuTest : public ScreenTest {
 protected:
  // Holds the text of an item, not its number. It is read to place the bar and written when an
  // item is chosen.
  Text<32> choice;
  Screen bar{.rows = 7,
             .cols = 80,
             .row = 1,
             .col = 1,
             .attr = 0x1F,
             .items = {Pass{}, Pass{},
                       Menu{.items = {{6, 3, "Operator scan"},
                                      {6, 20, "Management menu"},
                                      {6, 40, "Calendar"},
                                      {6, 53, "Contact Info"},
                                      {6, 70, "Quit-Exit"}},
                            .choice = choice,
                            .chooseOnLetter = true}}};
  // The items stand one below the other, so Up and Down move the bar here, while in the menu bar
  // above they leave the menu or choose. chooseOnLetter is not set, so a letter needs Enter after
  // it.
  Screen pullDown{.rows = 14,
                  .cols = 33,
                  .row = 8,
                  .col = 10,
                  .attr = 0x1F,
                  .items = {Pass{}, Pass{},
                            Menu{.items = {{6, 8, "Phone directory by name"},
                                           {8, 8, "Misc other numbers"},
                                           {10, 8, "Show reference info"},
                                           {12, 8, "Return to main menu"}},
                                 .choice = choice}}};
};

// A case that backs out of the menu expects chosen 0 and field 2; one that chooses expects the
// item's number, counted from 1, and field 3.
struct MenuCase {
  const char* start;  // the choice variable on entry
  std::vector<int> keys;
  int chosen;  // choice() afterwards
  int field;   // where ACCEPT ended
  int beeps = 0;
};

// Plays each case on a newly opened screen: set the choice, pass the first two fields, queue the
// keys, then let one accept() run the menu. A case must therefore hold enough keys to end that
// call, or the read throws.
void runMenuCases(ScreenTest& t, HeadlessTerminal& term, const Screen& s, Text<32>& choice,
                  const std::vector<MenuCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start '" << c.start << "', " << c.keys.size() << " keys");
    attachTerminal(&term);
    int beeps = term.beeps();
    // Must be set before the menu takes input, since the bar starts on the item with this text:
    // "Calendar" and Enter give item 3.
    choice = c.start;
    OpenScreen scr(s);
    // Neither call reads a key, so the case's keys can be queued afterwards and all go to the
    // menu.
    scr.accept(), scr.accept();  // the two pass-through fields
    term.keys(c.keys);
    scr.accept();
    EXPECT_EQ(scr.choice(), c.chosen);
    EXPECT_EQ(scr.field(), c.field);
    EXPECT_EQ(term.beeps() - beeps, c.beeps);
    // When the menu is left backwards no item is chosen and there is no text to compare. items[2]
    // is the third field, and chosen - 1 turns the item number into an index.
    if (c.chosen > 0 && c.field == 3) {
      EXPECT_EQ(choice, std::get<Menu>(s.items[2]).items[c.chosen - 1].text);
    }
  }
  (void)t;
}

TEST_F(MenuTest, MenuBarKeys) {
  using namespace key;
  // From "Quit-Exit", item 5 of 5, Right wraps to item 1. The letter cases have no Enter: the
  // letter itself must end accept(). After z the bar has not moved, so Enter still chooses the
  // item it was on.
  runMenuCases(*this, term, bar, choice,
               {
                   {"", {Enter}, 1, 3},
                   {"", {Right, Enter}, 2, 3},
                   {"", {Left, Enter}, 5, 3},  // leftmost: wraps to the rightmost
                   {"Quit-Exit", {Right, Enter}, 1, 3},
                   {"", {End, Enter}, 5, 3},
                   {"Contact Info", {Home, Enter}, 1, 3},
                   {"Calendar", {Enter}, 3, 3},  // the bar starts on the choice
                   {"", {'m'}, 2, 3},            // chosen at once
                   {"", {'M'}, 2, 3},
                   {"", {'z', Enter}, 1, 3, 1},  // no such item: beep
                   {"", {Down}, 1, 3},           // nothing below: chooses
                   {"Calendar", {Up}, 0, 2},     // nothing above: moves back
                   {"Calendar", {Esc}, 0, 2},
                   {"", {Tab, Tab, Enter}, 3, 3},
                   {"", {ShiftTab, Enter}, 5, 3},
               });
}

TEST_F(MenuTest, PullDownKeys) {
  using namespace key;
  // The letter r goes to "Return to main menu". R then searches on from the item after the bar,
  // wraps round and comes back to item 4, as no other item starts with that letter.
  runMenuCases(*this, term, pullDown, choice,
               {
                   {"", {Down, Down, Enter}, 3, 3},
                   {"", {Down, Down, Down, Down}, 4, 3},  // Down on the last item chooses it
                   {"", {Up}, 0, 2},
                   {"", {'m', Enter}, 2, 3},       // only the bar moves
                   {"", {'r', 'R', Enter}, 4, 3},  // after the bar, from the first after the last
                   {"", {Right, Left, Enter}, 1, 3},  // alone in its row
               });
}

TEST_F(MenuTest, AlertedKeyChoosesTheBarsItemAndEndsWithThatKey) {
  OpenScreen scr(bar);
  scr.select(3);
  // Without the alert CtrlEnter would not count as a choice here. With it the item under the bar
  // is chosen, and lastKey() still tells the program which key did it.
  alert(key::CtrlEnter);
  term.keys({key::Right, key::Right, key::CtrlEnter});
  scr.accept();
  EXPECT_EQ(lastKey(), key::CtrlEnter);
  EXPECT_EQ(scr.choice(), 3);
  EXPECT_EQ(choice, "Calendar");
}

TEST_F(MenuTest, EscBacksOutThroughTheTwoPassThroughFields) {
  OpenScreen scr(bar);
  scr.accept();
  EXPECT_EQ(scr.field(), 1);
  scr.accept();
  EXPECT_EQ(scr.field(), 2);
  scr.select(3);
  term.keys({key::Right, key::Enter});
  scr.accept();
  EXPECT_EQ(scr.choice(), 2);
  // the item's procedure returns; the next ACCEPT comes back to the menu
  term.key(key::Esc);
  scr.accept();
  EXPECT_EQ(scr.field(), 2);
  EXPECT_EQ(lastKey(), key::Esc);
  // The pass-through field reads no key, so Esc is still the last key when the program goes back
  // to field 1. That is how one Esc can lead out through several fields.
  scr.select(1);
  scr.accept();
  EXPECT_EQ(scr.field(), 1);
  EXPECT_EQ(lastKey(), key::Esc);
}

TEST_F(MenuTest, BarStaysOnTheChosenItemWhileItsProcedureRuns) {
  OpenScreen scr(bar);
  EXPECT_EQ(attr(6, 3), 0x70);  // the bar from the start
  EXPECT_EQ(attr(6, 20), 0x1E);
  scr.select(3);
  term.keys({key::Right, key::Enter});
  scr.accept();
  // This window covers rows 4 to 25 and columns 5 to 39, so it hides the item at column 20 but not
  // "Contact Info" at column 53.
  Screen called{.rows = 22, .cols = 35, .row = 4, .col = 5, .attr = 0x1F};
  OpenScreen other(called);
  EXPECT_EQ(attr(6, 20), 0x1F);  // covered by the called procedure's window
  EXPECT_EQ(attr(6, 53), 0x1E);
  EXPECT_EQ(row(6, 53, 12), "Contact Info");
}

TEST_F(MenuTest, PictureOfTheMenuBar) {
  Screen s = bar;
  // A Divider given just a row runs the whole width and joins the box at both sides.
  s.items.insert(
      s.items.begin(),
      {Box{}, Divider{.row = 5}, Label{.row = 2, .col = 5, .text = "QUARVIN-SINGLE USER/LAPTOP"}});
  OpenScreen scr(s);
  // Opening the screen has drawn it all, so no accept() is needed. The picture holds characters
  // alone; the bar is a colour and does not show.
  EXPECT_EQ(picture(1, 7),
            "╔══════════════════════════════════════════════════════════════════════════════╗\n"
            "║   QUARVIN-SINGLE USER/LAPTOP                                                 ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╠══════════════════════════════════════════════════════════════════════════════╣\n"
            "║ Operator scan    Management menu     Calendar     Contact Info     Quit-Exit ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝");
}

}  // namespace
}  // namespace quarv
