// The menus in the real program: a level that the report menu refuses,
// the bar remembered between visits.
#include <gtest/gtest.h>

#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;
using Log = std::vector<std::string>;

TEST(MenusEndToEnd, LevelEightIsRefusedTheReportMenuAndStaysInTheFileMenu) {
  Installation inst;
  inst.addUser("CLERK", 8, "");
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_NO_FATAL_FAILURE(signOn(s, "clerk", ""));  // a blank password
  s.send("m");
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send("m");  // "Menu of reports", chosen at once
  ASSERT_TRUE(s.waitForText("a higher level of authorization!")) << s.text();
  s.send(kEnter);
  ASSERT_TRUE(waitGone(s, "a higher level of authorization!")) << s.text();
  EXPECT_TRUE(shows(s, "FILE MANAGEMENT MENU"));
  EXPECT_FALSE(shows(s, "REPORT MENU"));
  // The bar is still on "Menu of reports" (window row 19 of the menu at row 4).
  EXPECT_TRUE(waitForCells(s, 22, 12, "Menu of reports")) << s.text();
  auto bar = s.screen().look(22, 12), other = s.screen().look(20, 12);
  EXPECT_NE(bar.bg, other.bg);
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "FILE MANAGEMENT MENU")) << s.text();
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  Log log = accessLog(inst);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ((Log{log.begin() + 2, log.end()}),
            (Log{"CLERK|||MAIN_MENU|0", "CLERK|||MGMT_MENU|0", "CLERK||DENIED|REPORTS|7"}));
}

TEST(MenusEndToEnd, CtrlEscAndQuitExitLeaveTheBar) {
  Installation inst;
  inst.addUser("CLERK", 8, "");
  for (const char* leave : {"q", "\x1b[F\r"}) {  // a typed Q; End, Enter
    SCOPED_TRACE(leave);
    PtySession s({QUARV3_PATH}, in(inst));
    ASSERT_NO_FATAL_FAILURE(signOn(s, "clerk", ""));  // a blank password
    s.send(leave);
    EXPECT_EQ(exitCode(s.waitExit()), 0);
  }
}

}  // namespace
}  // namespace quarv
