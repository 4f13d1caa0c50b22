// The mouse in the real program: the start-up line, clicks and motion in
// the list by last name and its form, the menus backed out by the right
// button, and no mouse mode left on afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;

// SGR mouse reports as a terminal sends them (cells count from 1).
std::string press(int button, int col = 40, int row = 12) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         "M";
}
std::string release(int button, int col = 40, int row = 12) {
  std::string r = press(button, col, row);
  r.back() = 'm';
  return r;
}
std::string click(int button) { return press(button) + release(button); }
std::string pointerAt(int col, int row) {
  return "\x1b[<35;" + std::to_string(col) + ";" + std::to_string(row) + "M";
}
constexpr int kLeft = 0, kMiddle = 1, kRight = 2;

TEST(MouseEndToEnd, ClicksAndMotionActAsKeysAndNothingIsLeftOn) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  ASSERT_EQ(inst.tool({"import", "DIRECT"},
                      "DIR:LASTNAME,DIR:FIRSTNAM,DIR:ORGCODE,DIR:EXT\n"
                      "Adams,Ann,SALES,2001\n"
                      "Baker,Bob,LEGAL,3012\n"
                      "Young,Yves,PAYROLL,4001\n"),
            0);
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_NO_FATAL_FAILURE(signOn(s));
  EXPECT_NE(s.output().find("Mouse detected and program will use"), std::string::npos);
  EXPECT_NE(s.screen().mouseMode(), 0) << "no mouse reporting asked for";

  s.send("m");
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send(kEnter);  // "Find by Last name"
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Adams"); })) << s.text();

  // Five rows down are 80 counts: one Down (65), 15 left over.
  s.send(pointerAt(40, 5) + pointerAt(40, 10));
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Baker"); })) << s.text();

  s.send(click(kLeft));  // Enter: change the highlighted record
  ASSERT_TRUE(s.waitForText("Record will be Changed")) << s.text();
  s.send(click(kRight));  // Esc: leave the form unchanged
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, "Record will be Changed"); })) << s.text();
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Baker"); })) << s.text();

  s.send(click(kLeft));
  ASSERT_TRUE(s.waitForText("Record will be Changed")) << s.text();
  s.send(std::string("\t") + kCtrlEnd + "Bobby");  // the first name, cleared and typed anew
  s.send(click(kMiddle));                          // Ctrl-Enter: save
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Bobby"); })) << s.text();

  s.send(click(kRight));  // out of the list
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send(click(kRight));  // out of the management menu, the bar, the program
  s.send(click(kRight));
  s.send(click(kRight));
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);

  std::string csv;
  ASSERT_EQ(inst.tool({"export", "DIRECT", "--key", "DIR:BY_LASTNAME"}, "", &csv), 0);
  EXPECT_NE(csv.find("Baker,Bobby"), std::string::npos) << csv;
}

TEST(MouseEndToEnd, SwitchedOffTheProgramSaysSoAndAsksForNoReports) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  {
    std::string text = readFile(inst.config());
    auto at = text.find("mouse = on");
    ASSERT_NE(at, std::string::npos) << "quarvadm init writes the mouse switch";
    text.replace(at, 10, "mouse = off");
    std::ofstream(inst.config(), std::ios::trunc) << text;
  }
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  EXPECT_NE(s.output().find("Mouse driver not installed. Program will not use the mouse"),
            std::string::npos);
  EXPECT_GE(s.screen().bells(), 1);
  EXPECT_EQ(s.output().find("\x1b[?1000h"), std::string::npos);
  EXPECT_EQ(s.screen().mouseMode(), 0);
  s.send(press(kLeft) + release(kLeft));  // reports a terminal sends anyway: no typing
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);
}

TEST(MouseEndToEnd, ATerminalThatCannotReportTheMouseIsNotAsked) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  PtyOptions options = in(inst);
  options.term = "vt220";
  PtySession s({QUARV3_PATH}, options);
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  EXPECT_NE(s.output().find("Mouse hardware not found.  Program will not use the mouse"),
            std::string::npos);
  EXPECT_EQ(s.output().find("\x1b[?1000h"), std::string::npos);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
}

}  // namespace
}  // namespace quarv
