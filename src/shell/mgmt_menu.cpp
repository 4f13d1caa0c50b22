// MGMT_MENU: the file management menu, with the report menu under it.
#include "browse/browse_lists.h"
#include "data/globals.h"
#include "shell/menus.h"

namespace quarv {
namespace {

Text<32> choice;

// Nine items on every second row from 5 end on row 21, just inside the frame of 22 rows; a tenth
// would need a taller window.
const Screen kMgmtMenu = menu::pullDown(
    22, 35, 4, 5, 0x1F, "FILE MANAGEMENT MENU", "FILEMENU", 5, 8,
    {"Find by Last name", "Find by Location", "Find by Department", "Find by Employment status",
     "Find by Phone number", "Find by Misc other numbers", "Find Reference info", "Menu of reports",
     "Return to main menu"},
    &choice, true);

}  // namespace

void MGMT_MENU() {
  // A label added above needs its handler at the same position here. REPORTS runs its own cycle
  // inside this one, and its return resumes this menu.
  menu::run({.name = "MGMT_MENU",
             .level = [] { return GLO.LVL_BROWSE; },
             .screen = kMgmtMenu,
             .items = {SHO_LASTNAME, SHO_LOCATION, SHO_DEPART, SHO_EMPSTAT, SHO_PHONE, SHO_MISCNBRS,
                       SHO_REFER, REPORTS, nullptr},
             .arrowsLeave = true});
}

}  // namespace quarv
