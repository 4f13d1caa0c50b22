// The input cycle of the menus and the shape of their pull-down windows.
#include "shell/menus.h"

#include <string>

#include "data/globals.h"
#include "extensions/keyboard_stuffing.h"
#include "security/chklog.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv::menu {
namespace {

constexpr int kMenuField = 3;

// The keystrokes Left, Down and Right, Down as BIOS keyboard words: a 0,
// the scan code, the character code.
constexpr std::string_view kLeftDown{"\x00\x4B\x00\x00\x50\x00", 6};
constexpr std::string_view kRightDown{"\x00\x4D\x00\x00\x50\x00", 6};

}  // namespace

Screen pullDown(int rows, int cols, int row, int col, std::uint8_t attr, std::string_view title,
                std::string_view help, int firstRow, int itemCol,
                const std::vector<std::string_view>& items, Text<32>* choice, bool chooseOnLetter) {
  Menu m{.chooseOnLetter = chooseOnLetter};
  if (choice) m.choice = *choice;
  int r = firstRow;
  for (std::string_view text : items) {
    m.items.push_back({r, itemCol, std::string(text)});
    r += 2;
  }
  return Screen{.rows = rows,
                .cols = cols,
                .row = row,
                .col = col,
                .attr = attr,
                .help = std::string(help),
                .items = {
                    Box{.rows = rows, .cols = cols, .line = Line::Double},
                    Label{.row = 2,
                          .col = (cols - static_cast<int>(title.size())) / 2 + 1,
                          .text = std::string(title)},
                    Divider{.row = 3, .col = 1, .length = cols},
                    Pass{.row = firstRow, .col = itemCol},
                    Pass{.row = firstRow, .col = itemCol},
                    m,
                }};
}

void run(const Cycle& menu) {
  GLO.MENUCHOICE = menu.name;
  GLO.NEEDLEVEL = menu.level();
  OpenScreen scr(menu.screen);
  hideCursor();
  if (CHKLOG() == 1) return;
  // A key pressed before the menu opened (Esc at the sign-on's last
  // prompt, say) is no answer to it: field 1 would take it for Esc.
  setLastKey(0);

  for (;;) {
    clearAlerts();
    alert(key::CtrlEnter);
    alert(key::CtrlEsc);
    alert(key::Tab);
    alert(key::ShiftTab);
    if (menu.arrowsLeave) {
      alert(key::Right);
      alert(key::Left);
    }
    if (menu.downIsEnter) alias(key::Down, key::Enter);
    scr.accept();
    if (menu.downIsEnter) alias(key::Down, key::Down);

    int k = lastKey();
    if (k == key::CtrlEsc) return;
    if (k == key::Tab) {
      scr.take(scr.field());
    } else if (k == key::ShiftTab) {
      if (scr.field() != 1) {
        scr.take(scr.field());
        scr.select(scr.field() - 1);
      }
    } else if (menu.arrowsLeave && (k == key::Left || k == key::Right)) {
      scr.take(scr.field());
      PUTKBD(k == key::Left ? kLeftDown : kRightDown);
      return;
    } else if (k == key::CtrlEnter) {
      scr.take();
      scr.select(kMenuField);
      scr.select();
      continue;
    }

    switch (scr.field()) {
      case 1:
        if (k == key::Esc) return;
        if (menu.forgetKey) CLRKCD();
        break;
      case 2:
        scr.select(k == key::Esc ? 1 : kMenuField);
        break;
      case kMenuField: {
        int chosen = scr.choice();
        if (chosen < 1 || chosen > static_cast<int>(menu.items.size())) break;
        const auto& item = menu.items[chosen - 1];
        if (!item) return;  // "Return to main menu", "Quit-Exit"
        item();
        // Input resumes on the bar, also after Shift-Tab chose the field
        // before it: the item's last key (Esc) must not leave this menu.
        scr.select(kMenuField);
        break;
      }
    }
  }
}

}  // namespace quarv::menu
