// The mouse in the real program: the start-up line; with mouse = point
// (what quarvadm init writes) clicks on the main bar, a menu, a list row,
// a form field, the report chooser and a calendar cell, and the wheel in a
// list, the viewer and the month; with mouse = on the keystroke kit's
// clicks and motion in the list by last name and its form, the menus
// backed out by the right button; and no mouse mode left on afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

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

// The settings' mouse line, which quarvadm init writes, set to `value`.
void setMouse(Installation& inst, const std::string& value) {
  std::string text = readFile(inst.config());
  auto at = text.find("\nmouse = ");
  ASSERT_NE(at, std::string::npos) << "quarvadm init writes the mouse switch:\n" << text;
  auto end = text.find('\n', at + 1);
  text.replace(at, end - at, "\nmouse = " + value);
  std::ofstream(inst.config(), std::ios::trunc) << text;
}

// Where the screen shows a text, as the cell (column, row) of its first
// character plus `offset` columns; the first row from the top that shows it.
std::pair<int, int> whereIs(PtySession& s, std::string_view text, int offset = 0) {
  for (int r = 1; r <= 25; ++r) {
    std::string line = s.row(r);
    auto at = line.find(text);
    if (at == std::string::npos) continue;
    int col = 1;
    for (std::size_t i = 0; i < at; ++i) col += (line[i] & 0xC0) != 0x80;
    return {col + offset, r};
  }
  return {0, 0};
}

// A click of the left button on the text (waited for first).
void clickOn(PtySession& s, std::string_view text, int offset = 0) {
  ASSERT_TRUE(s.waitForText(text)) << text << "\n" << s.text();
  auto [col, row] = whereIs(s, text, offset);
  s.send(press(kLeft, col, row) + release(kLeft, col, row));
}
std::string wheel(bool up) { return up ? "\x1b[<64;40;12M" : "\x1b[<65;40;12M"; }

TEST(MouseEndToEnd, PointingClicksActWhereTheyPointAndTheWheelScrolls) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  std::string csv = "DIR:LASTNAME,DIR:FIRSTNAM,DIR:ORGCODE,DIR:EXT\n";
  for (int i = 1; i <= 30; ++i)
    csv += "Name" + std::to_string(10 + i) + ",Al,SALES,2" + std::to_string(100 + i) + "\n";
  csv += "Young,Yves,PAYROLL,4001\n";
  ASSERT_EQ(inst.tool({"import", "DIRECT"}, csv), 0);
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_NO_FATAL_FAILURE(signOn(s));
  EXPECT_NE(s.output().find("Mouse detected and program will use"), std::string::npos);

  // Motion moves nothing: the bar stays where a click puts it.
  s.send(pointerAt(70, 6) + pointerAt(3, 6));
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Management menu", 3));
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Find by Last name"));
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Name11"); })) << s.text();
  s.send(wheel(false) + wheel(false) + wheel(true));
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Name12"); })) << s.text();
  s.send(press(kLeft, 40, 24) + release(kLeft, 40, 24));  // the footer: nothing to choose
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Name14"));
  ASSERT_TRUE(s.waitForText("Record will be Changed")) << s.text();
  EXPECT_TRUE(shows(s, "Last name: Name14")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "Record will be Changed")) << s.text();

  // A form field: the cursor goes where the click points (past the text:
  // to its end), and typing goes in there.
  s.send("Y");  // the locator: Young is on the page
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Young"));
  ASSERT_TRUE(s.waitForText("First name: Yves")) << s.text();
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "First name: Yves", 17));
  s.send("-Ann");
  ASSERT_TRUE(s.waitForText("First name: Yves-Ann")) << s.text();
  s.send(kF10);
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Yves-Ann"); })) << s.text();

  // The chooser's choices, then the viewer, which the wheel scrolls.
  s.send(click(kRight));
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Menu of reports"));
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "by Last name"));
  ASSERT_TRUE(s.waitForText("Please choose a destination")) << s.text();
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Screen"));
  ASSERT_TRUE(s.waitForText(":CON")) << s.text();
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Press <Enter> to begin"));
  ASSERT_TRUE(s.waitForText("Rows 1-23")) << s.text();
  s.send(wheel(false) + wheel(false) + wheel(false) + wheel(true));
  ASSERT_TRUE(s.waitForText("Rows 3-25")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(s.waitForText("REPORT MENU")) << s.text();
  s.send(click(kRight));  // out of the menus and the program
  s.send(click(kRight));
  s.send(click(kRight));
  ASSERT_TRUE(s.waitForText("Quit-Exit")) << s.text();
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Quit-Exit"));
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);
  std::string out;
  ASSERT_EQ(inst.tool({"export", "DIRECT", "--key", "DIR:BY_LASTNAME"}, "", &out), 0);
  EXPECT_NE(out.find("Young,Yves-Ann"), std::string::npos) << out;
}

TEST(MouseEndToEnd, ACalendarCellOpensItsDayAndTheWheelTurnsTheMonths) {
  ASSERT_TRUE(std::filesystem::exists(kLibFaketime)) << "faketime is missing: scripts/install-deps";
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  // Thursday 15 January 2026.
  PtySession s({QUARV3_PATH}, clockFrom(inst, "2026-01-15 10:00:00"));
  ASSERT_NO_FATAL_FAILURE(signOn(s));
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Calendar"));
  ASSERT_NO_FATAL_FAILURE(clickOn(s, "Add/Change Appointments"));
  ASSERT_TRUE(s.waitForText("ENTER to Select")) << s.text();
  ASSERT_TRUE(waitForCells(s, 6, 1, "J")) << s.text();
  s.send(wheel(false));
  ASSERT_TRUE(waitForCells(s, 6, 1, "F")) << s.text();  // FEBRUARY
  s.send(wheel(true) + wheel(true));
  ASSERT_TRUE(waitForCells(s, 6, 1, "D")) << s.text();  // DECEMBER 2025
  s.send(wheel(false));
  ASSERT_TRUE(waitForCells(s, 6, 1, "J")) << s.text();
  ASSERT_TRUE(waitForCells(s, 10, 26, "    13    ")) << s.text();
  s.send(press(kLeft, 30, 12) + release(kLeft, 30, 12));  // the 13th's afternoon row
  ASSERT_TRUE(s.waitForText("Appointments for:")) << s.text();
  EXPECT_TRUE(waitForCells(s, 3, 3, "Date:  1/13/26")) << s.text();
  // Out one screen at a time: the month throws away keys typed ahead, and
  // the day leaves its help line showing.
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "Appointments for:")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(s.waitForText("CALENDAR/APPOINTMENT MENU")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "CALENDAR/APPOINTMENT MENU")) << s.text();
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);
}

TEST(MouseEndToEnd, ClicksAndMotionActAsKeysAndNothingIsLeftOn) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  ASSERT_NO_FATAL_FAILURE(setMouse(inst, "on"));  // the keystroke kit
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
  ASSERT_NO_FATAL_FAILURE(setMouse(inst, "off"));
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
