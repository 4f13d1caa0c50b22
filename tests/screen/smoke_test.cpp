/*
 * Types abc and Enter into a one-entry screen and checks the variable, the blank-padded field and
 * the field number.
 */
#include "screen_fixture.h"

namespace quarv {
namespace {

TEST_F(ScreenTest, EntryTakesTypedText) {
  Text<10> name;
  Screen s{.row = 1, .col = 1, .items = {Entry{.row = 2, .col = 5, .var = name}}};
  OpenScreen scr(s);
  term.type("abc").key(key::Enter);
  scr.accept();
  EXPECT_EQ(name, "abc");
  EXPECT_EQ(row(2, 5, 10), "abc       ");
  EXPECT_EQ(scr.field(), 1);
}

}  // namespace
}  // namespace quarv
