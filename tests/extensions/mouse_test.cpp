// The mouse kit: reports in, keystrokes out, and the kit on a terminal.
#include "extensions/mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/mouse_kit.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/settings/settings.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

using M = MouseReport;

// The arguments go column first, then row, while key::point takes row first: press(0, 7, 3) is
// expected as key::point(3, 7). Button 0 is the left, 1 the middle and 2 the right.
M press(int b, int col = 10, int row = 10) { return {M::Press, b, col, row}; }
M release(int b, int col = 10, int row = 10) { return {M::Release, b, col, row}; }
// Motion tells no button, so -1 stands there; the kit has to remember what is held from the
// presses before.
M at(int col, int row) { return {M::Motion, -1, col, row}; }

// The reports go to one kit in order, and keys is everything they give, joined together; which
// report gave which key is not checked.
struct Case {
  const char* name;
  std::vector<M> reports;
  std::vector<int> keys;
};

// Without pointing, a click gives its key at the release, and two buttons held together give one
// key between them. The first report only sets the position that later motion is measured from.
// Counts carry over with their sign: four rows down, up and down again stand at 64, 0 and 64, so
// no key comes.
TEST(MouseKit, ClicksAndMotionGiveTheirKeystrokes) {
  const std::vector<Case> cases = {
      {"left click", {press(0), release(0)}, {key::Enter}},
      {"right click", {press(2), release(2)}, {key::Esc}},
      {"middle click", {press(1), release(1)}, {key::CtrlEnter}},
      {"both buttons", {press(0), press(2), release(0), release(2)}, {key::CtrlEnter}},
      {"both, released the other way",
       {press(2), press(0), release(2), release(0)},
       {key::CtrlEnter}},
      {"a press alone gives nothing", {press(0)}, {}},
      {"release not telling its button", {press(2), {M::Release, -1, 10, 10}}, {key::Esc}},
      {"wheel", {{M::Wheel, 0, 10, 10}, {M::Wheel, 1, 10, 10}}, {}},
      // 16 counts a row: 65 counts need five rows; four give nothing.
      {"four rows down", {at(10, 10), at(10, 14)}, {}},
      {"five rows down", {at(10, 10), at(10, 15)}, {key::Down}},
      {"accumulated", {at(10, 10), at(10, 12), at(10, 14), at(10, 15)}, {key::Down}},
      {"up", {at(10, 20), at(10, 15)}, {key::Up}},
      {"back takes away", {at(10, 10), at(10, 14), at(10, 10), at(10, 14)}, {}},
      // 8 counts a column: 65 counts need nine columns.
      {"eight right", {at(10, 10), at(18, 10)}, {}},
      {"nine right", {at(10, 10), at(19, 10)}, {key::Right}},
      {"eighteen left", {at(30, 10), at(12, 10)}, {key::Left, key::Left}},
      {"drag then click",
       {press(0, 10, 10), at(10, 15), release(0, 10, 15)},
       {key::Down, key::Enter}},
  };
  for (const Case& c : cases) {
    // A new kit for each case, so that held buttons and left-over counts don't reach the next one.
    MouseKit kit;
    std::vector<int> got;
    for (const M& r : c.reports)
      for (int k : kit.keystrokes(r)) got.push_back(k);
    EXPECT_EQ(got, c.keys) << c.name;
  }
}

// With pointing on, the left button answers at the press and its release adds nothing, so a drag
// gives only the cell where it began. Column 81, row 0 and row 26 lie outside the screen and give
// no key.
TEST(MouseKit, PointingGivesTheCellOfAPressAndTheWheelAndKeepsTheOtherButtons) {
  const std::vector<Case> cases = {
      {"left press points", {press(0, 7, 3), release(0, 7, 3)}, {key::point(3, 7)}},
      {"off the screen", {press(0, 81, 3), press(0, 7, 0), press(0, 7, 26)}, {}},
      {"motion moves nothing", {at(10, 10), at(30, 20), at(10, 10)}, {}},
      {"drag", {press(0, 1, 1), at(10, 15), release(0, 10, 15)}, {key::point(1, 1)}},
      {"right click", {press(2), release(2)}, {key::Esc}},
      {"middle click", {press(1), release(1)}, {key::CtrlEnter}},
      {"right with the left held",
       {press(0), press(2), release(2), release(0)},
       {key::point(10, 10), key::Esc}},
      {"release not telling its button", {press(2), {M::Release, -1, 10, 10}}, {key::Esc}},
      {"a left press and a release not telling",
       {press(0), {M::Release, -1, 10, 10}},
       {key::point(10, 10)}},
      {"wheel",
       {{M::Wheel, 0, 10, 10}, {M::Wheel, 1, 10, 10}, {M::Wheel, 2, 10, 10}},
       {key::WheelUp, key::WheelDown}},
  };
  for (const Case& c : cases) {
    MouseKit kit;
    kit.pointAndClick(true);
    std::vector<int> got;
    for (const M& r : c.reports)
      for (int k : kit.keystrokes(r)) got.push_back(k);
    EXPECT_EQ(got, c.keys) << c.name;
  }
}

TEST(MouseKit, SensitivityAndKeysAreTheCallers) {
  MouseKit kit;
  // A key comes once the counts exceed the setting, so 7 lets a single column through and 15 a
  // single row.
  kit.setSensitivity(7, 15);  // 8 counts: a column; 16: a row
  // The order is left, middle, right.
  kit.setKeys('a', 'b', 'c');
  std::vector<int> got;
  // The one diagonal motion is two columns (16 counts, two keys) and one row (16 counts, one key);
  // the sideways keys come first.
  for (const M& r : {at(1, 1), at(3, 2), press(0, 3, 2), release(0, 3, 2), press(1, 3, 2),
                     release(1, 3, 2), press(2, 3, 2), release(2, 3, 2)})
    for (int k : kit.keystrokes(r)) got.push_back(k);
  EXPECT_EQ(got, (std::vector<int>{key::Right, key::Right, key::Down, 'a', 'b', 'c'}));
}

class MouseOnTerminal : public ::testing::Test {
 protected:
  HeadlessTerminal term;
  void SetUp() override {
    Settings s;
    s.path = "test.conf";
    useSettings(s);
    console().reset(&term);
  }
  // The console outlives each test while term does not, so it must let go of the terminal here.
  void TearDown() override {
    MICKEY_OFF();
    console().reset(nullptr);
  }
};

TEST_F(MouseOnTerminal, AnswersWhatTheTerminalAndSettingsAllow) {
  EXPECT_EQ(MICKEY_ON(), 2);  // the description has no mouse
  EXPECT_FALSE(term.reportingMouse());

  term.mouseCapable(true);
  Settings off;
  off.mouse = Settings::Mouse::Off;
  useSettings(off);
  EXPECT_EQ(MICKEY_ON(), 1);
  EXPECT_FALSE(term.reportingMouse());

  // Settings left at their defaults allow the mouse.
  Settings on;
  useSettings(on);
  EXPECT_EQ(MICKEY_ON(), 0);
  EXPECT_TRUE(term.reportingMouse());
  MICKEY_OFF();
  EXPECT_FALSE(term.reportingMouse());
}

TEST_F(MouseOnTerminal, ClicksArriveAsTheWordsKeysInTheQueueAfterTypedOnes) {
  term.mouseCapable(true);
  ASSERT_EQ(MICKEY_ON(), 0);
  MICKEY_SENSI(64, 64);
  MICKEY_KEYS(0x1C0D, 0x1C0A, 0x011B);
  // The right button is clicked before the middle one, so Esc is expected ahead of Ctrl-Enter
  // although MICKEY_KEYS names them the other way round.
  term.key('x').mouse(press(0)).mouse(release(0)).mouse(press(2)).mouse(release(2));
  term.mouse(press(1)).mouse(release(1)).key('y');
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(ask());
  EXPECT_EQ(got, (std::vector<int>{'x', key::Enter, key::Esc, key::CtrlEnter, 'y'}));
}

// With mouse = point the left button's key is what a click gives where it
// points, and a click reaches ACCEPT as the cell of the screen, which a
// larger terminal centres.
TEST_F(MouseOnTerminal, PointingClicksGiveTheScreensCellAndTheLeftKey) {
  class Centred : public HeadlessTerminal {
   public:
    int screenTop() const override { return 3; }
    int screenLeft() const override { return 20; }
  } big;
  big.mouseCapable(true);
  console().reset(&big);
  Settings s;
  s.mouse = Settings::Mouse::Point;
  useSettings(s);
  ASSERT_EQ(MICKEY_ON(), 0);
  MICKEY_KEYS(0x3920, 0x1C0A, 0x011B);  // the space bar for the left button
  EXPECT_EQ(console().keyboard().clickKey, ' ');
  // The screen's offsets are taken off the terminal's position: column 27 - 20 = 7, row 5 - 3 = 2.
  big.mouse(press(0, 27, 5)).mouse(release(0, 27, 5)).mouse(press(2)).mouse(release(2));
  EXPECT_EQ(console().keyboard().get(), key::point(2, 7));
  EXPECT_EQ(console().keyboard().get(), key::Esc);
  // big ends with this function, before TearDown runs, so the mouse is turned off on it and the
  // console given back to term first.
  MICKEY_OFF();
  console().reset(&term);
}

TEST_F(MouseOnTerminal, KeystrokesBeyondAFullQueueAreDropped) {
  term.mouseCapable(true);
  ASSERT_EQ(MICKEY_ON(), 0);
  // 99 rows down are 24 Down keys at once; the queue holds 15.
  term.mouse(at(10, 1)).mouse(at(10, 100)).key('z');
  std::vector<int> got;
  // One read more than the queue holds: the 'z' must follow directly after 15 Down keys, which
  // shows that the other nine are lost and not delivered late.
  for (int i = 0; i < Keyboard::kCapacity + 1; ++i) got.push_back(ask());
  std::vector<int> want(Keyboard::kCapacity, key::Down);
  want.push_back('z');
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace quarv
