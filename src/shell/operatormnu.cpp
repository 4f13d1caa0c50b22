// OPERATORMNU: the operator's lists.
#include "browse/browse_lists.h"
#include "data/globals.h"
#include "services/screen/console.h"
#include "services/values/display.h"
#include "shell/menus.h"

namespace quarv {
namespace {

Text<32> choice;

// The items fall on window rows 6, 8, 10 and 12 of 14, so a fifth would land on the bottom frame.
const Screen kOperatorMenu = menu::pullDown(
    14, 33, menu::centred(kRows, 14), menu::centred(kCols, 33), 0x1F, "OPERATOR MENU", "", 6, 8,
    {"Phone directory by name", "Misc other numbers", "Show reference info", "Return to main menu"},
    &choice, false);

}  // namespace

// The procedures pair with the item texts by position; the empty fourth one makes menu::run
// return.
void OPERATORMNU() {
  menu::run({.name = "OPERATORMNU",
             .level = [] { return GLO.LVL_BROWSE; },
             .screen = kOperatorMenu,
             .items = {SHO_DIRECTRY, SHO_MISCNBRS, SHO_REFER, nullptr},
             .forgetKey = true});
}

}  // namespace quarv
