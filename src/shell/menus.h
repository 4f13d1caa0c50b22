// The six menus: the main menu bar along the top of the screen and the
// pull-down menus under it. Each is a procedure without parameters that
// opens its window, checks the level through CHKLOG (logging the entry
// under its own name), lets the user pick an item with the bar, calls
// what the item names, and returns when the user backs out.
//
//   MENU         WINDOW             LEVEL          HELP      LETTER
//   MAIN_MENU    7 x 80 at 1, 1     GLO.LVL_BROWSE MAINMENU  chooses
//   OPERATORMNU  14 x 33 centred    GLO.LVL_BROWSE -         moves the bar
//   MGMT_MENU    22 x 35 at 4, 5    GLO.LVL_BROWSE FILEMENU  chooses
//   REPORTS      20 x 33 at 4, 8    7              REPORTMN  chooses
//   SHO_ADDR     17 x 32 at 4, 18   GLO.LVL_BROWSE FILEMENU  moves the bar
//   CALENDAR     11 x 40 centred    6              -         moves the bar
//
// Every menu but CALENDAR keeps the text of the item chosen last in a
// choice variable of its own for the whole run, so that the bar starts
// there at the next call. Left and Right in MGMT_MENU and REPORTS close
// the menu and make the menu below receive the arrow and Down (PUTKBD),
// which in the main bar opens the neighbouring pull-down.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "services/screen/screen.h"
#include "services/values/fields.h"

namespace quarv {

void MAIN_MENU();
void OPERATORMNU();
void MGMT_MENU();
void REPORTS();
void SHO_ADDR();
void CALENDAR();

// --- Shared by the menu files ----------------------------------------------

namespace menu {

// A menu of three fields (two pass-through fields, then the menu field)
// and the input cycle that MAIN_MENU, OPERATORMNU, MGMT_MENU, REPORTS and
// SHO_ADDR share.
struct Cycle {
  std::string_view name;                     // GLO.MENUCHOICE at entry
  std::function<Byte()> level;               // GLO.NEEDLEVEL at entry
  const Screen& screen;                      // fields: Pass, Pass, Menu
  std::vector<std::function<void()>> items;  // one per item; empty: leave the menu
  bool arrowsLeave = false;                  // Left and Right close the menu through PUTKBD
  bool forgetKey = false;                    // CLRKCD when field 1 ends with a key other than Esc
  bool downIsEnter = false;                  // Down arrives as Enter while ACCEPT waits
};

void run(const Cycle& menu);

// A pull-down window: frame, title on row 2, divider on row 3, the two
// pass-through fields, then the items (every second row from firstRow, at
// column col) as the menu field.
Screen pullDown(int rows, int cols, int row, int col, std::uint8_t attr, std::string_view title,
                std::string_view help, int firstRow, int itemCol,
                const std::vector<std::string_view>& items, Text<32>* choice, bool chooseOnLetter);

// The row or column at which a window of `size` cells is centred on a
// display of `total` cells.
constexpr int centred(int total, int size) { return (total - size) / 2 + 1; }

}  // namespace menu
}  // namespace quarv
