// The six menus: their screens, the bar, the keys that move it, choose and
// leave, the levels they need and the access-log record of every entry.
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/direct.h"
#include "security/signon_fixture.h"
#include "services/screen/dialogs.h"

namespace quarv::test {
namespace {

using key::Down;
using key::Enter;
using key::Esc;
using key::Home;
using key::Left;
using key::Right;

// Where the windows' texts are on the screen.
constexpr int kBarRow = 6;
// Rows and columns count from 1, and these name the first item. The following items stand two rows
// apart, so item n (from 0) is at the first row + 2n.
constexpr int kOperatorItemRow = 11, kOperatorItemCol = 31;  // window at 6, 24
constexpr int kMgmtItemRow = 8, kMgmtItemCol = 12;           // window at 4, 5
constexpr int kCalendarItemRow = 14, kCalendarItemCol = 30;  // window at 8, 21

// MAIN_MENU would wait for keys without end, so most tests let the script run dry and look at the
// screen left behind. Tests of the ways out expect a normal return instead.
class Menus : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    install({});
    GLO.USERID = "JSMITH";
    // A lower number means more rights. Level 5 opens each of the menus, so a test of refusal has
    // to set a higher number itself.
    GLO.USERLEVEL = 5;
  }
  // Runs the main menu until the script is used up; the terminal then
  // shows what the user saw while the program waited for the next key.
  void runMainMenuToTheEnd() { EXPECT_THROW(MAIN_MENU(), HeadlessTerminal::ScriptExhausted); }
  // The screen is converted to UTF-8 before the search. Only what is visible now counts, not what
  // was shown earlier in the run.
  bool shows(std::string_view text) const {
    return utf8(term.text()).find(text) != std::string::npos;
  }
  // The access log as "MENUCHOICE|DENIED|DENIEDLEVEL".
  std::vector<std::string> entries() {
    // The log is read from its beginning each time, so a test that runs the menu more than once
    // finds the entries of its earlier runs too.
    std::vector<std::string> out;
    for (const LogRecord& r : logRecords()) {
      EXPECT_EQ(r.USERID.str(), "JSMITH");
      EXPECT_EQ(r.ACT.str(), "");  // entering a menu has no action
      out.push_back(r.MENUCHOICE.str() + "|" + r.DENIED.str() + "|" +
                    std::to_string(static_cast<int>(r.DENIEDLEVEL)));
    }
    return out;
  }
  using Entries = std::vector<std::string>;
};

TEST_F(Menus, MainMenuScreen) {
  // A menu may open with its bar where it was last, so Home gives a known start. The run then ends
  // while the menu waits for its next key.
  term.key(Home);
  runMainMenuToTheEnd();
  EXPECT_EQ(
      utf8(term.row(1)), "╔" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }() + "╗");
  // substr counts from 0 and the screen from 1, so position 4 is column 5.
  EXPECT_EQ(term.row(2).substr(4, 26), "QUARVIN-SINGLE USER/LAPTOP");
  EXPECT_EQ(term.row(2).substr(51, 22), "VERSION   Version 2.0S");
  EXPECT_EQ(term.row(3).substr(61, 11), "F1 for Help");
  EXPECT_EQ(term.row(4).substr(55, 22), "ESC to backspace menus");
  EXPECT_EQ(utf8(term.row(5).substr(0, 2)), "╠═");
  EXPECT_EQ(utf8(term.row(7).substr(79, 1)), "╝");
  const struct {
    int col;
    const char* text;
  } items[] = {{3, "Operator scan"},
               {20, "Management menu"},
               {40, "Calendar"},
               {53, "Contact Info"},
               {70, "Quit-Exit"}};
  for (auto i : items) {
    EXPECT_EQ(term.row(kBarRow).substr(i.col - 1, std::string(i.text).size()), i.text);
    // The bar's item has attribute 0x70, black on light grey. The others have 0x1E, yellow on
    // blue.
    EXPECT_EQ(term.attr(kBarRow, i.col), i.col == 3 ? 0x70 : 0x1E) << i.text;
  }
  EXPECT_EQ(term.attr(2, 5), 0x1F);
  EXPECT_EQ(term.attr(1, 1), 0x1F);
  EXPECT_EQ(term.row(8), std::string(80, ' '));  // the bar covers rows 1 to 7 only
  // Entering the menu logs one record, and moving the bar adds none.
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU||0"}));
}

TEST_F(Menus, PullDownWindows) {
  // The calendar menu needs level 6 and the report menu 7, so 6 is the highest number that opens
  // all five windows.
  GLO.USERLEVEL = 6;
  const struct {
    const char* title;
    // In the report case the first "m" opens the management menu from the bar and the second
    // chooses "Menu of reports" there at once. For the contact menu, End goes to Quit-Exit and
    // Left steps back one item.
    std::vector<int> keys;     // from the main bar
    int row, col, rows, cols;  // the window
    std::uint8_t attr;
    int titleCol, itemRow, itemCol;
    std::vector<const char*> items;
  } cases[] = {
      {"OPERATOR MENU",
       {Home, Enter},
       6,
       24,
       14,
       33,
       0x1F,
       34,
       11,
       31,
       {"Phone directory by name", "Misc other numbers", "Show reference info",
        "Return to main menu"}},
      {"FILE MANAGEMENT MENU",
       {Home, 'm'},
       4,
       5,
       22,
       35,
       0x1F,
       12,
       8,
       12,
       {"Find by Last name", "Find by Location", "Find by Department", "Find by Employment status",
        "Find by Phone number", "Find by Misc other numbers", "Find Reference info",
        "Menu of reports", "Return to main menu"}},
      {"REPORT MENU",
       {Home, 'm', 'm'},
       4,
       8,
       20,
       33,
       0x1F,
       19,
       8,
       15,
       {"by Last name", "by Department", "by Phone number", "by Location", "by Employment Status",
        "by misc other numbers", "by reference information", "Return to prior menu"}},
      {"CONTACT INFORMATION MENU",
       {Home, key::End, Left, Enter},
       4,
       18,
       17,
       32,
       0x07,
       22,
       10,
       24,
       {"Show by Last name", "Show by Company name", "Report by Last name",
        "Report by Company name", "Return to main menu"}},
      {"CALENDAR/APPOINTMENT MENU",
       {Home, 'c'},
       8,
       21,
       11,
       40,
       0x1F,
       28,
       14,
       30,
       {"Add/Change Appointments", "Return to main menu"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    term.clearScript();
    // The added Home puts the opened window's bar on its first item, as the attribute check below
    // expects.
    term.keys(c.keys).key(Home);
    runMainMenuToTheEnd();
    // The sizes include the frame. The operator menu at row 6 with 14 rows ends at row 19, and at
    // column 24 with 33 columns it ends at column 56.
    int last = c.row + c.rows - 1, right = c.col + c.cols - 1;
    EXPECT_EQ(utf8(term.row(c.row).substr(c.col - 1, 1)), "╔");
    EXPECT_EQ(utf8(term.row(last).substr(right - 1, 1)), "╝");
    EXPECT_EQ(utf8(term.row(c.row + 2).substr(c.col - 1, 1)), "╠");
    EXPECT_EQ(utf8(term.row(c.row + 2).substr(right - 1, 1)), "╣");
    EXPECT_EQ(term.row(c.row + 1).substr(c.titleCol - 1, std::string(c.title).size()), c.title);
    EXPECT_EQ(term.attr(c.row, c.col), c.attr);
    EXPECT_EQ(term.attr(c.row + 1, c.col + 1), c.attr);
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      int r = c.itemRow + 2 * static_cast<int>(i);
      EXPECT_EQ(term.row(r).substr(c.itemCol - 1, std::string(c.items[i]).size()), c.items[i]);
      EXPECT_EQ(term.attr(r, c.itemCol), i == 0 ? 0x70 : 0x1E) << c.items[i];
    }
  }
}

TEST_F(Menus, AKeyFromBeforeTheMenuIsNoAnswerToIt) {
  // The menu must not take this old Esc as its own input. If it did, MAIN_MENU would return at
  // once and no ScriptExhausted would be thrown.
  setLastKey(Esc);  // as left by the sign-on's last prompt
  term.key(Home);
  runMainMenuToTheEnd();
  EXPECT_TRUE(shows("QUARVIN-SINGLE USER/LAPTOP"));
}

TEST_F(Menus, WaysOutOfTheMainMenu) {
  const struct {
    const char* name;
    std::vector<int> keys;
  } cases[] = {
      {"Esc", {Esc}},
      {"Quit-Exit", {key::End, Enter}},
      {"Down on Quit-Exit", {key::End, Down}},
      {"a typed Q chooses Quit-Exit at once", {'q'}},
      {"Ctrl-Esc", {key::CtrlEsc}},
      {"Up comes back to the bar, then Esc", {key::Up, Esc}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    term.clearScript();
    term.keys(c.keys);
    // A normal return shows that the menu was left, since a menu still waiting would throw
    // ScriptExhausted. With no keys left over, it was also not left too early.
    EXPECT_NO_THROW(MAIN_MENU());
    EXPECT_EQ(term.keysLeft(), 0u);
  }
}

TEST_F(Menus, LeftAndRightWrapAlongTheBar) {
  const struct {
    std::vector<int> keys;
    // The column names the item expected under the bar: 3 is Operator scan, 40 Calendar and 70
    // Quit-Exit.
    int col;
  } cases[] = {{{Home, Left}, 70},
               {{Home, Left, Right}, 3},
               {{key::End, Right}, 3},
               {{Home, Right, Right}, 40}};
  for (const auto& c : cases) {
    term.clearScript();
    term.keys(c.keys);
    runMainMenuToTheEnd();
    EXPECT_EQ(term.attr(kBarRow, c.col), 0x70) << c.col;
  }
}

TEST_F(Menus, ATypedLetterInTheBarOpensItsMenuAtOnce) {
  for (int letter : {'m', 'M'}) {
    term.clearScript();
    term.key(Home).key(letter);
    runMainMenuToTheEnd();
    EXPECT_TRUE(shows("FILE MANAGEMENT MENU")) << char(letter);
  }
  // Both runs write to the same log, so the pair of entries appears twice.
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU||0", "MGMT_MENU||0", "MAIN_MENU||0", "MGMT_MENU||0"}));
}

TEST_F(Menus, ATypedLetterInTheOperatorMenuOnlyMovesTheBar) {
  term.key(Home).key(Enter).key(Home).key('M');
  runMainMenuToTheEnd();
  EXPECT_TRUE(shows("OPERATOR MENU"));
  // "M" moves the bar from the first item at row 11 to the second at row 13. On the main bar and
  // in the management menu the same letter would run the item at once.
  EXPECT_EQ(term.row(kOperatorItemRow + 2).substr(kOperatorItemCol - 1, 18), "Misc other numbers");
  EXPECT_EQ(term.attr(kOperatorItemRow + 2, kOperatorItemCol), 0x70);
  EXPECT_EQ(term.attr(kOperatorItemRow, kOperatorItemCol), 0x1E);
  EXPECT_FALSE(shows("not yet available"));  // nothing was opened
  EXPECT_EQ(term.beeps(), 0);
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU||0", "OPERATORMNU||0"}));
}

TEST_F(Menus, ALetterThatNoItemBeginsWithBeeps) {
  term.key(Home).key('z');
  runMainMenuToTheEnd();
  EXPECT_EQ(term.beeps(), 1);
  // A letter without an item leaves the bar where it was.
  EXPECT_EQ(term.attr(kBarRow, 3), 0x70);
}

TEST_F(Menus, LeftAndRightInTheManagementMenuOpenTheNeighbours) {
  GLO.USERLEVEL = 6;  // the calendar menu needs 6
  // The arrows follow the order of the main bar, where Management menu stands between Operator
  // scan and Calendar. The management window closes before its neighbour opens.
  const struct {
    int arrow;
    const char* opened;
    const char* title;
  } cases[] = {{Left, "OPERATORMNU", "OPERATOR MENU"},
               {Right, "CALENDAR", "CALENDAR/APPOINTMENT MENU"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    term.clearScript();
    term.key(Home).key('m').key(c.arrow);
    runMainMenuToTheEnd();
    EXPECT_TRUE(shows(c.title));
    EXPECT_FALSE(shows("FILE MANAGEMENT MENU"));
    auto log = entries();
    ASSERT_GE(log.size(), 3u);
    // Only the last three entries are compared, because the second case finds those of the first
    // before its own.
    EXPECT_EQ((Entries{log.end() - 3, log.end()}),
              (Entries{"MAIN_MENU||0", "MGMT_MENU||0", std::string(c.opened) + "||0"}));
  }
}

TEST_F(Menus, LeftInTheReportMenuPassesThroughTheManagementMenu) {
  term.key(Home).key('m').key('m').key(Left);
  runMainMenuToTheEnd();
  EXPECT_TRUE(shows("OPERATOR MENU"));
  EXPECT_FALSE(shows("REPORT MENU"));
  EXPECT_FALSE(shows("FILE MANAGEMENT MENU"));
  // The management menu is not logged a second time: Left passes through it on the way to the
  // operator menu without entering it anew.
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU||0", "MGMT_MENU||0", "REPORTS||0", "OPERATORMNU||0"}));
}

TEST_F(Menus, LevelEightIsRefusedTheReportMenu) {
  GLO.USERLEVEL = 8;
  term.key(Home).key('m').key('m').key(Enter);  // the last key leaves the denial notice
  std::string notice;
  // The screen is captured while one key, the Enter that closes the notice, is still unread. At
  // the end of the run the notice is already gone.
  term.when(1, [&] { notice = utf8(screenText()); });
  runMainMenuToTheEnd();
  EXPECT_NE(notice.find("a higher level of authorization!"), std::string::npos);
  EXPECT_TRUE(shows("FILE MANAGEMENT MENU"));  // still open
  EXPECT_FALSE(shows("REPORT MENU"));
  // A refused entry is logged with the level that was needed, 7, and not with the user's level 8.
  // The entries of opened menus carry 0.
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU||0", "MGMT_MENU||0", "REPORTS|DENIED|7"}));
}

TEST_F(Menus, TheCalendarMenuNeedsLevelSix) {
  const struct {
    int level;
    bool opens;
    const char* logged;
  } cases[] = {{7, false, "CALENDAR|DENIED|6"}, {6, true, "CALENDAR||0"}, {1, true, "CALENDAR||0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    GLO.USERLEVEL = static_cast<Byte>(c.level);
    term.clearScript();
    term.key(Home).key('c');
    // Only the refused case shows a notice that needs a key. If the menu had opened, this Enter
    // would run its first item.
    if (!c.opens) term.key(Enter);  // leaves the denial notice
    runMainMenuToTheEnd();
    EXPECT_EQ(shows("CALENDAR/APPOINTMENT MENU"), c.opens);
    EXPECT_EQ(entries().back(), c.logged);
  }
}

TEST_F(Menus, ALevelAboveNineIsRefusedTheMainMenu) {
  GLO.USERLEVEL = 10;
  term.key(Enter);  // leaves the denial notice
  // After the notice MAIN_MENU returns by itself, without showing a bar that waits for keys.
  EXPECT_NO_THROW(MAIN_MENU());
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU|DENIED|9"}));
}

TEST_F(Menus, AfterAnItemTheMenuStaysOpenWithTheBarOnIt) {
  // "Menu of reports", Esc in what it opened; then out of the menu and
  // into it again.
  term.key(Home).key('m').key(Home).key(key::End).key(key::Up).key(Enter).key(Esc);
  // Esc closes the management menu. Enter opens it again, because the main bar still stands on
  // Management menu.
  term.key(Esc).key(Enter);
  bool open = false;
  std::uint8_t bar = 0;
  // With two keys left, the Esc in the report menu has been handled and the management menu waits
  // again. Its eighth item, "Menu of reports", is at row 8 + 2 * 7 = 22.
  term.when(2, [&] {
    open = utf8(screenText()).find("FILE MANAGEMENT MENU") != std::string::npos;
    bar = term.attr(kMgmtItemRow + 14, kMgmtItemCol);
  });
  runMainMenuToTheEnd();
  EXPECT_TRUE(open);
  EXPECT_EQ(bar, 0x70);
  // The bar starts where it was last.
  EXPECT_EQ(term.row(kMgmtItemRow + 14).substr(kMgmtItemCol - 1, 15), "Menu of reports");
  EXPECT_EQ(term.attr(kMgmtItemRow + 14, kMgmtItemCol), 0x70);
  EXPECT_EQ(term.attr(kMgmtItemRow, kMgmtItemCol), 0x1E);
  // Coming back from the report menu adds no entry for the management menu. The last one comes
  // from opening it again with Enter.
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU||0", "MGMT_MENU||0", "REPORTS||0", "MGMT_MENU||0"}));
}

TEST_F(Menus, LeavingABrowseListWithEscKeepsItsMenuOpen) {
  DIRECT.setPassword("");
  // The file is created in the test's own directory and gets one record, so that the list has a
  // name to show.
  DIRECT.setPath((dir_ / "DIRECT.DAT").string());
  DIRECT.CREATE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  // The buffer is cleared first so that nothing left in it is stored along with the two names.
  DIRECT.clearBuffer();
  DIR.LASTNAME = "SMITH";
  DIR.FIRSTNAM = "ANNA";
  DIRECT.ADD();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  // "Find by Last name", then Esc in the list.
  term.key(Home).key('m').key(Home).key(Enter);
  bool listShown = false;
  term.key(Esc);
  // The list is checked before the last Esc is read, since that key closes it and the final screen
  // shows only the menu.
  term.when(1, [&] { listShown = utf8(screenText()).find("SMITH") != std::string::npos; });
  runMainMenuToTheEnd();
  DIRECT.CLOSE();
  EXPECT_TRUE(listShown);
  EXPECT_TRUE(shows("FILE MANAGEMENT MENU"));
  EXPECT_EQ(term.attr(kMgmtItemRow, kMgmtItemCol), 0x70);
  EXPECT_EQ(entries(), (Entries{"MAIN_MENU||0", "MGMT_MENU||0", "SHO_LASTNAME||0"}));
}

TEST_F(Menus, TabAndCtrlEnterRunTheBarsItem) {
  // Shift-Tab runs the item as Tab does; on the main bar it does not move backwards.
  for (int k : {key::Tab, key::CtrlEnter, key::ShiftTab}) {
    SCOPED_TRACE(k);
    term.clearScript();
    term.key(Home).key(k);
    runMainMenuToTheEnd();
    EXPECT_TRUE(shows("OPERATOR MENU"));
  }
}

// After the item of a Tab, Shift-Tab or Ctrl-Enter returns, input is back
// on the bar: Esc in the operator menu leaves only the operator menu.
TEST_F(Menus, AfterTheItemOfATabKeyTheBarTakesInputAgain) {
  for (int k : {key::Tab, key::ShiftTab, key::CtrlEnter}) {
    SCOPED_TRACE(k);
    term.clearScript();
    // Esc closes the operator menu and Right then moves the bar from column 3 to column 20. If Esc
    // had left the main menu too, the run would return instead of using up the script.
    term.key(Home).key(k).key(Esc).key(Right);
    runMainMenuToTheEnd();
    EXPECT_FALSE(shows("OPERATOR MENU"));
    EXPECT_EQ(term.attr(kBarRow, 20), 0x70) << "the bar moved on to Management menu";
  }
}

TEST_F(Menus, TheCalendarMenu) {
  GLO.USERLEVEL = 6;
  const struct {
    const char* name;
    std::vector<int> keys;
    // With two items the bar can stand at row 14 or row 16.
    int barRow;  // 0: the menu is closed
  } cases[] = {
      {"starts on its first item", {}, kCalendarItemRow},
      {"Tab moves the bar", {key::Tab}, kCalendarItemRow + 2},
      {"Shift-Tab wraps", {key::ShiftTab}, kCalendarItemRow + 2},
      {"a letter only moves", {'r'}, kCalendarItemRow + 2},
      {"Ctrl-Enter runs nothing", {key::CtrlEnter}, kCalendarItemRow},
      {"Esc closes it", {Esc}, 0},
      {"the last item closes it", {Down, Enter}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    term.clearScript();
    // No Home follows the "c". The earlier cases leave the bar on the second item, yet each case
    // starts on the first, so this menu does not remember its bar as the management menu does.
    term.key(Home).key('c').keys(c.keys);
    runMainMenuToTheEnd();
    EXPECT_EQ(shows("CALENDAR/APPOINTMENT MENU"), c.barRow != 0);
    if (c.barRow) {
      EXPECT_EQ(term.attr(c.barRow, kCalendarItemCol), 0x70);
    }
  }
}

TEST_F(Menus, F1ShowsTheMenusHelp) {
  {
    // The inner block closes the stream, so the text is completely written before the menu reads
    // it.
    std::ofstream help("QUARV.HLP");
    help << "[MAINMENU]\nThe main menu bar.\n[FILEMENU]\nThe file management menu.\n";
  }
  setHelpFile("QUARV.HLP");
  term.key(Home).key(key::F(1));
  runMainMenuToTheEnd();
  EXPECT_TRUE(shows("The main menu bar."));
  term.clearScript();
  // F1 must show the topic of the menu that has the input, here the open window and not the bar
  // behind it.
  term.key(Home).key('m').key(key::F(1));
  runMainMenuToTheEnd();
  EXPECT_TRUE(shows("The file management menu."));
  setHelpFile("");
}

}  // namespace
}  // namespace quarv::test
