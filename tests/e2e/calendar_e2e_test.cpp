// The calendar in the real program, with its clock set (faketime): from
// the main menu to a day, two appointments typed, F10, and the month's cell
// showing the count; the file holds them.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;

// Wait until the cursor stands at the row and column: the screen is ready
// for the next keys (each input pass throws away keys typed ahead).
bool waitForCursor(PtySession& s, int row, int col) {
  return s.waitFor([&] { return s.screen().cursorRow() == row && s.screen().cursorCol() == col; });
}

TEST(CalendarEndToEnd, FromTheMainMenuToADayAndBackWithTheCounts) {
  ASSERT_TRUE(std::filesystem::exists(kLibFaketime)) << "faketime is missing: scripts/install-deps";
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");

  // Thursday 15 January 2026.
  PtySession s({QUARV3_PATH}, clockFrom(inst, "2026-01-15 10:00:00"));
  ASSERT_NO_FATAL_FAILURE(signOn(s));
  s.send("c");  // "Calendar"
  ASSERT_TRUE(s.waitForText("CALENDAR/APPOINTMENT MENU")) << s.text();
  s.send(kEnter);  // "Add/Change Appointments"
  ASSERT_TRUE(s.waitForText("ENTER to Select")) << s.text();
  // A frame may arrive in pieces: wait for each part looked at.
  EXPECT_TRUE(waitForCells(s, 6, 1, "J") && waitForCells(s, 8, 1, "N")) << s.text();
  ASSERT_TRUE(waitForCells(s, 10, 48, "    15    ")) << s.text();  // today's cell, under the bar
  EXPECT_TRUE(s.waitFor([&] {
    auto bar = s.screen().look(10, 48);
    return bar.bg == 0 && bar.fg == 7;
  })) << "the bar (light grey on black) is on today";

  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("Appointments for:")) << s.text();
  EXPECT_TRUE(waitForCells(s, 3, 3, "Date:  1/15/26")) << s.text();
  ASSERT_TRUE(waitForCursor(s, 5, 9)) << s.text();
  s.send("Dentist\r");
  ASSERT_TRUE(waitForCursor(s, 6, 9)) << s.text();
  s.send("Lunch with Eve");
  ASSERT_TRUE(waitForCells(s, 6, 9, "Lunch with Eve")) << s.text();
  s.send(kF10);

  ASSERT_TRUE(s.waitForText("ENTER to Select")) << s.text();
  EXPECT_TRUE(waitForCells(s, 11, 48, "2 APPT AM ")) << s.text();
  EXPECT_TRUE(waitForCells(s, 12, 48, "          ")) << s.text();
  s.send(kEsc);  // the month, the calendar menu, the main menu
  ASSERT_TRUE(s.waitForText("CALENDAR/APPOINTMENT MENU")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "CALENDAR/APPOINTMENT MENU")) << s.text();
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);

  std::string csv;
  ASSERT_EQ(inst.tool({"export", "APPTS"}, "", &csv), 0);
  EXPECT_NE(csv.find("Dentist"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Lunch with Eve"), std::string::npos) << csv;
}

}  // namespace
}  // namespace quarv
