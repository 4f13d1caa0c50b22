// SHO_ADDR: the contact information menu, the address book's lists and
// reports.
#include "browse/browse_lists.h"
#include "data/globals.h"
#include "reports/reports.h"
#include "shell/menus.h"

namespace quarv {
namespace {

Text<32> choice;

// The 24-character title starts at column (32 - 24) / 2 + 1 = 5, and the five items take rows 7 to
// 15 of 17.
const Screen kContactMenu =
    menu::pullDown(17, 32, 4, 18, 0x07, "CONTACT INFORMATION MENU", "FILEMENU", 7, 7,
                   {"Show by Last name", "Show by Company name", "Report by Last name",
                    "Report by Company name", "Return to main menu"},
                   &choice, false);

}  // namespace

void SHO_ADDR() {
  // Lists and reports follow the order of the labels; the empty last entry returns to the calling
  // menu.
  menu::run({.name = "SHO_ADDR",
             .level = [] { return GLO.LVL_BROWSE; },
             .screen = kContactMenu,
             .items = {SHO_LAST, SHO_COMPANY, RPT_ADDRLAST, RPT_ADDRCOMP, nullptr},
             .forgetKey = true});
}

}  // namespace quarv
