// Choice fields, text boxes and repeated entry fields.
#include "screen_fixture.h"

namespace quarv {
namespace {

// All three texts stand on row 3, so Left and Right move the bar between them while Up and Down
// find nothing. The starting text comes from dest, so a test sets dest before it opens the
// dialogue.
class ChoiceTest : public ScreenTest {
 protected:
  Text<7> dest;
  Screen dialog{
      .row = 1,
      .col = 1,
      .attr = 0x17,
      .items = {Pass{}, Choice{.row = 3,
                               .col = 17,
                               .var = dest,
                               .attr = 0x1E,
                               .texts = {{3, 26, "Printer"}, {3, 34, "Screen"}, {3, 41, "Disk"}},
                               .textAttr = 0x13}}};
};

// Each row plays its keys on a freshly opened dialogue. Right three times goes Printer, Screen,
// Disk, Printer. A letter jumps to the text that starts with it, in either case; 'x' starts none,
// so it beeps and leaves the bar on Printer.
TEST_F(ChoiceTest, Keys) {
  using namespace key;
  struct Case {
    const char* start;
    std::vector<int> keys;
    const char* want;  // the variable afterwards
    int field;         // where ACCEPT ended
    int beeps = 0;
  } cases[] = {
      {"", {Enter}, "Printer", 2},
      {"", {Tab, Enter}, "Screen", 2},
      {"", {Right, Right, Right, Enter}, "Printer", 2},  // wraps
      {"", {ShiftTab, Enter}, "Disk", 2},
      {"Disk", {Enter}, "Disk", 2},  // starts on the variable's text
      {"Disk", {Left, Enter}, "Screen", 2},
      {"", {'d', Enter}, "Disk", 2},
      {"", {'S', Enter}, "Screen", 2},
      {"", {'x', Enter}, "Printer", 2, 1},
      {"", {End, Enter}, "Disk", 2},
      {"Disk", {Home, Enter}, "Printer", 2},
      {"", {Tab, Down}, "Screen", 2},      // nothing below: completes
      {"Screen", {Tab, Up}, "Screen", 1},  // nothing above: moves back, nothing stored
      {"Screen", {Tab, Esc}, "Screen", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start '" << c.start << "' want " << c.want);
    attachTerminal(&term);
    int beeps = term.beeps();
    dest = c.start;
    OpenScreen scr(dialog);
    scr.accept();  // field 1
    term.keys(c.keys);
    scr.accept();
    EXPECT_EQ(dest, c.want);
    EXPECT_EQ(scr.field(), c.field);
    EXPECT_EQ(term.beeps() - beeps, c.beeps);
  }
}

TEST_F(ChoiceTest, HighlightAndFieldFollowTheBar) {
  dest = "Screen";
  OpenScreen scr(dialog);
  EXPECT_EQ(row(3, 17, 7), "Screen ");
  // Reversing swaps the two hex digits of textAttr: 0x13 becomes 0x31 under the bar.
  EXPECT_EQ(attr(3, 34), 0x31);  // the text's colour reversed
  EXPECT_EQ(attr(3, 26), 0x13);
  scr.accept();
  alert(key::Tab);
  term.keys({key::Right, key::Tab});  // Tab alerted: ends ACCEPT, nothing stored
  scr.accept();
  EXPECT_EQ(lastKey(), key::Tab);
  EXPECT_EQ(row(3, 17, 7), "Disk   ");
  EXPECT_EQ(attr(3, 41), 0x31);
  EXPECT_EQ(attr(3, 34), 0x13);
  EXPECT_EQ(dest, "Screen");
  scr.take(2);
  EXPECT_EQ(dest, "Disk");
}

TEST_F(ChoiceTest, TheCursorStandsOnTheHighlightedText) {
  dest = "Screen";
  OpenScreen scr(dialog);
  scr.accept();
  alert(key::F(5));
  // keys[i] leads to at[i]. The screen stays open between rounds, so the moves add up: Screen at
  // column 34, Right to Disk at 41, Home to Printer at 26. F5 is alerted and ends ACCEPT without
  // leaving the field.
  const std::vector<int> keys[] = {{}, {key::Right}, {key::Home}};
  const std::pair<int, int> at[] = {{3, 34}, {3, 41}, {3, 26}};
  for (int i = 0; i < 3; ++i) {
    term.keys(keys[i]).key(key::F(5));
    scr.accept();
    present();
    EXPECT_EQ(std::make_pair(term.cursor().row, term.cursor().col), at[i]) << i;
  }
}

// One text is always highlighted, so a completion pass over a field whose
// variable matches none stores a listed text, never a blank or a stranger.
TEST_F(ChoiceTest, ACompletionPassStoresTheHighlightedText) {
  for (const char* start : {"", "Fax"}) {
    SCOPED_TRACE(start);
    attachTerminal(&term);
    dest = start;
    OpenScreen scr(dialog);
    EXPECT_EQ(attr(3, 26), 0x31) << "the first text is highlighted";
    // select() without a field number starts the completion pass; the first ACCEPT ends at the
    // pass-through field and the second at the choice, with no key queued for either.
    scr.select();
    scr.accept();
    scr.accept();
    EXPECT_EQ(dest, "Printer");
  }
}

TEST_F(ChoiceTest, UpAndDownFollowTheTextsPositions) {
  Text<6> status;
  Screen s{
      .row = 1,
      .col = 1,
      .items = {Pass{}, Choice{.row = 5,
                               .col = 2,
                               .var = status,
                               .texts = {{5, 10, "ACTIVE"}, {6, 10, "LEAVE"}, {7, 10, "FORMER"}}}}};
  OpenScreen scr(s);
  scr.accept();
  // The texts stand on rows 5, 6 and 7, so the bar goes ACTIVE, LEAVE, FORMER and back to LEAVE,
  // which Enter stores.
  term.keys({key::Down, key::Down, key::Up, key::Enter});
  scr.accept();
  EXPECT_EQ(status, "LEAVE");
  scr.select(2);
  term.keys({key::Down, key::Down, key::Down});  // from LEAVE: FORMER, then nothing below
  scr.accept();
  EXPECT_EQ(status, "FORMER");
}

TEST_F(ChoiceTest, TextsCanBeSetWhileTheScreenIsOpen) {
  Text<4> port;
  Screen s{.row = 1,
           .col = 1,
           .items = {Choice{.row = 4,
                            .col = 17,
                            .var = port,
                            .texts = {{4, 26, "    "}, {4, 31, "    "}},
                            .required = true}}};
  OpenScreen scr(s);
  scr.select();
  alert(key::F(5));
  term.key(key::F(5));
  scr.accept();  // blank texts: a required choice stops the pass and waits for keys
  EXPECT_EQ(lastKey(), key::F(5));
  EXPECT_FALSE(scr.completing());
  // Field and text numbers count from 1. The texts fill columns 26 to 29 and 31 to 34, so column
  // 30 stays blank between them.
  scr.setChoiceText(1, 1, "LPT1");
  scr.setChoiceText(1, 2, "LPT2");
  EXPECT_EQ(row(4, 26, 9), "LPT1 LPT2");
  term.keys({key::Tab, key::Enter});
  scr.accept();
  EXPECT_EQ(port, "LPT2");
}

// memo holds the box's rows end to end, padded with blanks: row r, column c is character (r - 1) *
// 5 + c, so row 2 starts at the sixth. The pass-through fields on either side show where moving
// back and completing lead.
class TextBoxTest : public ScreenTest {
 protected:
  Text<15> memo;  // 3 rows of 5
  Screen box{
      .row = 1,
      .col = 1,
      .items = {Pass{}, TextBox{.row = 11, .col = 11, .rows = 3, .cols = 5, .memo = memo}, Pass{}}};
};

TEST_F(TextBoxTest, EnterWalksTheRowsAndCompletesAtColumnOneOfTheLastRow) {
  OpenScreen scr(box);
  scr.accept();
  term.type("abc").key(key::Enter).type("de").key(key::Enter).type("f");
  term.key(key::Enter);  // elsewhere on the last row: to column 1
  term.key(key::Enter);  // column 1 of the last row: completes
  scr.accept();
  EXPECT_EQ(scr.field(), 2);
  EXPECT_EQ(memo.view(), "abc  de   f    ");
  EXPECT_EQ(scr.selected(), 3);
  EXPECT_EQ(picture(11, 13, 11, 5), "abc\nde\nf");
}

// Two keys beep: Up on the top row, and Down at column 3 of the last row, which takes the cursor
// to column 1 instead of leaving. The Down after that completes the field without a beep.
TEST_F(TextBoxTest, DownOnTheLastRowBeepsUnlessInColumnOne) {
  OpenScreen scr(box);
  scr.accept();
  term.keys({key::Up});                                                  // top row: beep
  term.keys({key::Down, key::Down, key::Right, key::Right, key::Down});  // last row, column 3: beep
  term.keys({key::Down});  // now in column 1: completes
  scr.accept();
  EXPECT_EQ(term.beeps(), 2);
  EXPECT_EQ(scr.field(), 2);
  EXPECT_EQ(lastKey(), key::Down);
}

TEST_F(TextBoxTest, TypingWrapsAtTheEndOfARow) {
  OpenScreen scr(box);
  scr.accept();
  term.type("abcdefg").key(key::Tab);
  scr.accept();
  EXPECT_EQ(memo.view(), "abcdefg        ");
}

// A word wraps when it fills the last column of a row. The fifth character of "ab cd" fills row 1,
// so "cd" moves to row 2 and the cursor follows to column 3. In front of "xy" it gets a blank
// between, and "cd xy" just fills five columns; with "wxyz" it would need seven, so the word stays
// and only the cursor moves on.
TEST_F(TextBoxTest, AWordThatDoesNotFitMovesToTheNextRow) {
  struct Case {
    const char* name;
    const char* memo;   // before, 3 rows of 5
    const char* typed;  // from row 1, column 1 (after Home)
    const char* want;   // the memo afterwards
    int row, col;       // the cursor afterwards, in the box
  };
  const Case cases[] = {
      {"onto a blank row", "", "ab cd", "ab   cd        ", 2, 3},
      {"the typing goes on after it", "", "ab cdefg", "ab   cdefg     ", 3, 1},
      {"in front of the next row's text", "     xy", "ab cd", "ab   cd xy     ", 2, 3},
      {"no blank to break at", "", "abcdefg", "abcdefg        ", 2, 3},
      {"no room on the next row", "     wxyz", "ab cd", "ab cdwxyz      ", 2, 1},
      {"a blank typed at the end", "", "abcd ", "abcd           ", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attachTerminal(&term);
    memo = c.memo;
    OpenScreen scr(box);
    scr.accept();
    alert(key::F(5));
    term.key(key::Home).type(c.typed).key(key::F(5));
    scr.accept();
    scr.take(2);
    EXPECT_EQ(memo.view(), c.want);
    present();
    EXPECT_EQ(term.cursor().row, 10 + c.row);
    EXPECT_EQ(term.cursor().col, 10 + c.col);
  }
}

TEST_F(TextBoxTest, TypingIntoAFullRowBeeps) {
  memo = "abcde";
  OpenScreen scr(box);
  scr.accept();
  alert(key::F(5));
  // The text already fills the row's five columns, so in insert mode x and y each beep and the
  // cursor stays at column 1.
  term.keys({key::Home}).type("xy").key(key::F(5));
  scr.accept();
  EXPECT_EQ(term.beeps(), 2);
  EXPECT_EQ(row(11, 11, 5), "abcde");
  EXPECT_EQ(term.cursor().row, 11);
  EXPECT_EQ(term.cursor().col, 11);
}

TEST_F(TextBoxTest, AlertedKeyStoresNothing) {
  memo = "old";
  OpenScreen scr(box);
  scr.accept();
  alert(key::CtrlEsc);
  // n and e push "old" along to "neold", which fills the row, so w is refused. The alerted key
  // then ends ACCEPT with memo untouched.
  term.type("new").key(key::CtrlEsc);
  scr.accept();
  EXPECT_EQ(memo, "old");
  EXPECT_EQ(row(11, 11, 5), "neold");  // a full row takes no more in insert mode
  EXPECT_TRUE(scr.changed());
}

TEST_F(TextBoxTest, OverwriteModeWhileInTheBoxOnly) {
  memo = "xxx";
  Screen s{.row = 1,
           .col = 1,
           .items = {
               TextBox{.row = 1, .col = 1, .rows = 3, .cols = 5, .memo = memo, .overwrite = true}}};
  OpenScreen scr(s);
  EXPECT_TRUE(insertMode());
  alert(key::F(5));
  term.type("ab").key(key::F(5));
  scr.accept();
  EXPECT_EQ(row(1, 1, 5), "abx  ");  // overwritten
  EXPECT_TRUE(insertMode());         // the mode before comes back
  // The second ACCEPT goes on at column 3, again in the box's overwrite mode, so Ins switches to
  // insert and c pushes the remaining x along.
  term.key(key::Ins).type("c").key(key::F(5));
  scr.accept();
  EXPECT_EQ(row(1, 1, 5), "abcx ");  // Ins toggled to insert inside the box
}

TEST_F(TextBoxTest, EscRestoresTheBoxThenMovesBack) {
  memo = "keep";
  OpenScreen scr(box);
  scr.accept();
  // The first Esc undoes the typing and stays in the box; the second goes back to the pass-through
  // field 1, where ACCEPT ends.
  term.type("zz").key(key::Esc).key(key::Esc);
  scr.accept();
  EXPECT_EQ(scr.field(), 1);
  EXPECT_EQ(row(11, 11, 5), "keep ");
}

// The six cells are numbered down first, then across: 1 to 3 on rows 5 to 7 at column 9, 4 to 6 on
// the same rows at column 36, which is 9 + 27. slot is the current cell, counted from 1, so its
// text is slots[slot - 1]. Whichever cell is current, the field number is 1.
class RepeatTest : public ScreenTest {
 protected:
  std::array<Text<5>, 6> slots;
  int slot = 1;
  Screen day{.row = 1,
             .col = 1,
             .items = {Repeat{.row = 5,
                              .col = 9,
                              .var = slots,
                              .down = 3,
                              .across = 2,
                              .colStep = 27,
                              .index = slot,
                              .left = true},
                       Pass{}}};
};

TEST_F(RepeatTest, EnterCompletesTheCellAndMovesTheIndexOn) {
  OpenScreen scr(day);
  term.type("Lunch").key(key::Enter);
  scr.accept();
  EXPECT_EQ(scr.field(), 1);
  EXPECT_EQ(slots[0], "Lunch");
  EXPECT_EQ(slot, 2);
  term.type(" tea").key(key::Down);
  scr.accept();
  EXPECT_EQ(slots[1], "tea");  // left-justified
  EXPECT_EQ(slot, 3);
  term.keys({key::PgDn}).type("late").key(key::Enter);  // cell 6, the last: completes the field
  scr.accept();
  EXPECT_EQ(slots[5], "late");
  EXPECT_EQ(row(7, 36, 5), "late ");
  EXPECT_EQ(scr.selected(), 2);
}

TEST_F(RepeatTest, ShowAndTakeWorkOnTheCurrentCell) {
  slots[3] = "four";
  OpenScreen scr(day);
  // With slot at 1, cell 4 is not drawn although slots[3] has text; it appears once slot names it
  // and show() runs.
  EXPECT_EQ(row(5, 36, 5), "     ");
  slot = 4;
  scr.show(1);
  EXPECT_EQ(row(5, 36, 5), "four ");
  write(5, 36, "FOUR!");
  scr.take(1);
  EXPECT_EQ(slots[3], "FOUR!");
  EXPECT_EQ(slots[0], "");
  EXPECT_EQ(scr.row(1), 5);
  EXPECT_EQ(scr.col(1), 36);
}

TEST_F(RepeatTest, UpLeavesTheTextAndAtCellOneMovesBack) {
  slot = 2;
  OpenScreen scr(day);
  // The first Up goes from cell 2 to cell 1 without storing x. The second finds no earlier cell
  // and no earlier field, so ACCEPT ends at field 1.
  term.type("x").key(key::Up).key(key::Up);
  scr.accept();
  EXPECT_EQ(scr.field(), 1);
  EXPECT_EQ(lastKey(), key::Up);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(slots[1], "");
  EXPECT_EQ(row(6, 9, 1), "x");
  EXPECT_TRUE(scr.changed());
}

TEST_F(RepeatTest, IndexOutsideTheCellsIsTakenIntoRange) {
  // 60 is past the last cell, so the field uses cell 6, which is slots[5].
  slot = 60;
  OpenScreen scr(day);
  term.type("end").key(key::Enter);
  scr.accept();
  EXPECT_EQ(slots[5], "end");
}

}  // namespace
}  // namespace quarv
