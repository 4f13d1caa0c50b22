// MAIN_MENU: the menu bar over the top seven rows. Leaving it ends the
// program.
#include "data/globals.h"
#include "services/values/display.h"
#include "shell/menus.h"

namespace quarv {
namespace {

// Has to be declared above kMainMenu, whose menu field is given it while the screen is built.
Text<32> choice;

// The two Pass entries must stay ahead of the Menu: menu::run takes the menu to be field 3 and
// leaves on Esc only from field 1.
const Screen kMainMenu{.rows = 7,
                       .cols = kCols,
                       .row = 1,
                       .col = 1,
                       .attr = 0x1F,
                       .help = "MAINMENU",
                       .items = {
                           Box{.rows = 7, .cols = kCols, .line = Line::Double},
                           Divider{.row = 5, .col = 1, .length = kCols},
                           Label{.row = 2, .col = 5, .text = "QUARVIN-SINGLE USER/LAPTOP"},
                           Label{.row = 2, .col = 52, .text = "VERSION   Version 2.0S"},
                           Label{.row = 3, .col = 62, .text = "F1"},
                           Label{.row = 3, .col = 65, .text = "for Help"},
                           Label{.row = 4, .col = 56, .text = "ESC"},
                           Label{.row = 4, .col = 60, .text = "to backspace menus"},
                           Pass{.row = 6, .col = 3},
                           Pass{.row = 6, .col = 3},
                           Menu{.items = {{6, 3, "Operator scan"},
                                          {6, 20, "Management menu"},
                                          {6, 40, "Calendar"},
                                          {6, 53, "Contact Info"},
                                          {6, 70, "Quit-Exit"}},
                                .choice = choice,
                                .chooseOnLetter = true},
                       }};

}  // namespace

// Bar items and procedures pair by position: Calendar, item 3, runs the entry at index 2, so a new
// item needs its procedure in the same place. The empty fifth entry makes menu::run return. Down
// stands for Enter only while the bar waits for input; menu::run restores it before calling an
// item, so the pull-downs get a plain Down.
void MAIN_MENU() {
  menu::run({.name = "MAIN_MENU",
             .level = [] { return GLO.LVL_BROWSE; },
             .screen = kMainMenu,
             .items = {OPERATORMNU, MGMT_MENU, CALENDAR, SHO_ADDR, nullptr},
             .downIsEnter = true});
}

}  // namespace quarv
