// Signing on to the real program: a user made by quarvadm, the sign-on
// screen in a terminal, the main menu, and what the access log then holds;
// the hand-over token that skips the sign-on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;
using Log = std::vector<std::string>;

TEST(SignonEndToEnd, SignsOnWalksTheMenusAndLogsEachStep) {
  Installation inst;
  inst.addUser("JSMITH", 6, "Secret1");
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  s.send("jsmith");
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("Enter Password")) << s.text();
  s.send("sECRET1");
  ASSERT_TRUE(s.waitFor([&] { return cells(s, 12, 51, 10) == "*******   "; })) << s.text();
  EXPECT_EQ(s.text().find("sECRET1"), std::string::npos);
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("F2 to change password or ENTER to continue")) << s.text();
  s.send(kEnter);

  ASSERT_TRUE(waitForMainMenu(s)) << s.text();
  EXPECT_EQ(cells(s, 2, 5, 26), kProductLine);
  EXPECT_EQ(cells(s, 2, 52, 22), "VERSION   Version 2.0S");
  EXPECT_EQ(cells(s, 6, 3, 13), "Operator scan");
  EXPECT_EQ(cells(s, 6, 70, 9), "Quit-Exit");

  // The management menu by its letter, Left to the operator menu, Esc back
  // to the bar, Right twice and Down to the calendar menu, Esc, Esc.
  s.send("m");
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send(kLeft);
  ASSERT_TRUE(s.waitForText("OPERATOR MENU")) << s.text();
  EXPECT_FALSE(shows(s, "FILE MANAGEMENT MENU"));
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "OPERATOR MENU")) << s.text();
  s.send(kRight);
  s.send(kRight);
  s.send(kDown);
  ASSERT_TRUE(s.waitForText("CALENDAR/APPOINTMENT MENU")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "CALENDAR/APPOINTMENT MENU")) << s.text();
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  expectRestored(s);
  // Signed on here, nobody to hand back to: nothing of the program's screen
  // is left on the normal one.
  EXPECT_EQ(s.text().find_first_not_of(" \n"), std::string::npos) << s.text();

  EXPECT_EQ(accessLog(inst),
            (Log{"JSMITH|LogON||(User Id) JSMITH|0", "JSMITH|LogON||(User Password)|0",
                 "JSMITH|||MAIN_MENU|0", "JSMITH|||MGMT_MENU|0", "JSMITH|||OPERATORMNU|0",
                 "JSMITH|||CALENDAR|0"}));
}

TEST(SignonEndToEnd, AWrongPasswordIsRefusedAndLogged) {
  Installation inst;
  inst.addUser("JSMITH", 6, "Secret1");
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  s.send("JSMITH");
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("Enter Password")) << s.text();
  s.send("Secret2");
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("is not on record.")) << s.text();
  EXPECT_TRUE(shows(s, "Password"));
  s.send(" ");
  ASSERT_TRUE(waitGone(s, "is not on record.")) << s.text();
  s.send(kEsc);  // nothing typed: back to the user id
  ASSERT_TRUE(s.waitForText("Enter User Id")) << s.text();
  s.send(kEsc);  // the id field, untouched since: the program ends
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  EXPECT_EQ(accessLog(inst),
            (Log{"JSMITH|LogON||(User Id) JSMITH|0", "JSMITH|LogON|DENIED|(User Password)|0"}));
}

std::string handover(const Installation& inst, const std::string& id, int level,
                     const std::string& ttl = "") {
  std::vector<std::string> args{"handover", id, std::to_string(level)};
  if (!ttl.empty()) args.insert(args.end(), {"--ttl", ttl});
  std::string out;
  EXPECT_EQ(inst.tool(args, "", &out), 0);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(SignonEndToEnd, AValidHandOverGoesStraightToTheMainMenu) {
  Installation inst;
  inst.addUser("JSMITH", 6, "Secret1");
  std::string token = handover(inst, "jsmith", 6);
  PtySession s({QUARV3_PATH}, in(inst, {"QUARV_HANDOVER=" + token}));
  ASSERT_TRUE(waitForMainMenu(s)) << s.text();
  EXPECT_FALSE(shows(s, kSignOnTitle));
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  // The closing box stays on the terminal's normal screen for the calling
  // program to draw over, where it stood (rows 10 to 16), with the cursor
  // at the start of the last row.
  expectRestored(s);
  EXPECT_EQ(cells(s, 12, 37, 9), "Returning") << s.text();
  EXPECT_EQ(cells(s, 14, 35, 14), "Please Wait...") << s.text();
  EXPECT_TRUE(s.screen().look(12, 37).blink);
  EXPECT_EQ(s.screen().cursorRow(), 25);
  EXPECT_EQ(s.screen().cursorCol(), 1);
  // The hand-over record names the user as stored; the signed-on user keeps
  // the id as handed over.
  EXPECT_EQ(accessLog(inst), (Log{"JSMITH|Transf||(User Id) JSMITH|0", "jsmith|||MAIN_MENU|0"}));
}

TEST(SignonEndToEnd, TheReturningBoxStaysWhereItStoodInEveryTerminalSize) {
  struct Case {
    int rows, cols;
  };
  const Case cases[] = {{25, 80}, {26, 80}, {30, 100}, {40, 132}};
  Installation inst;
  inst.addUser("JSMITH", 6, "Secret1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.cols) + " columns");
    PtyOptions options = in(inst, {"QUARV_HANDOVER=" + handover(inst, "JSMITH", 6)});
    options.rows = c.rows, options.cols = c.cols;
    PtySession s({QUARV3_PATH}, options);
    ASSERT_TRUE(s.waitForText(kProductLine)) << s.text();
    s.send(kEsc);
    EXPECT_EQ(exitCode(s.waitExit()), 0);
    s.pump(50);
    // The 80 by 25 screen stands centred in a larger terminal.
    const int top = (c.rows - 25) / 2, left = (c.cols - 80) / 2;
    EXPECT_EQ(cells(s, top + 10, left + 27, 2), "╔═") << s.text();
    EXPECT_EQ(cells(s, top + 12, left + 37, 9), "Returning") << s.text();
    EXPECT_EQ(cells(s, top + 16, left + 54, 2), "═╝") << s.text();
  }
}

TEST(SignonEndToEnd, AHandOverThatDoesNotHoldShowsTheSignOn) {
  Installation inst;
  inst.addUser("JSMITH", 6, "Secret1");
  std::string good = handover(inst, "JSMITH", 6);
  std::string altered = good;
  altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
  std::string expired = handover(inst, "JSMITH", 6, "1");
  // quarvadm signs only what USER.DAT holds: tokens that no longer hold
  // are made before the user changes.
  ASSERT_EQ(inst.tool({"user", "level", "JSMITH", "5"}), 0);
  std::string otherLevel = handover(inst, "JSMITH", 5);
  ASSERT_EQ(inst.tool({"user", "level", "JSMITH", "6"}), 0);
  inst.addUser("NOBODY", 6, "Secret2");
  std::string unknownUser = handover(inst, "NOBODY", 6);
  ASSERT_EQ(inst.tool({"user", "remove", "NOBODY"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const struct {
    const char* name;
    std::string token;
  } cases[] = {
      {"another level", otherLevel},  {"an unknown user", unknownUser},
      {"an altered token", altered},  {"an expired token", expired},
      {"not a token", "JSMITH    6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession s({QUARV3_PATH}, in(inst, {"QUARV_HANDOVER=" + c.token}));
    ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
    s.send(kEsc);
    EXPECT_EQ(exitCode(s.waitExit()), 0);
  }
  EXPECT_EQ(accessLog(inst), Log{});  // nobody was handed over, nobody signed on
}

}  // namespace
}  // namespace quarv
