/*
 * Checks the key queue between the terminal and the code that reads keys. Scripted, stuffed and
 * appended keys all come out through ask(), while pendingKey() looks at the next one and leaves it
 * there. A key stays in the terminal until a read or a look fetches it, and the queue holds at
 * most 15. What was stuffed comes out before what the terminal still has.
 */
#include "screen_fixture.h"

namespace quarv {
namespace {

class KeyboardTest : public ScreenTest {};

TEST_F(KeyboardTest, PendingKeyPeeksWithoutTaking) {
  term.type("a").idle().type("b");
  EXPECT_EQ(pendingKey(), 'a');
  EXPECT_EQ(pendingKey(), 'a');
  EXPECT_EQ(ask(), 'a');
  EXPECT_EQ(lastKey(), 'a');
  EXPECT_EQ(pendingKey(), 0);  // the pause: nothing waiting now
  // The look before this one used up the pause, so b is now in reach.
  EXPECT_EQ(pendingKey(), 'b');
  EXPECT_EQ(ask(), 'b');
  EXPECT_EQ(pendingKey(), 0);
}

TEST_F(KeyboardTest, AReadThatWaitsPassesOverPauses) {
  term.idle().idle().key(key::Enter);
  EXPECT_EQ(ask(), key::Enter);
}

TEST_F(KeyboardTest, RunningOutOfKeysFailsInsteadOfHanging) {
  term.key('x');
  ask();
  EXPECT_THROW(ask(), HeadlessTerminal::ScriptExhausted);
}

TEST_F(KeyboardTest, AliasUntilAliasedToItself) {
  alias(key::F(10), key::CtrlEnter);
  term.keys({key::F(10), key::F(10)});
  EXPECT_EQ(pendingKey(), key::CtrlEnter);
  EXPECT_EQ(ask(), key::CtrlEnter);
  // The second F10 is still in the terminal and is read after the alias has ended, so it comes out
  // as itself.
  alias(key::F(10), key::F(10));
  EXPECT_EQ(ask(), key::F(10));
}

TEST_F(KeyboardTest, AliasesApplyToStuffedKeys) {
  alias(key::Down, key::Enter);
  stuffKeys({key::Left, key::Down});
  EXPECT_EQ(ask(), key::Left);
  EXPECT_EQ(ask(), key::Enter);
}

TEST_F(KeyboardTest, StuffingReplacesTheWaitingKeysAndKeepsFifteen) {
  term.type("typed");
  EXPECT_EQ(pendingKey(), 't');  // now waiting in the queue
  std::vector<int> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back('a' + i);
  // The waiting t is thrown away and a to o are kept; p to t do not fit. The rest of "typed" was
  // never fetched, which is why y follows.
  stuffKeys(twenty);
  std::string got;
  while (got.size() < 15) got.push_back(static_cast<char>(ask()));
  EXPECT_EQ(got, "abcdefghijklmno");
  EXPECT_EQ(ask(), 'y');  // the terminal's keys come after
}

TEST_F(KeyboardTest, AppendedKeysAreDroppedWhenTheQueueIsFull) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(appendKey('a'));
  EXPECT_FALSE(appendKey('b'));
  // Flushing empties the full queue, so Esc finds room and is the first key out.
  flushKeys();
  EXPECT_TRUE(appendKey(key::Esc));
  EXPECT_EQ(ask(), key::Esc);
}

TEST_F(KeyboardTest, LastKeyCanBeForgotten) {
  term.key(key::Tab);
  ask();
  EXPECT_EQ(lastKey(), key::Tab);
  setLastKey(0);
  EXPECT_EQ(lastKey(), 0);
}

TEST_F(KeyboardTest, AlertedKeysAndRanges) {
  alert(key::CtrlEsc);
  alert(32, 126);
  EXPECT_TRUE(isAlerted(key::CtrlEsc));
  EXPECT_TRUE(isAlerted('A'));
  EXPECT_FALSE(isAlerted(key::Esc));
  clearAlerts();
  EXPECT_FALSE(isAlerted(key::CtrlEsc));
}

}  // namespace
}  // namespace quarv
