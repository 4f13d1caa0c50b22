// How input moves between fields: completion, moving back, pass-through
// fields, alerted keys, the completion pass.
#include "screen_fixture.h"

namespace quarv {
namespace {

class AcceptTest : public ScreenTest {
 protected:
  // 1 pass-through, 2 and 3 entries (3 required), 4 pass-through: the shape
  // of a form.
  Text<8> a{"alpha"}, b{"beta"};
  Screen form{
      .row = 1,
      .col = 1,
      .items = {Pass{.row = 1, .col = 70}, Entry{.row = 3, .col = 10, .var = a},
                Entry{.row = 4, .col = 10, .var = b, .required = true}, Pass{.row = 4, .col = 20}}};

  // ACCEPT until it returns, then the field and the last key.
  std::pair<int, int> step(OpenScreen& scr) {
    scr.accept();
    return {scr.field(), lastKey()};
  }
};

TEST_F(AcceptTest, FieldsCompleteInOrderAndTheLastFieldRepeats) {
  OpenScreen scr(form);
  term.keys({key::Enter, key::Enter});
  EXPECT_EQ(step(scr), std::make_pair(1, 0));  // pass-through: no key read
  EXPECT_EQ(step(scr), std::make_pair(2, int(key::Enter)));
  EXPECT_EQ(step(scr), std::make_pair(3, int(key::Enter)));
  EXPECT_EQ(step(scr), std::make_pair(4, int(key::Enter)));  // last key as it was
  EXPECT_EQ(step(scr), std::make_pair(4, int(key::Enter)));  // the last field again
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(AcceptTest, EscFirstRestoresEditedTextThenMovesBack) {
  OpenScreen scr(form);
  term.key(key::Enter);
  step(scr), step(scr);           // fields 1, 2
  term.type("XY").key(key::Esc);  // field 3: typed, then restored
  alert(key::F(5));
  term.key(key::F(5));
  EXPECT_EQ(step(scr), std::make_pair(3, int(key::F(5))));
  EXPECT_EQ(row(4, 10, 8), "beta    ");
  EXPECT_FALSE(scr.changed());
  term.keys({key::Esc, key::Esc});  // back to field 2, then back to field 1
  EXPECT_EQ(step(scr), std::make_pair(1, int(key::Esc)));
  EXPECT_EQ(b, "beta");
}

TEST_F(AcceptTest, EscInFieldTwoAfterAPassThroughEndsAtFieldOneWithEsc) {
  OpenScreen scr(form);
  step(scr);
  term.key(key::Esc);
  EXPECT_EQ(step(scr), std::make_pair(1, int(key::Esc)));
  term.key(key::Enter);
  EXPECT_EQ(scr.selected(), 2);  // at field 1 the way back turns forward
  scr.select(1);
  EXPECT_EQ(step(scr), std::make_pair(1, int(key::Esc)));  // completes at once, key as it was
  EXPECT_EQ(step(scr), std::make_pair(2, int(key::Enter)));
}

TEST_F(AcceptTest, MovingBackPassesOverFieldsThatNeverTookInput) {
  int one = 0, two = 0;
  Screen s{.row = 1,
           .col = 1,
           .items = {Pass{}, Entry{.row = 2, .var = one, .format = Format::number(3)},
                     Entry{.row = 3, .var = two, .format = Format::number(3)},
                     Pause{.row = 5, .text = "Go"}}};
  OpenScreen scr(s);
  step(scr);
  scr.select(4);  // straight to the pause: fields 2 and 3 never took input
  term.key(key::Esc);
  EXPECT_EQ(step(scr), std::make_pair(1, int(key::Esc)));
}

TEST_F(AcceptTest, GoingBackThroughAPassThroughFieldEndsThereAndGoesOnBack) {
  Text<4> id, pw;
  Screen s{.row = 1,
           .col = 1,
           .items = {Pass{}, Entry{.row = 2, .var = id}, Pass{}, Entry{.row = 3, .var = pw}}};
  OpenScreen scr(s);
  term.keys({key::Enter});
  step(scr), step(scr), step(scr);  // 1, 2, 3
  term.key(key::Esc);
  EXPECT_EQ(step(scr), std::make_pair(3, int(key::Esc)));  // a decision point on the way back
  EXPECT_EQ(scr.selected(), 2);
  term.key(key::Esc);
  EXPECT_EQ(step(scr), std::make_pair(1, int(key::Esc)));
}

TEST_F(AcceptTest, UpAndShiftTabMoveBackWithoutTakingTheText) {
  OpenScreen scr(form);
  term.key(key::Enter);
  step(scr), step(scr);
  term.type("new").key(key::Up).key(key::Enter);
  EXPECT_EQ(step(scr), std::make_pair(2, int(key::Enter)));
  EXPECT_EQ(b, "beta");
  EXPECT_EQ(row(4, 10, 8), "new     ");  // still on the screen
}

TEST_F(AcceptTest, AlertedKeyEndsAtOnceLeavingTheTextOnTheScreenOnly) {
  OpenScreen scr(form);
  step(scr);
  alert(key::CtrlEnter);
  term.keys({key::End}).type("Z").key(key::CtrlEnter);
  EXPECT_EQ(step(scr), std::make_pair(2, int(key::CtrlEnter)));
  EXPECT_EQ(a, "alpha");
  EXPECT_EQ(row(3, 10, 8), "alphaZ  ");
  EXPECT_TRUE(scr.changed());
  scr.take(2);
  EXPECT_EQ(a, "alphaZ");
  // the next ACCEPT goes on in the same field, in the same visit: Esc
  // restores what the field held when input arrived there
  term.key(key::Esc).key(key::CtrlEnter);
  step(scr);
  EXPECT_EQ(row(3, 10, 8), "alpha   ");
}

TEST_F(AcceptTest, AliasedKeyThatIsAlertedEndsAccept) {
  OpenScreen scr(form);
  step(scr);
  alias(key::F(10), key::CtrlEnter);
  alert(key::CtrlEnter);
  term.key(key::F(10));
  EXPECT_EQ(step(scr), std::make_pair(2, int(key::CtrlEnter)));
}

TEST_F(AcceptTest, ChangedReportsTypingOnly) {
  OpenScreen scr(form);
  step(scr);
  term.key(key::Enter);
  step(scr);
  EXPECT_FALSE(scr.changed());
  term.key(key::Home).type("x").key(key::Backspace).key(key::Enter);  // same text again
  step(scr);
  EXPECT_FALSE(scr.changed());
  scr.select(2);
  term.type("x").key(key::Enter);
  step(scr);
  EXPECT_TRUE(scr.changed());
}

TEST_F(AcceptTest, CompletionPassStopsAtARequiredBlankField) {
  b = "";
  OpenScreen scr(form);
  step(scr);
  scr.select(2);
  scr.select();
  EXPECT_TRUE(scr.completing());
  EXPECT_EQ(lastKey(), 0);
  EXPECT_EQ(step(scr), std::make_pair(2, 0));  // completed without a key
  EXPECT_EQ(scr.selected(), 3);
  term.type("ok").key(key::Enter);  // the pass stops at field 3 and waits
  EXPECT_EQ(step(scr), std::make_pair(3, int(key::Enter)));
  EXPECT_EQ(term.beeps(), 1);
  EXPECT_FALSE(scr.completing());
  EXPECT_EQ(b, "ok");
}

TEST_F(AcceptTest, ACompletionPassThatStopsBeepsWithTheCursorOnTheField) {
  struct Case {
    const char* name;
    std::string shown;  // in field 2 when the pass starts
  };
  const Case cases[] = {{"a required field left blank", "        "},
                        {"a date its format cannot read", "13/45/26"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attachTerminal(&term);
    Long date = 0;
    Screen s{
        .row = 1,
        .col = 1,
        .items = {
            Pass{},
            Entry{
                .row = 3, .col = 10, .var = date, .format = Format::dateMDY(), .required = true}}};
    OpenScreen scr(s);
    step(scr);
    write(3, 10, c.shown);  // typed before the pass
    scr.select(2);
    scr.select();
    alert(key::F(5));
    int beeps = term.beeps();
    term.key(key::F(5));
    EXPECT_EQ(step(scr), std::make_pair(2, int(key::F(5))));  // stopped: waited for a key
    EXPECT_EQ(term.beeps() - beeps, 1);
    EXPECT_EQ(term.cursor().row, 3);
    EXPECT_EQ(term.cursor().col, 10);
  }
}

TEST_F(AcceptTest, CompletionPassRunsToTheLastField) {
  OpenScreen scr(form);
  step(scr);
  term.type("1").key(key::CtrlEnter);
  alert(key::CtrlEnter);
  step(scr);  // typed into field 2, then Ctrl-Enter
  scr.take();
  scr.select(scr.field());
  scr.select();
  std::vector<int> seen;
  do {
    scr.accept();
    seen.push_back(scr.field());
  } while (scr.completing());
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(a, "1");
  EXPECT_EQ(lastKey(), 0);
}

TEST_F(AcceptTest, ALoopThatNeverWaitsForAKeyFailsInsteadOfSpinning) {
  OpenScreen scr(form);
  // A procedure that selects a pass-through field again and again.
  int rounds = 0;
  EXPECT_THROW(
      for (;;) {
        scr.select(4);
        scr.accept();
        ++rounds;
      },
      AcceptLoop);
  EXPECT_EQ(rounds, Keyboard::kMaxAcceptsWithoutKey);

  // Looking for a key between the rounds (a loop that polls) is no spin.
  for (int i = 0; i < 2 * Keyboard::kMaxAcceptsWithoutKey; ++i) {
    scr.select(4);
    scr.accept();
    EXPECT_EQ(pendingKey(), 0);
  }
}

TEST_F(AcceptTest, PauseFieldCompletesOnAnyKeyAndCountsAsAChange) {
  Screen s{.row = 1,
           .col = 1,
           .items = {Pass{}, Pause{.row = 5, .col = 14, .text = "Press <Enter> to begin"}}};
  OpenScreen scr(s);
  EXPECT_EQ(row(5, 14, 22), "Press <Enter> to begin");
  step(scr);
  term.key('q');
  EXPECT_EQ(step(scr), std::make_pair(2, int('q')));
  EXPECT_TRUE(scr.changed());
  term.key(key::Up);
  EXPECT_EQ(step(scr), std::make_pair(1, int(key::Up)));
}

TEST_F(AcceptTest, KeystrokeFieldTakesOneKeyAtATime) {
  int typed = 0;
  Screen s{.row = 1,
           .col = 1,
           .items = {Pass{}, Keystroke{.row = 12, .col = 50, .index = typed}, Pass{}}};
  OpenScreen scr(s);
  step(scr);
  term.type("ab").key(key::Enter);
  EXPECT_EQ(step(scr), std::make_pair(2, int('a')));
  EXPECT_EQ(step(scr), std::make_pair(2, int('b')));
  EXPECT_EQ(step(scr), std::make_pair(2, int(key::Enter)));
  EXPECT_EQ(typed, 3);
  term.key(key::Esc);
  EXPECT_EQ(step(scr), std::make_pair(1, int(key::Esc)));
  EXPECT_EQ(typed, 3);
  EXPECT_EQ(row(12, 50, 3), "   ");  // shows nothing
}

TEST_F(AcceptTest, ShowTakeAndEraseByRange) {
  OpenScreen scr(form);
  a = "one";
  b = "two";
  scr.show(2);
  EXPECT_EQ(row(3, 10, 8), "one     ");
  EXPECT_EQ(row(4, 10, 8), "beta    ");
  scr.show();
  EXPECT_EQ(row(4, 10, 8), "two     ");
  scr.erase(2, 3);
  EXPECT_EQ(row(3, 10, 8), "        ");
  scr.take(3);
  EXPECT_EQ(b, "");
  EXPECT_EQ(a, "one");
  EXPECT_EQ(scr.fields(), 4);
  EXPECT_EQ(scr.row(3), 4);
  EXPECT_EQ(scr.col(3), 10);
  EXPECT_EQ(scr.rows(3), 1);
  EXPECT_EQ(scr.cols(3), 8);
}

TEST_F(AcceptTest, DisplayFieldsShowTheirVariables) {
  Text<30> message("Record will be Changed");
  double amount = 1234.5;
  Screen s{
      .row = 1,
      .col = 1,
      .items = {
          Display{.row = 4, .col = 19, .var = message},
          Display{
              .row = 5, .col = 1, .var = amount, .format = {Format::Kind::Number, 9, 2, true}}}};
  OpenScreen scr(s);
  EXPECT_EQ(row(4, 19, 22), "Record will be Changed");
  EXPECT_EQ(row(5, 1, 9), " 1,234.50");
  message = "Press Enter to Delete";
  scr.showDisplays();
  EXPECT_EQ(row(4, 19, 23), "Press Enter to Delete  ");
}

}  // namespace
}  // namespace quarv
