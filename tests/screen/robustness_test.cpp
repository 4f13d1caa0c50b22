// Random key sequences through a screen with every kind of field: ACCEPT
// must neither fail nor leave its fields, the cursor or the window.
#include <random>

#include "screen_fixture.h"
#include "services/values/text.h"

namespace quarv {
namespace {

class RobustnessTest : public ScreenTest {};

TEST_F(RobustnessTest, RandomKeysKeepEveryInvariant) {
  // The fields work directly on these variables, so the loop can check bar and slot after each
  // accept().
  Text<8> name, pick;
  Text<15> memo;
  Text<32> item;
  Long date = 0;
  Byte bar = 1, cell = 1;
  int slot = 1, typed = 0;
  std::array<Text<5>, 4> slots;
  // The window covers rows 3 to 22 and columns 11 to 70. "row one" lies on the list's first row: a
  // list whose rows are all blank ends at once and would take none of the keys.
  Screen s{.rows = 20,
           .cols = 60,
           .row = 3,
           .col = 11,
           .attr = 0x1F,
           .help = "NONE",
           .items = {
               Box{}, Pass{},
               Entry{.row = 2, .col = 2, .var = name, .caps = true, .left = true, .required = true},
               Entry{.row = 2, .col = 20, .var = date, .format = Format::dateMDY()},
               Choice{.row = 3, .col = 2, .var = pick, .texts = {{3, 12, "ONE"}, {3, 17, "TWO"}}},
               TextBox{.row = 4, .col = 2, .rows = 3, .cols = 5, .memo = memo},
               Label{.row = 8, .col = 2, .text = "row one"},
               List{.row = 8, .col = 2, .cols = 10, .count = 3, .index = bar},
               Label{.row = 12, .col = 2, .text = "c1"},
               Grid{.row = 12,
                    .col = 2,
                    .rows = 1,
                    .cols = 3,
                    .down = 2,
                    .across = 2,
                    .colStep = 5,
                    .index = cell},
               Repeat{.row = 15,
                      .col = 2,
                      .var = slots,
                      .down = 2,
                      .across = 2,
                      .colStep = 8,
                      .index = slot},
               Pause{.row = 18, .col = 2, .text = "pause"},
               Keystroke{.row = 18, .col = 20, .index = typed},
               Menu{.items = {{19, 2, "Alpha"}, {19, 10, "Beta"}}, .choice = item}, Pass{}}};
  OpenScreen scr(s);
  const int keys[] = {key::Esc,       key::Enter,     key::Tab,      key::ShiftTab, key::Up,
                      key::Down,      key::Left,      key::Right,    key::Home,     key::End,
                      key::PgUp,      key::PgDn,      key::Ins,      key::Del,      key::Backspace,
                      key::CtrlEnter, key::CtrlEsc,   key::F(1),     key::CtrlHome, key::CtrlEnd,
                      key::CtrlLeft,  key::CtrlRight, key::CtrlPgUp, key::CtrlPgDn};
  // The fixed seed makes each run send the same keys, so a failure can be repeated.
  std::mt19937 rng(20260105);
  for (int i = 0; i < 20000; ++i) {
    int r = static_cast<int>(rng() % 40);
    // Of 40 draws, 24 pick a special key and 16 a character from 32 to 255. The 24 must match the
    // length of keys, or the index runs past its end.
    term.key(r < 24 ? keys[r] : 32 + static_cast<int>(rng() % 224));
  }
  alert(key::CtrlEnter);
  try {
    // Some fields end without reading a key, so there are more rounds than keys. The expected way
    // out is the exception when the script runs dry; reaching the limit means that accept() has
    // stopped taking keys.
    for (int n = 0; n < 100000; ++n) {
      scr.accept();
      ASSERT_GE(scr.field(), 1);
      ASSERT_LE(scr.field(), scr.fields());
      ASSERT_GE(scr.selected(), 1);
      ASSERT_LE(scr.selected(), scr.fields());
      ASSERT_GE(bar, 1);
      ASSERT_LE(bar, 3);
      ASSERT_GE(slot, 1);
      ASSERT_LE(slot, 4);
      const Cursor& c = console().cursor();
      // Screen rows start at 1, so row 0 is no position and there is nothing to check.
      if (c.row != 0) {
        ASSERT_TRUE(scr.area().contains(c.row, c.col)) << c.row << "," << c.col;
      }
      if (lastKey() == key::CtrlEnter) scr.select();
      // Jumps to another field now and then, as a program may. The remainder plus 1 stays within 1
      // to fields().
      if (n % 7 == 0) scr.select(1 + n % scr.fields());
    }
    FAIL() << "the keys never ran out";
  } catch (const HeadlessTerminal::ScriptExhausted&) {
  }
  // Capitals must have held for whatever was typed: upper() finds nothing left to change.
  EXPECT_EQ(name.str(), upper(name.str()));
  // The corner of the box is still in place, and rows 2 and 23, which touch the window, are still
  // blank.
  EXPECT_EQ(row(3, 11, 1), cp437("╔"));
  EXPECT_EQ(row(2), std::string(80, ' '));  // nothing drawn outside the window
  EXPECT_EQ(row(23), std::string(80, ' '));
}

}  // namespace
}  // namespace quarv
