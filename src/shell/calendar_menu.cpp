// CALENDAR: the calendar menu. Two fields (a pass-through field and the
// menu field), its own alerted keys, no choice variable: the bar always
// starts on the first item. Its level is its own number, not a setting.
#include "calendar/calendar.h"
#include "data/globals.h"
#include "security/chklog.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/display.h"
#include "services/values/keys.h"
#include "shell/menus.h"

namespace quarv {
namespace {

constexpr Byte kLevel = 6;
constexpr int kMenuField = 2;

Screen calendarScreen() {
  Screen s = menu::pullDown(11, 40, menu::centred(kRows, 11), menu::centred(kCols, 40), 0x1F,
                            "CALENDAR/APPOINTMENT MENU", "", 7, 10,
                            {"Add/Change Appointments", "Return to main menu"}, nullptr, false);
  // One pass-through field before the menu field, not two.
  for (auto it = s.items.begin(); it != s.items.end(); ++it) {
    if (std::holds_alternative<Pass>(*it)) {
      s.items.erase(it);
      break;
    }
  }
  return s;
}

const Screen kCalendarMenu = calendarScreen();

}  // namespace

void CALENDAR() {
  GLO.MENUCHOICE = "CALENDAR";
  GLO.NEEDLEVEL = kLevel;
  OpenScreen scr(kCalendarMenu);
  hideCursor();
  if (CHKLOG() == 1) return;
  setLastKey(0);  // a key from before the menu is no answer to it

  for (;;) {
    clearAlerts();
    alert(key::Esc);
    alert(key::CtrlEsc);
    alert(key::CtrlEnter);
    scr.accept();
    int k = lastKey();
    if (k == key::CtrlEsc || k == key::Esc) return;
    if (k == key::CtrlEnter) {
      scr.take();
      scr.select(kMenuField);
      continue;
    }
    if (scr.field() == 1) {
      scr.select(kMenuField);
      continue;
    }
    switch (scr.choice()) {
      case 1:
        SHOW_CALNDAR();
        break;
      case 2:
        return;
      default:
        break;
    }
  }
}

}  // namespace quarv
