// The password change in the real program, against a change made by
// another process at the same time.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;

// Window row 6, column 30 of the centred 9 by 44 window.
constexpr int kFieldRow = 14, kFieldCol = 48;

void typeIdAndPassword(PtySession& s, const std::string& id, const std::string& password) {
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  s.send(id);
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("Enter Password")) << s.text();
  s.send(password);
  s.send(kEnter);
}

TEST(PasswordEndToEnd, AChangeByAnotherProcessIsShownAndTheSecondSaveWins) {
  Installation inst;
  inst.addUser("JSMITH", 6, "Secret1");
  {
    PtySession s({QUARV3_PATH}, in(inst));
    typeIdAndPassword(s, "jsmith", "secret1");
    ASSERT_TRUE(s.waitForText("F2 to change password or ENTER to continue")) << s.text();
    s.send(kF2);
    ASSERT_TRUE(s.waitForText("Record will be Changed")) << s.text();
    EXPECT_TRUE(waitForCells(s, kFieldRow, kFieldCol, "**********")) << s.text();
    s.send("NewPw1");
    s.send(kEnter);  // input waits at " Press <ENTER> to accept "
    ASSERT_TRUE(waitForCells(s, kFieldRow, kFieldCol, "******    ")) << s.text();

    // Meanwhile, from another process.
    ASSERT_EQ(inst.tool({"user", "password", "JSMITH"}, "Other1\n"), 0);

    s.send(kEnter);
    ASSERT_TRUE(s.waitForText("CHANGED BY ANOTHER STATION")) << s.text();
    // The file's version: the placeholder again.
    EXPECT_TRUE(waitForCells(s, kFieldRow, kFieldCol, "**********")) << s.text();
    s.send("Again1");
    s.send(kEnter);
    s.send(kEnter);
    ASSERT_TRUE(waitForMainMenu(s)) << s.text();  // saved; the main menu follows
    s.send(kEsc);
    EXPECT_EQ(exitCode(s.waitExit()), 0);
  }
  // The second save is what the file holds now.
  for (const char* tried : {"other1", "again1"}) {
    SCOPED_TRACE(tried);
    PtySession s({QUARV3_PATH}, in(inst));
    typeIdAndPassword(s, "JSMITH", tried);
    bool accepted = s.waitFor(
        [&] { return shows(s, "F2 to change password") || shows(s, "is not on record."); });
    ASSERT_TRUE(accepted) << s.text();
    EXPECT_EQ(shows(s, "F2 to change password"), std::string(tried) == "again1") << s.text();
    s.signal(SIGTERM);
    s.waitExit();
  }
}

}  // namespace
}  // namespace quarv
