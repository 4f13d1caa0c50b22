/*
 * Checks stuffing of the keyboard as a reader of keys sees it. PUTKBD throws away the waiting
 * keys, both those typed at the terminal and those already queued, and puts its own in their
 * place; ask() then takes them out one by one.
 */
#include "extensions/keyboard_stuffing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

using namespace std::string_literals;

class Putkbd : public ::testing::Test {
 protected:
  void SetUp() override { attachTerminal(&term); }
  // Detached here, while the terminal still exists, so that no pointer to it is left behind.
  void TearDown() override { attachTerminal(nullptr); }
  // Every key that arrives until none is waiting.
  std::vector<int> waiting() {
    std::vector<int> keys;
    while (pendingKey() != 0) keys.push_back(ask());
    return keys;
  }
  HeadlessTerminal term;
};

TEST_F(Putkbd, MenuArrowsReplaceWhatWasTyped) {
  term.type("typed").idle();
  appendKey('q');  // a key already in the queue
  PUTKBD("\x00\x4B\x00\x00\x50\x00"s);
  EXPECT_EQ(waiting(), (std::vector<int>{key::Left, key::Down}));
  term.keys({key::Enter});
  EXPECT_EQ(ask(), key::Enter);  // typed after the stuffing
}

TEST_F(Putkbd, KeepsFifteenKeystrokes) {
  PUTKBD("ABCDEFGHIJKLMNOPQRST");
  std::vector<int> expected;
  for (char c = 'A'; c <= 'O'; ++c) expected.push_back(c);
  EXPECT_EQ(waiting(), expected);
}

TEST_F(Putkbd, IncompleteGroupIsIgnored) {
  // Enter is complete by itself and stays; the zero after it opens a group that lacks its third
  // byte.
  PUTKBD("\r\x00\x50"s);
  EXPECT_EQ(waiting(), (std::vector<int>{key::Enter}));
  PUTKBD(""s);
  EXPECT_EQ(waiting(), (std::vector<int>{}));
}

TEST_F(Putkbd, ClrkcdForgetsTheLastKey) {
  term.keys({key::Up});
  // Reading a key first makes the last key Up, so the 0 below can only come from CLRKCD.
  EXPECT_EQ(ask(), key::Up);
  CLRKCD();
  EXPECT_EQ(lastKey(), 0);
}

}  // namespace
}  // namespace quarv
